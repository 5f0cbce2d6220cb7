/*
 * Turns one vector graphic, a run of line and curve segments, into the text of a DrawingML
 * freeform shape. The segments become connection sites and a single path, both measured from the
 * graphic's top left corner; fill, outline and click action are then built as separate strings and
 * joined in one final expression. A part that does not apply stays an empty string and so drops
 * out of the markup. Writing a shape can also add an entry to the slide's relationships, so each
 * shape should be written just once, with the relationship list of the slide it goes on.
 */
#include "PptxLib/GraphWriter.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/DashPattern.h"
#include "Common/Subpaths.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

std::wstring Row(int tabs, const std::wstring& content) { return L"\n" + std::wstring(tabs, L'\t') + content; }

bool SamePoint(const CPoint& a, const CPoint& b) { return IsFloatEqual(a.x, b.x) && IsFloatEqual(a.y, b.y); }

// x and y are the shape's corner: path points are relative to it, while the shape's own offset is
// in slide coordinates.
std::wstring PointRow(const CPoint& p, float x, float y) {
    return Row(9, L"<a:pt x=\"" + POUNDS_TO_UNIT(p.x - x) + L"\" y=\"" + POUNDS_TO_UNIT(p.y - y) + L"\" />");
}

// An unlisted class gives an empty name; DashElement then writes no dash element and the line is
// solid.
std::wstring DashName(int dash) {
    switch (dash) {
        case 1: return L"lgDash";
        case 2: return L"dash";
        case 3: return L"lgDashDot";
        case 4: return L"dashDot";
        default: return std::wstring();
    }
}

// The stroke's own dash pattern (a:custDash, lengths in thousandths of a
// percent of the line width), or the preset of its dash class when the
// array is not known.
std::wstring DashElement(const CLineObject& segment) {
    const std::vector<float> widths =
        nsPDFData::DashInLineWidths(segment.m_dashArray, segment.m_dashPhase, segment.m_width);
    if (widths.empty()) {
        const std::wstring dash = DashName(segment.m_dashType);
        return dash.empty() ? std::wstring() : Row(6, L"<a:prstDash val=\"" + dash + L"\" />");
    }
    // A dash of 3 line widths is written as 300000. Being relative to the line width, these values
    // do not depend on the slide's scale; negative ones become 0.
    auto share = [](float w) { return ConvertLongToWstring(std::max(0L, std::lround(w * 100000.0f)), 10); };
    std::wstring out = Row(6, L"<a:custDash>");
    // The widths are read in pairs, a dash and the gap after it; a last one without a partner
    // would be left out.
    for (size_t i = 0; i + 1 < widths.size(); i += 2)
        out += Row(7, L"<a:ds d=\"" + share(widths[i]) + L"\" sp=\"" + share(widths[i + 1]) + L"\"/>");
    return out + Row(6, L"</a:custDash>");
}

std::wstring ColourText(const CColor& c) {
    return ConvertColorToWstring(RoundColorComponent(c.r), RoundColorComponent(c.g), RoundColorComponent(c.b));
}

}  // namespace

std::wstring OpacityText(double alpha) {
    // Alpha runs from 0 to 255 and is truncated after scaling: 255 gives 100000, 128 gives 50196.
    // Values outside the range are clamped to 0 or 100000.
    const double value = alpha / 255.0 * 100000.0;
    return ConvertLongToWstring(std::min(100000, std::max(0, TruncToInt(value))), 10);
}

std::wstring ClickElement(const CHyperLink& link, SlideRelations& relations, int tabs) {
    // This appends to relations, so a second call for the same link would add a second entry. When
    // the link is refused, nothing is appended and no element is written, which keeps the markup
    // free of ids without a relationship.
    const long id = AppendLinkRelation(relations, link);
    if (id <= 0) return std::wstring();
    return Row(tabs, L"<a:hlinkClick r:id=\"rId" + ConvertLongToWstring(id, 10) +
                         (link.m_linkType == 3 ? L"\" action=\"ppaction://hlinksldjump\"/>" : L"\"/>"));
}

std::wstring CGraphWriter::writeGraph(const CGraphicsLine& graphic, long shapeId, SlideRelations& relations) {
    // Null entries are dropped first, so that segments[k - 1] below is the true neighbour and
    // front() and back() can be used without a check.
    std::vector<const CLineObject*> segments;
    for (const CLineObject* line : graphic.m_vecLines)
        if (line) segments.push_back(line);
    const size_t n = segments.size();
    if (n == 0) return std::wstring();

    const float X = graphic.m_layout.pos.x, Y = graphic.m_layout.pos.y;
    const float W = graphic.m_layout.siz.sx, H = graphic.m_layout.siz.sy;
    const std::wstring width = POUNDS_TO_UNIT(W), height = POUNDS_TO_UNIT(H);

    // The sites are the first segment's start and then the end of every segment, n + 1 in all. The
    // start of a later subpath gets no site of its own.
    std::vector<CPoint> guides;
    guides.push_back(segments.front()->m_ptStart);
    for (const CLineObject* s : segments) guides.push_back(s->m_ptEnd);

    std::wstring guideList = Row(6, L"<a:gdLst>");
    std::wstring sites = Row(6, L"<a:cxnLst>");
    for (size_t k = 0; k < guides.size(); ++k) {
        const std::wstring number = ConvertLongToWstring(static_cast<long>(k), 10);
        guideList += Row(7, L"<a:gd name=\"connsiteX" + number + L"\" fmla=\"*/ " + POUNDS_TO_UNIT(guides[k].x - X) +
                                L" w " + width + L"\"/>");
        guideList += Row(7, L"<a:gd name=\"connsiteY" + number + L"\" fmla=\"*/ " + POUNDS_TO_UNIT(guides[k].y - Y) +
                                L" h " + height + L"\"/>");
        sites += Row(7, L"<a:cxn ang=\"0\">") +
                 Row(8, L"<a:pos x=\"connsiteX" + number + L"\" y=\"connsiteY" + number + L"\" />") +
                 Row(7, L"</a:cxn>");
    }
    guideList += Row(6, L"</a:gdLst>");
    sites += Row(6, L"</a:cxnLst>");

    std::wstring commands = Row(8, L"<a:moveTo>") + PointRow(segments.front()->m_ptStart, X, Y) + Row(8, L"</a:moveTo>");
    // Each subpath (an outline, then the holes inside it) moves to its own
    // start, the one before closed where it came back to its start: one
    // path, so that the fill leaves the holes open.
    const CPoint* subpathStart = &segments.front()->m_ptStart;
    for (size_t k = 0; k < n; ++k) {
        const CLineObject* s = segments[k];
        // The previous subpath must be closed before the new moveTo, since a close applies to the
        // subpath being drawn. The last subpath has no successor and is closed after the loop.
        if (k > 0 && StartsSubpath(*segments[k - 1], *s)) {
            if (SamePoint(*subpathStart, segments[k - 1]->m_ptEnd)) commands += Row(8, L"<a:close />");
            commands += Row(8, L"<a:moveTo>") + PointRow(s->m_ptStart, X, Y) + Row(8, L"</a:moveTo>");
            subpathStart = &s->m_ptStart;
        }
        // A segment with both control points on its start is a straight line; anything else is
        // written as a cubic curve.
        if (SamePoint(s->m_ptCtrl1, s->m_ptStart) && SamePoint(s->m_ptCtrl2, s->m_ptStart)) {
            commands += Row(8, L"<a:lnTo>") + PointRow(s->m_ptEnd, X, Y) + Row(8, L"</a:lnTo>");
        } else {
            commands += Row(8, L"<a:cubicBezTo>") + PointRow(s->m_ptCtrl1, X, Y) + PointRow(s->m_ptCtrl2, X, Y) +
                        PointRow(s->m_ptEnd, X, Y) + Row(8, L"</a:cubicBezTo>");
        }
    }
    // This looks at the last subpath's start but counts the segments of the whole graphic. A lone
    // line drawn out and back has two segments and stays open.
    const bool closed = n >= 3 && SamePoint(*subpathStart, segments.back()->m_ptEnd);
    // The path's w and h equal the shape's written extent, so path units are EMU and the points
    // need no further scaling.
    const std::wstring paths = Row(7, L"<a:pathLst>") + Row(7, L"<a:path w=\"" + width + L"\" h=\"" + height + L"\">") +
                               commands + (closed ? Row(8, L"<a:close />") : std::wstring()) + Row(7, L"</a:path>") +
                               Row(6, L"</a:pathLst>");

    // A PDF fill closes every subpath by itself: a filled outline that does
    // not return to its start is filled all the same (its stroke stays open).
    const bool filled = closed || (graphic.m_bFilled && graphic.m_fillColor.a > 0);
    std::wstring fill;
    // A closed outline gets a fill element even if it is not marked as filled; its opacity then
    // comes from the fill colour's alpha, and 0 makes it invisible.
    if (filled) {
        fill = Row(5, L"<a:solidFill>") + Row(6, L" <a:srgbClr val=\"" + ColourText(graphic.m_fillColor) + L"\">") +
               Row(7, L"<a:alpha val=\"" + OpacityText(graphic.m_fillColor.a) + L"\" />") + Row(6, L"</a:srgbClr>") +
               Row(5, L"</a:solidFill>");
    }

    // One shape has one outline, so the first segment's width, colour and dash stand for all of
    // them.
    const CLineObject& first = *segments.front();
    // Wider than 1584 pt is beyond what DrawingML allows for a line.
    const std::wstring lineWidth = first.m_width > 1584.0f ? std::wstring(L"9525") : POUNDS_TO_UNIT(first.m_width);
    const std::wstring dash = DashElement(first);
    const std::wstring outline =
        Row(5, L"<a:ln w=\"" + lineWidth + L"\">") + Row(6, L"<a:solidFill>") +
        Row(7, L"<a:srgbClr val=\"" + ColourText(first.m_color) + L"\">") +
        Row(8, L"<a:alpha val=\"" + OpacityText(first.m_color.a) + L"\" />") + Row(7, L"</a:srgbClr>") +
        Row(6, L"</a:solidFill>") + dash +
        Row(5, L"</a:ln>");

    // Called only after the early return for an empty graphic, so a graphic that writes no shape
    // leaves no relationship behind.
    const std::wstring click = ClickElement(graphic.m_hyperLink, relations, 5);
    const std::wstring id = ConvertLongToWstring(shapeId, 10);
    // The schema fixes the order of these elements: within spPr the transform, geometry, fill and
    // line, then style and text body after it. The style's fillRef index 0 means no fill, so a
    // shape without its own fill element stays unfilled.
    return Row(3, L"<p:sp>") + Row(4, L"<p:nvSpPr>") +
           Row(5, L"<p:cNvPr id=\"" + id + L"\" name=\"Freeform " + id + L"\"> ") + click + Row(4, L"</p:cNvPr>") +
           Row(5, L" <p:cNvSpPr />") + Row(5, L"<p:nvPr />") + Row(4, L"</p:nvSpPr>") + Row(4, L"<p:spPr>") +
           Row(5, L"<a:xfrm>") + Row(6, L"<a:off x=\"" + POUNDS_TO_UNIT(X) + L"\" y=\"" + POUNDS_TO_UNIT(Y) + L"\" />") +
           Row(6, L"<a:ext cx=\"" + width + L"\" cy=\"" + height + L"\" />") + Row(5, L"</a:xfrm>") +
           Row(5, L"<a:custGeom>") + Row(6, L"<a:avLst />") + guideList + Row(6, L"<a:ahLst/>") + sites +
           Row(6, L"<a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/>") + paths + Row(5, L"</a:custGeom>") + fill + outline +
           Row(4, L"</p:spPr>") + Row(4, L"<p:style>") + Row(5, L"<a:lnRef idx=\"2\">") +
           Row(6, L"<a:schemeClr val=\"accent1\"/>") + Row(5, L"</a:lnRef>") + Row(5, L"<a:fillRef idx=\"0\">") +
           Row(6, L"<a:schemeClr val=\"accent1\"/>") + Row(5, L"</a:fillRef>") + Row(5, L"<a:effectRef idx=\"1\">") +
           Row(6, L"<a:schemeClr val=\"accent1\"/>") + Row(5, L"</a:effectRef>") + Row(5, L"<a:fontRef idx=\"minor\">") +
           Row(6, L"<a:schemeClr val=\"tx1\"/>") + Row(5, L"</a:fontRef>") + Row(4, L"</p:style>") +
           Row(4, L"<p:txBody>") + Row(5, L"<a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/>") + Row(5, L"<a:lstStyle/>") +
           Row(5, L"<a:p>") + Row(6, L"<a:pPr algn=\"ctr\"/>") + Row(6, L"<a:endParaRPr lang=\"en-US\"/>") +
           Row(5, L"</a:p>") + Row(4, L"</p:txBody>") + Row(3, L"</p:sp>");
}

}  // namespace PptxWriter
