#include "IWorkLib/IWorkGenerate/ShapePath.h"

#include "Common/Subpaths.h"
#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsIWork {

namespace {

struct Origin {
    float x, y;
};

std::wstring X(const nsPDFData::CPoint& p, Origin o) { return CXmlHelper::ConvertValueToWStrByWStream(p.x - o.x); }
std::wstring Y(const nsPDFData::CPoint& p, Origin o) { return CXmlHelper::ConvertValueToWStrByWStream(p.y - o.y); }

// Exactly equal, as a point drawn as a segment has it.
bool Same(const nsPDFData::CPoint& a, const nsPDFData::CPoint& b) { return a.x == b.x && a.y == b.y; }

std::wstring Point(const nsPDFData::CPoint& p, Origin o) { return X(p, o) + L" " + Y(p, o); }

// Every number of a curve is followed by one blank.
std::wstring CurveNumbers(const nsPDFData::CLineObject& s, Origin o) {
    std::wstring text;
    for (const nsPDFData::CPoint* p : {&s.m_ptCtrl1, &s.m_ptCtrl2, &s.m_ptEnd}) text += X(*p, o) + L" " + Y(*p, o) + L" ";
    return text;
}

}  // namespace

bool CShapePath::IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& shape) const {
    if (shape.m_vecLines.empty()) return false;
    const nsPDFData::CColor& fill = shape.m_fillColor;
    const bool nearWhite = fill.r >= 250 && fill.g >= 250 && (m_bWhiteFrom250 ? fill.b >= 250 : fill.b > 250);
    if (shape.m_bFilled && !nearWhite && fill.a != 0) return true;
    for (const nsPDFData::CLineObject* segment : shape.m_vecLines)
        if (segment && segment->m_color.a != 0) return true;
    return false;
}

std::wstring CShapePath::GetGraphicsPath(const nsPDFData::CGraphicsLine& shape) const {
    const Origin o{shape.m_layout.pos.x, shape.m_layout.pos.y};
    const auto& lines = shape.m_vecLines;
    if (lines.empty()) return std::wstring();
    if (lines.size() == 1) {
        const nsPDFData::CLineObject& s = *lines.front();
        if (s.m_bCurve) return L"M " + X(s.m_ptStart, o) + L" " + Y(s.m_ptStart, o) + L" C " + CurveNumbers(s, o);
        const bool point = Same(s.m_ptStart, s.m_ptEnd) && Same(s.m_ptCtrl1, s.m_ptCtrl2) && Same(s.m_ptCtrl1, s.m_ptStart);
        if (m_bPointFromCorner && point) return L"M 0 0 L " + Point(s.m_ptEnd, o);
        return L"M " + Point(s.m_ptStart, o) + L" L " + Point(s.m_ptEnd, o);
    }
    std::wstring path = L"M " + Point(lines.front()->m_ptStart, o);
    // An open stroke stays open: a plotted curve has no side back to its
    // start.
    const bool closed = shape.m_bFilled || Same(lines.front()->m_ptStart, lines.back()->m_ptEnd);
    bool anyCurve = false;
    // Each subpath (an outline, then the holes inside it) moves to its own
    // start: one path, so that the fill leaves the holes open.
    const nsPDFData::CPoint* subpathStart = &lines.front()->m_ptStart;
    for (size_t k = 0; k < lines.size(); ++k) {
        const nsPDFData::CLineObject* s = lines[k];
        if (k > 0 && nsPDFData::StartsSubpath(*lines[k - 1], *s)) {
            path += (Same(*subpathStart, lines[k - 1]->m_ptEnd) ? L"Z M " : L"M ") + Point(s->m_ptStart, o) + L" ";
            subpathStart = &s->m_ptStart;
        }
        if (s->m_bCurve) {
            anyCurve = true;
            path += L"C " + CurveNumbers(*s, o);
        } else {
            path += L" L " + Point(s->m_ptEnd, o) + L" ";
        }
    }
    if (!anyCurve && closed) path += L"Z M " + Point(lines.back()->m_ptStart, o);
    return path;
}

}  // namespace nsIWork
