#include "DocxLib/DocxGenerate/GraphWriter.h"

#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/DashPattern.h"
#include "Common/Subpaths.h"

using nsPDFData::CColor;
using nsPDFData::CGraphicsLine;
using nsPDFData::CLineObject;
using nsPDFData::CPoint;

namespace nsDocxWriter {

namespace {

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

void AppendPoint(std::wstring& out, const CPoint& p) {
    AppendLongToWstring(POUNDS_TO_T(p.x), 10, out);
    out += L',';
    AppendLongToWstring(POUNDS_TO_T(p.y), 10, out);
}

bool SameTwips(const CPoint& a, const CPoint& b) {
    return POUNDS_TO_T(a.x) == POUNDS_TO_T(b.x) && POUNDS_TO_T(a.y) == POUNDS_TO_T(b.y);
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
    // The path's own vertices: a straight segment is its end point, a curve
    // its two control points and its end. Whole twips are the path's
    // resolution, so a straight segment shorter than a twentieth of a point
    // adds nothing after the first.
    if (first) {
        out += L" path=\"m";
        AppendPoint(out, segment.m_ptStart);
    }
    if (segment.m_bCurve) {
        out += L'c';
        AppendPoint(out, segment.m_ptCtrl1);
        out += L',';
        AppendPoint(out, segment.m_ptCtrl2);
        out += L',';
        AppendPoint(out, segment.m_ptEnd);
        return;
    }
    if (!first && SameTwips(segment.m_ptStart, segment.m_ptEnd)) return;
    out += L'l';
    AppendPoint(out, segment.m_ptEnd);
}

std::wstring CGraphWriter::writeGraph(const CGraphicsLine& shape, RelationVector& relations, bool behindText) {
    return writeGraph(shape, relations, behindText ? -10 : 0);
}

std::wstring CGraphWriter::writeGraph(const CGraphicsLine& shape, RelationVector& relations, int zIndex) {
    const std::vector<CLineObject*>& segments = shape.m_vecLines;
    if (segments.empty()) return std::wstring();
    const CLineObject& firstSegment = *segments.front();
    const CLineObject& lastSegment = *segments.back();
    // Three straight sides enclose an area, and so does a single curve that
    // its fill closes with a straight side (TCPDF's bow tie).
    bool curve = false;
    for (const CLineObject* segment : segments) curve = curve || segment->m_bCurve;
    const bool encloses = segments.size() >= 3 || curve;

    // Each subpath (an outline, then the holes inside it) moves to its own
    // start, and the one before it is closed where it came back to its
    // start; one path, so that the fill leaves the holes open.
    std::wstring path;
    const CPoint* subpathStart = &firstSegment.m_ptStart;
    for (size_t k = 0; k < segments.size(); ++k) {
        const CLineObject& segment = *segments[k];
        if (k > 0 && nsPDFData::StartsSubpath(*segments[k - 1], segment)) {
            if (SameTwips(*subpathStart, segments[k - 1]->m_ptEnd)) path += L'x';
            path += L'm';
            AppendPoint(path, segment.m_ptStart);
            subpathStart = &segment.m_ptStart;
        }
        appendLine(path, segment, {0.0f, 0.0f}, k == 0);
    }
    const bool closed = encloses && IsFloatEqual(subpathStart->x, lastSegment.m_ptEnd.x) &&
                        IsFloatEqual(subpathStart->y, lastSegment.m_ptEnd.y);
    path += closed ? L"e x\"" : L"e\"";

    // A fill closes its outline as PDF does; a path that encloses nothing
    // is never filled.
    const std::wstring fill =
        encloses && shape.m_bFilled ? L" fillcolor=\"#" + Colour(shape.m_fillColor) + L"\"" : L" filled=\"f\"";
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
