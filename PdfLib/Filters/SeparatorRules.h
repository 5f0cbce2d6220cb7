#pragma once

#include "Common/BaseData.h"

// A horizontal rule that separates two text blocks (a footnote separator, a
// rule between an article's parts) belongs to the text after it: once the
// paragraphs are formed, it becomes the top border of the paragraph below it
// and leaves the page's drawings, so that it moves with that paragraph where
// the text flows differently from the source. A rule through text, or far
// from any paragraph, stays a drawing.
void SeparatorRulesToBorders(nsPDFData::CTextPage* page);
