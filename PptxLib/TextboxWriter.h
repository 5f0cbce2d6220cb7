#pragma once
// The shape of one piece of slide text: a text box (p:sp) at the node's
// rectangle, or a graphic frame holding the table of a block whose only
// child is a table. Turned text gets its rotation.

#include <string>

#include "Common/BaseData.h"
#include "PptxLib/CommFunction.h"

namespace PptxWriter {

class CTextboxWriter {
public:
    // rotated 0: node is a block of a flow; otherwise the content of a turned
    // text box (a line, a block or a table), turned by angle degrees. Every
    // shape, table frames included, takes the shape id given.
    static std::wstring writeTextbox(nsPDFData::CLayout box, const nsPDFData::CTextLine& node, long shapeId,
                                     SlideRelations& relations, int rotated, int angle);
    static std::wstring writeRotatedTextbox(const nsPDFData::CTextBox& box, long shapeId, SlideRelations& relations);
    // The same shapes appended to out: a slide is built in one buffer.
    static void appendTextbox(std::wstring& out, nsPDFData::CLayout box, const nsPDFData::CTextLine& node,
                              long shapeId, SlideRelations& relations, int rotated, int angle);
    static void appendRotatedTextbox(std::wstring& out, const nsPDFData::CTextBox& box, long shapeId,
                                     SlideRelations& relations);

    // The box's rotation in whole degrees, snapped to 0, 90, 180 and 270
    // within 2 degrees.
    static int RotationDegrees(const nsPDFData::CMatrix& matrix);
};

}  // namespace PptxWriter
