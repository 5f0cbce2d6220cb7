#pragma once
// Where a shape's path starts again. A shape may hold several subpaths of
// one fill (an outline and the holes inside it, which the reader's fill
// rule leaves open): the next one begins where the segment before it did
// not end. Every writer that draws shapes asks here.

#include "Common/BaseData.h"

namespace nsPDFData {

inline bool StartsSubpath(const CLineObject& previous, const CLineObject& segment) {
    return previous.m_ptEnd.x != segment.m_ptStart.x || previous.m_ptEnd.y != segment.m_ptStart.y;
}

// Whether the shape holds more than one subpath: the capture joins only the
// holes of a fill to its outline, so such a shape has a hole, through which
// the page below shows.
inline bool HasHoles(const CGraphicsLine& shape) {
    for (size_t k = 1; k < shape.m_vecLines.size(); ++k)
        if (StartsSubpath(*shape.m_vecLines[k - 1], *shape.m_vecLines[k])) return true;
    return false;
}

}  // namespace nsPDFData
