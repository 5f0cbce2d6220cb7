#include "PptxLib/TextboxWriter.h"

#include <cmath>
#include <cstdlib>

#include "Common/CommonFunction.h"
#include "Common/PartSpill.h"
#include "PptxLib/BlockWriter.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

bool IsLoneTable(const CTextLine& node) {
    return node.m_lstChildren.size() == 1 && node.m_lstChildren.front() &&
           node.m_lstChildren.front()->m_type == CTextBase::emTable;
}

// <a:off> and <a:ext>, each on a line of its own starting with indent.
void AppendOffsetAndExtent(std::wstring& out, const wchar_t* indent, const std::wstring& x, const std::wstring& y,
                           const std::wstring& cx, const std::wstring& cy) {
    out += indent;
    out += L"<a:off x=\"";
    out += x;
    out += L"\" y=\"";
    out += y;
    out += L"\"/>";
    out += indent;
    out += L"<a:ext cx=\"";
    out += cx;
    out += L"\" cy=\"";
    out += cy;
    out += L"\"/>";
}

void AppendGraphicFrameStart(std::wstring& out, long id, const std::wstring& x, const std::wstring& y,
                             const std::wstring& cx, const std::wstring& cy) {
    const std::wstring number = ConvertLongToWstring(id, 10);
    out += L"\n\t\t\t<p:graphicFrame>" L"\n\t\t\t\t<p:nvGraphicFramePr>" L"\n\t\t\t\t\t<p:cNvPr id=\"";
    out += number;
    out += L"\" name=\"object ";
    out += number;
    out += L"\"/>" L"\n\t\t\t\t\t<p:cNvGraphicFramePr>" L"\n\t\t\t\t\t\t<a:graphicFrameLocks noGrp=\"1\"/>"
           L"\n\t\t\t\t\t</p:cNvGraphicFramePr>" L"\n\t\t\t\t\t<p:nvPr/>" L"\n\t\t\t\t</p:nvGraphicFramePr>"
           L"\n\t\t\t\t<p:xfrm>";
    AppendOffsetAndExtent(out, L"\n\t\t\t\t\t", x, y, cx, cy);
    out += L"\n\t\t\t\t</p:xfrm>" L"\n\t\t\t\t<a:graphic>"
           L"\n\t\t\t\t\t<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\">";
}

void AppendGraphicFrameEnd(std::wstring& out) {
    out += L"\n\t\t\t\t\t</a:graphicData>" L"\n\t\t\t\t</a:graphic>" L"\n\t\t\t</p:graphicFrame>";
}

void AppendTextShapeStart(std::wstring& out, long id, int angle, const std::wstring& x, const std::wstring& y,
                          const std::wstring& cx, const std::wstring& cy) {
    const std::wstring number = ConvertLongToWstring(id, 10);
    out += L"\n\t\t\t<p:sp>" L"\n\t\t\t\t<p:nvSpPr>" L"\n\t\t\t\t\t<p:cNvPr id=\"";
    out += number;
    out += L"\" name=\"TextBox ";
    out += number;
    out += L"\"/>" L"\n\t\t\t\t\t<p:cNvSpPr txBox=\"1\"/>" L"\n\t\t\t\t\t<p:nvPr/>" L"\n\t\t\t\t</p:nvSpPr>"
           L"\n\t\t\t\t<p:spPr>";
    if (angle != 0) {
        out += L"\n\t\t\t\t\t<a:xfrm rot=\"";
        out += ConvertLongToWstring(static_cast<long>(360 - angle) * 60000, 10);
        out += L"\">";
    } else {
        out += L"\n\t\t\t\t\t<a:xfrm>";
    }
    AppendOffsetAndExtent(out, L"\n\t\t\t\t\t\t", x, y, cx, cy);
    // The box is already the size of its text (no wrapping, no insets), so it
    // asks for no autofit: LibreOffice reads autofit as "grow in height" and
    // then wraps the lines at the box's width, breaking every long line.
    out += L"\n\t\t\t\t\t</a:xfrm>" L"\n\t\t\t\t\t<a:prstGeom prst=\"rect\">" L"\n\t\t\t\t\t\t<a:avLst/>"
           L"\n\t\t\t\t\t</a:prstGeom>" L"\n\t\t\t\t\t<a:noFill/>" L"\n\t\t\t\t</p:spPr>" L"\n\t\t\t\t<p:txBody>"
           L"\n\t\t\t\t\t<a:bodyPr wrap=\"none\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" rtlCol=\"0\">"
           L"\n\t\t\t\t\t</a:bodyPr>" L"\n\t\t\t\t\t<a:lstStyle/>";
}

// bodyStart: where the body began in out's part (CPartSpill::Position).
void AppendTextShapeEnd(std::wstring& out, size_t bodyStart) {
    // A text body without a paragraph is not valid DrawingML.
    if (CPartSpill::Position(out) == bodyStart) out += L"\n\t\t\t\t\t<a:p>\n\t\t\t\t\t\t<a:endParaRPr lang=\"en-US\"/>\n\t\t\t\t</a:p>";
    out += L"\n\t\t\t\t</p:txBody>" L"\n\t\t\t</p:sp>";
}

}  // namespace

std::wstring CTextboxWriter::writeTextbox(CLayout box, const CTextLine& node, long shapeId,
                                          SlideRelations& relations, int rotated, int angle) {
    std::wstring out;
    appendTextbox(out, box, node, shapeId, relations, rotated, angle);
    return out;
}

void CTextboxWriter::appendTextbox(std::wstring& out, CLayout box, const CTextLine& node, long shapeId,
                                   SlideRelations& relations, int rotated, int angle) {
    const float x = box.pos.x, y = box.pos.y, w = box.siz.sx, h = box.siz.sy;
    float offX = x, offY = y, cx = w, cy = h;
    if (angle == 90 || angle == 270) {
        // The box turns about its centre: its sides swap.
        offX = x + w * 0.5f - h * 0.5f;
        offY = h * 0.5f + y - w * 0.5f;
        cx = h;
        cy = w;
    }
    const std::wstring sx = POUNDS_TO_UNIT(offX), sy = POUNDS_TO_UNIT(offY);
    const std::wstring scx = POUNDS_TO_UNIT(cx), scy = POUNDS_TO_UNIT(cy);

    // A table, alone in a block or as turned content, is a frame; the
    // rotation is not written on a frame.
    if (node.m_type == CTextBase::emTable) {
        AppendGraphicFrameStart(out, shapeId, sx, sy, scx, scy);
        out += CBlockWriter::writeTable(static_cast<const CLogicTable&>(node), relations);
        AppendGraphicFrameEnd(out);
        return;
    }
    if (IsLoneTable(node)) {
        AppendGraphicFrameStart(out, shapeId, sx, sy, scx, scy);
        CBlockWriter::appendBlock(out, node, box.pos.y, box.pos.x, relations);
        AppendGraphicFrameEnd(out);
        return;
    }
    AppendTextShapeStart(out, shapeId, rotated == 0 ? 0 : angle, sx, sy, scx, scy);
    const size_t bodyStart = CPartSpill::Position(out);
    if (rotated == 0 || node.m_type == CTextBase::emBlock) {
        // Turned blocks keep every line: a line writer would see no words.
        CBlockWriter::appendBlock(out, node, box.pos.y, box.pos.x, relations);
    } else {
        CBlockWriter::appendLine(out, node, relations, angle);
    }
    AppendTextShapeEnd(out, bodyStart);
}

int CTextboxWriter::RotationDegrees(const CMatrix& matrix) {
    float radians = 0;
    getMatrixRotateValue(matrix, radians);
    // The nearest whole degree: a matrix of floats gives a 30-degree label
    // as 29.99 degrees.
    const double turn = radians / -6.2831855 * 360.0 + 360.0;
    const int degrees = std::isfinite(turn) ? static_cast<int>(std::lround(turn)) : 0;
    if (std::abs(degrees - 90) < 2) return 90;
    if (std::abs(degrees - 180) < 2) return 180;
    if (std::abs(degrees - 270) < 2) return 270;
    if (std::abs(degrees - 360) < 2) return 0;
    if (degrees >= -1 && degrees <= 1) return 0;
    return degrees;
}

std::wstring CTextboxWriter::writeRotatedTextbox(const CTextBox& box, long shapeId, SlideRelations& relations) {
    std::wstring out;
    appendRotatedTextbox(out, box, shapeId, relations);
    return out;
}

void CTextboxWriter::appendRotatedTextbox(std::wstring& out, const CTextBox& box, long shapeId,
                                          SlideRelations& relations) {
    const CTextLine* node = dynamic_cast<const CTextLine*>(box.m_pText);
    if (!node) return;
    appendTextbox(out, node->m_layout, *node, shapeId, relations, 1, RotationDegrees(box.m_matrix));
}

}  // namespace PptxWriter
