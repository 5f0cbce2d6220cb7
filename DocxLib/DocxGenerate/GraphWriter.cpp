#include "DocxLib/DocxGenerate/GraphWriter.h"

#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/DashPattern.h"

using nsPDFData::CColor;
using nsPDFData::CGraphicsLine;
using nsPDFData::CLineObject;

namespace nsDocxWriter {

namespace {

const int kPointsPerSegment = 120;

std::wstring T(float points) { return ConvertLongToWstring(POUNDS_TO_T(points), 10); }
std::wstring F(float points) { return ConvertFloatToWstring(points); }

std::wstring Colour(const CColor& c) {
    return ConvertColorToWstring(RoundColorComponent(c.r), RoundColorComponent(c.g), RoundColorComponent(c.b));
}

// VML's own preset nearest the stroke's dashes: LibreOffice draws none of
// VML's custom patterns as they are written, and no preset under another
// spelling.
const wchar_t* DashStyle(const CLineObject& segment) {
    return nsPDFData::VmlDashStyle(
        nsPDFData::NearestDashPreset(segment.m_dashArray, segment.m_width, segment.m_dashType));
}

}  // namespace

float CGraphWriter::writeBezierPoints(float t, std::pair<float, float> ends, std::pair<float, float> controls) {
    const float u = 1 - t;
    return u * u * u * ends.first + 3 * t * u * u * controls.first + 3 * t * t * u * controls.second +
           t * t * t * ends.second;
}

std::wstring CGraphWriter::writeLine(const CLineObject& segment, std::pair<float, float> offset, bool first) {
    std::wstring text;
    appendLine(text, segment, offset, first);
    return text;
}

void CGraphWriter::appendLine(std::wstring& out, const CLineObject& segment, std::pair<float, float>, bool first) {
    // Each segment is 120 points of numbers: they go straight into the path,
    // not through a temporary text per number.
    if (first) {
        out += L" path=\"m";
        AppendLongToWstring(POUNDS_TO_T(segment.m_ptStart.x), 10, out);
        out += L',';
        AppendLongToWstring(POUNDS_TO_T(segment.m_ptStart.y), 10, out);
        out += L'l';
    }
    for (int i = 0; i < kPointsPerSegment; ++i) {
        const float t = static_cast<float>(i) / (kPointsPerSegment - 1);
        const float x = writeBezierPoints(t, {segment.m_ptStart.x, segment.m_ptEnd.x},
                                          {segment.m_ptCtrl1.x, segment.m_ptCtrl2.x});
        const float y = writeBezierPoints(t, {segment.m_ptStart.y, segment.m_ptEnd.y},
                                          {segment.m_ptCtrl1.y, segment.m_ptCtrl2.y});
        if (!(first && i == 0)) out += L',';
        AppendLongToWstring(POUNDS_TO_T(x), 10, out);
        out += L',';
        AppendLongToWstring(POUNDS_TO_T(y), 10, out);
    }
}

std::wstring CGraphWriter::writeGraph(const CGraphicsLine& shape, RelationVector& relations, bool behindText) {
    return writeGraph(shape, relations, behindText ? -10 : 0);
}

std::wstring CGraphWriter::writeGraph(const CGraphicsLine& shape, RelationVector& relations, int zIndex) {
    const std::vector<CLineObject*>& segments = shape.m_vecLines;
    if (segments.empty()) return std::wstring();
    const CLineObject& firstSegment = *segments.front();
    const CLineObject& lastSegment = *segments.back();
    const bool closed = segments.size() >= 3 && IsFloatEqual(firstSegment.m_ptStart.x, lastSegment.m_ptEnd.x) &&
                        IsFloatEqual(firstSegment.m_ptStart.y, lastSegment.m_ptEnd.y);

    std::wstring path;
    bool first = true;
    for (const CLineObject* segment : segments) {
        appendLine(path, *segment, {0.0f, 0.0f}, first);
        first = false;
    }
    path += closed ? L"e x\"" : L"e\"";

    // An open path is never filled.
    const std::wstring fill =
        closed && shape.m_bFilled ? L" fillcolor=\"#" + Colour(shape.m_fillColor) + L"\"" : L" filled=\"f\"";
    const std::wstring stroke = firstSegment.m_bStroked ? L" stroked=\"t\" strokeweight=\"" + F(firstSegment.m_width) +
                                                              L"pt\" strokecolor=\"#" + Colour(firstSegment.m_color) +
                                                              L"\""
                                                        : L" stroked=\"f\"";
    std::wstring dash;
    if (const wchar_t* style = DashStyle(firstSegment))
        dash = L"\n\t\t\t\t<v:stroke dashstyle=\"" + std::wstring(style) + L"\" />";

    const float x = shape.m_layout.pos.x, y = shape.m_layout.pos.y;
    const float w = shape.m_layout.siz.sx, h = shape.m_layout.siz.sy;
    const std::wstring origin = L"\" coordorigin=\"" + T(x) + L"," + T(y) + L"\" coordsize=\"" + T(w) + L"," + T(h) + L"\"";
    std::wstring text = L"\n\t<w:pict>\n\t\t";
    text += L"<v:group style=\"position:absolute;margin-left:" + F(x) + L"pt;margin-top:" + F(y) + L"pt;width:" + F(w) +
            L"pt;height:" + F(h) +
            L"pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:" +
            ConvertIntToWstring(zIndex, 10);
    text += origin + L">";
    text += L"\n\t\t\t<v:shape style=\"position:absolute;left:" + T(x) + L";top:" + T(y) + L";width:" + T(w) +
            L";height:" + T(h);
    text += origin;
    text += path + fill + stroke + L">";
    text += L"\n\t\t\t\t<v:path arrowok=\"t\" />" + dash;
    text += L"\n\t\t\t</v:shape>\n\t\t</v:group>\n\t</w:pict>";
    (void)relations;
    return text;
}

}  // namespace nsDocxWriter
