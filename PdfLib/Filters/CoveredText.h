#pragma once

#include <vector>

#include "Common/BaseData.h"

// Text that opaque fills or pictures painted after it hide on the page (a
// poster's boxes painted over a large title, a box laid over a label) stands
// behind them: it leaves the flow, so that it takes no room in the text
// around it, and becomes a text box where it stands, marked covered, whose
// words the writers place behind the shapes painted after them.
//
// A word is covered when such paints hide more than half of its box; a line
// whose words are hidden over more than half of their area goes whole. Only
// paints that hide what lies below count (at least three quarters opaque,
// no blending group or soft mask around them: the capture's judgement), and
// a filled outline only where it fills its box: nearly all of it for
// straight sides, three quarters with curves (rounded corners, a circle,
// counted by a box set in from the curves); a subpath inside another of the
// same path may be a hole, and that path does not count.
//
// Runs on the captured lines, before any other stage, and changes nothing on
// a page where nothing painted later hides text. Every word stays on the
// page, in its line, in the box.
void MoveCoveredTextBehind(nsPDFData::CTextPage* page);

namespace nsCoveredDetail {
// The part of word's area (0..1) that the boxes hide, their overlaps counted
// once.
float HiddenShare(const nsPDFData::CLayout& word, const std::vector<nsPDFData::CLayout>& covers);
}  // namespace nsCoveredDetail
