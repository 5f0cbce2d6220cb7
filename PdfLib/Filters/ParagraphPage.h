#pragma once
// What the paragraph building knows of the page it formats, beyond the lines
// of the block at hand. It is made once per page and handed down to every
// test that needs it, so no page leaves anything behind for the next.

#include <vector>

#include "Common/BaseData.h"

struct CParagraphPage {
    // The boxes of the page's initials (drop capitals), which capture set
    // apart as text boxes: the lines beside one start, for their paragraph,
    // where the initial starts.
    std::vector<nsPDFData::CLayout> initials;
};
