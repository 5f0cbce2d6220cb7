#pragma once
// One vector shape of a page as a freeform (p:sp with custom geometry): its
// bounding box as frame, one path of lines and cubic curves, a guide pair and
// a connection site per segment end, the first segment's outline, and a fill
// when the outline returns to its start or the shape is filled.

#include <string>

#include "Common/BaseData.h"
#include "PptxLib/CommFunction.h"

namespace PptxWriter {

class CGraphWriter {
public:
    // Empty for a shape without segments.
    static std::wstring writeGraph(const nsPDFData::CGraphicsLine& graphic, long shapeId, SlideRelations& relations);
};

// Opacity of a 0..255 alpha in thousandths of a percent (0..100000).
std::wstring OpacityText(double alpha);
// The click element of a linked shape or picture (tabs: its row's depth);
// empty when the link gets no relationship.
std::wstring ClickElement(const nsPDFData::CHyperLink& link, SlideRelations& relations, int tabs);

}  // namespace PptxWriter
