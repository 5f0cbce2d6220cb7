#pragma once
// Vector shapes of a page as VML drawings: one w:pict holding a group with
// one shape, placed absolutely on the page, whose path follows the shape's
// segments. Inside the group everything is in twips in the page's own
// coordinates (origin top-left, y down).

#include <string>
#include <utility>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriter {

class CGraphWriter {
public:
    // The fragment for shape, behind the text (z-index -10) or in front of it
    // (0); empty for a shape without segments. The first segment's stroke,
    // width, colour and dash stand for the whole shape. relations is not
    // touched: links of shapes are not written.
    static std::wstring writeGraph(const nsPDFData::CGraphicsLine& shape, RelationVector& relations,
                                   bool behindText);
    // The same with the stacking value written after "z-index:" (negative:
    // behind the text).
    static std::wstring writeGraph(const nsPDFData::CGraphicsLine& shape, RelationVector& relations, int zIndex);
    // The path text of one segment, preceded by the move to its start when
    // first: a straight segment is a line to its end (nothing when it ends
    // in the twip it starts in, unless first), a curve a VML curve to its
    // end through its two control points. offset is not read.
    static std::wstring writeLine(const nsPDFData::CLineObject& segment, std::pair<float, float> offset, bool first);
    // The same path text appended to out.
    static void appendLine(std::wstring& out, const nsPDFData::CLineObject& segment, std::pair<float, float> offset,
                           bool first);
    // One coordinate of a cubic Bézier curve at t.
    static float writeBezierPoints(float t, std::pair<float, float> ends, std::pair<float, float> controls);
};

}  // namespace nsDocxWriter
