#pragma once
// Which vector shapes are written, and the path text of a shape's bezier, in
// coordinates relative to the shape's bounding box.

#include <string>

#include "Common/BaseData.h"

namespace nsIWork {

class CShapePath {
public:
    // pointFromCorner: a single straight segment that is one point (start,
    // end and both control points equal) is drawn from the box's corner to
    // it, as Numbers wants; otherwise from the point to itself.
    // whiteFrom250: a fill is near-white when every component is 250 or
    // more, as the OCR Pages road has it; otherwise red and green 250 or
    // more and blue above 250, the other roads' rule.
    explicit CShapePath(bool pointFromCorner = false, bool whiteFrom250 = false)
        : m_bPointFromCorner(pointFromCorner), m_bWhiteFrom250(whiteFrom250) {}

    // A visible fill (not near-white, alpha not 0) or any stroked segment;
    // a shape without segments has nothing to draw.
    bool IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& shape) const;
    // Moves, lines and cubic curves; a polyline without curves closes with
    // "Z M" at its last segment's start.
    std::wstring GetGraphicsPath(const nsPDFData::CGraphicsLine& shape) const;

private:
    bool m_bPointFromCorner;
    bool m_bWhiteFrom250;
};

}  // namespace nsIWork
