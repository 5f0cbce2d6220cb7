// Freeforms: guides, connection sites, path, fill, outline and link.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <regex>

#include "PptxLib/GraphWriter.h"

using namespace PptxWriter;
using namespace nsPDFData;

namespace {

// Both control points sit on the start, which is how the writer tells a line from a curve. Tests
// that need a curve move one of them afterwards.
CLineObject* Segment(float x0, float y0, float x1, float y1) {
    auto* s = new CLineObject;
    s->m_ptStart = {x0, y0};
    s->m_ptCtrl1 = s->m_ptStart;
    s->m_ptCtrl2 = s->m_ptStart;
    s->m_ptEnd = {x1, y1};
    s->m_color = CColor(0, 0, 0, 255);
    s->m_width = 1;
    s->m_bStroked = true;
    return s;
}

// The worked triangle: corners (100, 220), (125, 200), (150, 220).
void Triangle(CGraphicsLine& g) {
    // The segments run head to tail and the last ends on the first one's start, so the outline
    // counts as closed.
    g.m_vecLines = {Segment(100, 220, 125, 200), Segment(125, 200, 150, 220), Segment(150, 220, 100, 220)};
    // The box is set by hand, since path points are written relative to it: the corner (100, 220)
    // lies 0 right of and 20 below (100, 200), which gives x 0 and y 20 * 12700 = 254000.
    g.m_layout.pos = {100, 200};
    g.m_layout.siz = {50, 20};
    // The opaque alpha of 255 is written as 100000, DrawingML's full opacity.
    g.m_fillColor = CColor(255, 0, 0, 255);
}

// Gives the first match as a whole, or an empty string when there is none, so a test can expect
// L"" to say that an element is absent.
std::wstring GraphMatch(const std::wstring& text, const wchar_t* pattern) {
    std::wsmatch m;
    return std::regex_search(text, m, std::wregex(pattern)) ? m.str() : std::wstring();
}

const wchar_t kTriangle[] =
    L"\n\t\t\t<p:sp>\n\t\t\t\t<p:nvSpPr>\n\t\t\t\t\t<p:cNvPr id=\"7\" name=\"Freeform 7\"> \n\t\t\t\t</p:cNvPr>"
    L"\n\t\t\t\t\t <p:cNvSpPr />\n\t\t\t\t\t<p:nvPr />\n\t\t\t\t</p:nvSpPr>\n\t\t\t\t<p:spPr>\n\t\t\t\t\t<a:xfrm>"
    L"\n\t\t\t\t\t\t<a:off x=\"1270000\" y=\"2540000\" />\n\t\t\t\t\t\t<a:ext cx=\"635000\" cy=\"254000\" />"
    L"\n\t\t\t\t\t</a:xfrm>\n\t\t\t\t\t<a:custGeom>\n\t\t\t\t\t\t<a:avLst />\n\t\t\t\t\t\t<a:gdLst>"
    L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteX0\" fmla=\"*/ 0 w 635000\"/>"
    L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteY0\" fmla=\"*/ 254000 h 254000\"/>"
    L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteX1\" fmla=\"*/ 317500 w 635000\"/>"
    L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteY1\" fmla=\"*/ 0 h 254000\"/>"
    L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteX2\" fmla=\"*/ 635000 w 635000\"/>"
    L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteY2\" fmla=\"*/ 254000 h 254000\"/>"
    L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteX3\" fmla=\"*/ 0 w 635000\"/>"
    L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteY3\" fmla=\"*/ 254000 h 254000\"/>"
    L"\n\t\t\t\t\t\t</a:gdLst>\n\t\t\t\t\t\t<a:ahLst/>\n\t\t\t\t\t\t<a:cxnLst>"
    L"\n\t\t\t\t\t\t\t<a:cxn ang=\"0\">\n\t\t\t\t\t\t\t\t<a:pos x=\"connsiteX0\" y=\"connsiteY0\" />\n\t\t\t\t\t\t\t</a:cxn>"
    L"\n\t\t\t\t\t\t\t<a:cxn ang=\"0\">\n\t\t\t\t\t\t\t\t<a:pos x=\"connsiteX1\" y=\"connsiteY1\" />\n\t\t\t\t\t\t\t</a:cxn>"
    L"\n\t\t\t\t\t\t\t<a:cxn ang=\"0\">\n\t\t\t\t\t\t\t\t<a:pos x=\"connsiteX2\" y=\"connsiteY2\" />\n\t\t\t\t\t\t\t</a:cxn>"
    L"\n\t\t\t\t\t\t\t<a:cxn ang=\"0\">\n\t\t\t\t\t\t\t\t<a:pos x=\"connsiteX3\" y=\"connsiteY3\" />\n\t\t\t\t\t\t\t</a:cxn>"
    L"\n\t\t\t\t\t\t</a:cxnLst>\n\t\t\t\t\t\t<a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/>"
    L"\n\t\t\t\t\t\t\t<a:pathLst>\n\t\t\t\t\t\t\t<a:path w=\"635000\" h=\"254000\">"
    L"\n\t\t\t\t\t\t\t\t<a:moveTo>\n\t\t\t\t\t\t\t\t\t<a:pt x=\"0\" y=\"254000\" />\n\t\t\t\t\t\t\t\t</a:moveTo>"
    L"\n\t\t\t\t\t\t\t\t<a:lnTo>\n\t\t\t\t\t\t\t\t\t<a:pt x=\"317500\" y=\"0\" />\n\t\t\t\t\t\t\t\t</a:lnTo>"
    L"\n\t\t\t\t\t\t\t\t<a:lnTo>\n\t\t\t\t\t\t\t\t\t<a:pt x=\"635000\" y=\"254000\" />\n\t\t\t\t\t\t\t\t</a:lnTo>"
    L"\n\t\t\t\t\t\t\t\t<a:lnTo>\n\t\t\t\t\t\t\t\t\t<a:pt x=\"0\" y=\"254000\" />\n\t\t\t\t\t\t\t\t</a:lnTo>"
    L"\n\t\t\t\t\t\t\t\t<a:close />\n\t\t\t\t\t\t\t</a:path>\n\t\t\t\t\t\t</a:pathLst>\n\t\t\t\t\t</a:custGeom>"
    L"\n\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t <a:srgbClr val=\"ff0000\">\n\t\t\t\t\t\t\t<a:alpha val=\"100000\" />"
    L"\n\t\t\t\t\t\t</a:srgbClr>\n\t\t\t\t\t</a:solidFill>"
    L"\n\t\t\t\t\t<a:ln w=\"12700\">\n\t\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t\t<a:srgbClr val=\"000000\">"
    L"\n\t\t\t\t\t\t\t\t<a:alpha val=\"100000\" />\n\t\t\t\t\t\t\t</a:srgbClr>\n\t\t\t\t\t\t</a:solidFill>\n\t\t\t\t\t</a:ln>"
    L"\n\t\t\t\t</p:spPr>\n\t\t\t\t<p:style>\n\t\t\t\t\t<a:lnRef idx=\"2\">\n\t\t\t\t\t\t<a:schemeClr val=\"accent1\"/>"
    L"\n\t\t\t\t\t</a:lnRef>\n\t\t\t\t\t<a:fillRef idx=\"0\">\n\t\t\t\t\t\t<a:schemeClr val=\"accent1\"/>"
    L"\n\t\t\t\t\t</a:fillRef>\n\t\t\t\t\t<a:effectRef idx=\"1\">\n\t\t\t\t\t\t<a:schemeClr val=\"accent1\"/>"
    L"\n\t\t\t\t\t</a:effectRef>\n\t\t\t\t\t<a:fontRef idx=\"minor\">\n\t\t\t\t\t\t<a:schemeClr val=\"tx1\"/>"
    L"\n\t\t\t\t\t</a:fontRef>\n\t\t\t\t</p:style>\n\t\t\t\t<p:txBody>\n\t\t\t\t\t<a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/>"
    L"\n\t\t\t\t\t<a:lstStyle/>\n\t\t\t\t\t<a:p>\n\t\t\t\t\t\t<a:pPr algn=\"ctr\"/>\n\t\t\t\t\t\t<a:endParaRPr lang=\"en-US\"/>"
    L"\n\t\t\t\t\t</a:p>\n\t\t\t\t</p:txBody>\n\t\t\t</p:sp>";

}  // namespace

TEST(CGraphWriterTest, WritesTheTriangleExactly) {
    CGraphicsLine triangle;
    Triangle(triangle);
    SlideRelations relations;
    // The comparison covers every tab, line break and stray blank, so a change of layout in the
    // writer fails here even if the XML means the same. The number 7 must show up both as the id
    // and in the name.
    EXPECT_EQ(CGraphWriter::writeGraph(triangle, 7, relations), kTriangle);
    EXPECT_TRUE(relations.entries.empty());
}

TEST(CGraphWriterTest, ShapeWithoutSegmentsWritesNothingEvenWhenLinked) {
    CGraphicsLine empty;
    // The link would be accepted on any shape that is drawn, so only the lack of segments can keep
    // it out. A relationship added before that check would be left with no shape using it.
    empty.m_hyperLink = {1, L"a.com"};
    SlideRelations relations;
    EXPECT_EQ(CGraphWriter::writeGraph(empty, 3, relations), L"");
    EXPECT_TRUE(relations.entries.empty());
}

TEST(CGraphWriterTest, OutlineWidthAndDashComeFromTheFirstSegment) {
    // The widest outline taken over is 1584 points, 1584 * 12700 = 20116800 EMU. The wider 1600 is
    // not clamped to that but falls back to 9525, which is 0.75 point. Dash types 1 to 4 each have
    // a preset; 0 and 5 write no dash element, leaving a solid line.
    const struct {
        float width;
        int dash;
        const wchar_t* ln;
        const wchar_t* prstDash;
    } cases[] = {{1600, 0, L"<a:ln w=\"9525\">", L""},           {1584, 0, L"<a:ln w=\"20116800\">", L""},
                 {0.5f, 1, L"<a:ln w=\"6350\">", L"<a:prstDash val=\"lgDash\" />"},
                 {1, 2, L"<a:ln w=\"12700\">", L"<a:prstDash val=\"dash\" />"},
                 {1, 3, L"<a:ln w=\"12700\">", L"<a:prstDash val=\"lgDashDot\" />"},
                 {1, 4, L"<a:ln w=\"12700\">", L"<a:prstDash val=\"dashDot\" />"},
                 {1, 5, L"<a:ln w=\"12700\">", L""}};
    for (const auto& c : cases) {
        CGraphicsLine g;
        Triangle(g);
        g.m_vecLines[0]->m_width = c.width;
        g.m_vecLines[0]->m_dashType = c.dash;
        // Were this segment read, the cases with dash type 0 and 5 would show a "dash" preset
        // where none is expected.
        g.m_vecLines[1]->m_dashType = 2;  // later segments are not read
        SlideRelations relations;
        const std::wstring shape = CGraphWriter::writeGraph(g, 2, relations);
        EXPECT_EQ(GraphMatch(shape, L"<a:ln w=\"[0-9]+\">"), c.ln) << c.width;
        EXPECT_EQ(GraphMatch(shape, L"<a:prstDash val=\"[A-Za-z]+\" />"), c.prstDash) << c.dash;
    }
}

TEST(CGraphWriterTest, OutlinesBackToTheStartAreClosedAndFilledOnesFilled) {
    // Closing takes more than ending at the start: the two-segment case goes out and back along
    // one line and stays open, while three segments returning to (0, 0) are closed. An end at (0,
    // 1) is too far off to count. A fill element appears when the outline is closed or m_bFilled
    // is set; a closed outline that is not filled still gets one, with opacity 0.
    const struct {
        std::vector<std::array<float, 4>> segments;
        bool filled;
        double fillAlpha;
        bool closed;
        const wchar_t* fillOpacity;  // "" when no fill element
    } cases[] = {
        {{{0, 0, 10, 0}}, false, 0, false, L""},
        {{{0, 0, 10, 0}, {10, 0, 0, 0}}, false, 0, false, L""},
        {{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}}, true, 255, true, L"100000"},
        {{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}}, false, 0, true, L"0"},
        {{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 1}}, false, 0, false, L""},
        // A PDF fill closes the subpath itself: the open outline is filled.
        {{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 1}}, true, 255, false, L"100000"},
    };
    for (const auto& c : cases) {
        CGraphicsLine g;
        for (const auto& s : c.segments) g.m_vecLines.push_back(Segment(s[0], s[1], s[2], s[3]));
        // Every case fits the same 10 by 10 box at the default position, so the cases differ only
        // in their segments and fill.
        g.m_layout.siz = {10, 10};
        g.m_bFilled = c.filled;
        g.m_fillColor = CColor(0, 0, 255, c.fillAlpha);
        SlideRelations relations;
        const std::wstring shape = CGraphWriter::writeGraph(g, 2, relations);
        EXPECT_EQ(shape.find(L"<a:close />") != std::wstring::npos, c.closed) << c.segments.size();
        // Segment draws its outline in black, so looking for blue finds the fill colour and cannot
        // pick up the outline's.
        const std::wstring fill = GraphMatch(shape, L"<a:srgbClr val=\"0000ff\">\\s*<a:alpha val=\"[0-9]+\"");
        EXPECT_EQ(fill.empty(), !*c.fillOpacity) << c.segments.size() << " " << c.filled;
        if (*c.fillOpacity) EXPECT_NE(fill.find(L"val=\"" + std::wstring(c.fillOpacity) + L"\""), std::wstring::npos);
        // n segments: n + 1 guide pairs and connection sites.
        const size_t n = c.segments.size();
        // The closing quote belongs to the search, so that the index is matched whole. With three
        // segments the indexes run from 0 to 3, and connsiteX4 must not occur.
        EXPECT_NE(shape.find(L"connsiteY" + std::to_wstring(n) + L"\""), std::wstring::npos);
        EXPECT_EQ(shape.find(L"connsiteX" + std::to_wstring(n + 1) + L"\""), std::wstring::npos);
    }
}

TEST(CGraphWriterTest, CurvesAreToldFromLinesByTheirControlPoints) {
    CGraphicsLine g;
    CLineObject* curve = Segment(0, 0, 10, 0);
    // The other control point stays on the start, which shows that one displaced point is enough
    // to make a curve.
    curve->m_ptCtrl2 = {5, 5};  // one control point away from the start
    CLineObject* flagged = Segment(10, 0, 20, 0);
    flagged->m_bCurve = true;  // control points at the start: a line
    CLineObject* apart = Segment(30, 0, 40, 0);  // starts away from the last end: a subpath of its own
    g.m_vecLines = {curve, flagged, apart};
    g.m_layout.siz = {40, 5};
    SlideRelations relations;
    const std::wstring shape = CGraphWriter::writeGraph(g, 2, relations);
    const std::wregex command(L"<a:(moveTo|lnTo|cubicBezTo)>");
    std::vector<std::wstring> commands;
    for (std::wsregex_iterator it(shape.begin(), shape.end(), command), end; it != end; ++it) commands.push_back((*it)[1]);
    // The second segment starts at (10, 0), where the first ended, so it needs no moveTo. The
    // third starts at x 30 although the second ended at x 20, so a new moveTo comes before its
    // line.
    EXPECT_EQ(commands, (std::vector<std::wstring>{L"moveTo", L"cubicBezTo", L"lnTo", L"moveTo", L"lnTo"}));
    // These are the displaced control point and the curve's end, in that order: 5 * 12700 = 63500
    // and 10 * 12700 = 127000. A cubicBezTo takes two control points and then the end, so swapping
    // them would change the curve.
    EXPECT_NE(shape.find(L"<a:pt x=\"63500\" y=\"63500\" />\n\t\t\t\t\t\t\t\t\t<a:pt x=\"127000\" y=\"0\" />"),
              std::wstring::npos);
}

TEST(CGraphWriterTest, LinkedShapesGetAClickAction) {
    const struct {
        int type;
        const wchar_t* target;
        const wchar_t* click;
    } cases[] = {
        {3, L"4", L"\n\t\t\t\t\t<a:hlinkClick r:id=\"rId4\" action=\"ppaction://hlinksldjump\"/>"},
        {1, L"example.com", L"\n\t\t\t\t\t<a:hlinkClick r:id=\"rId4\"/>"},
        {3, L"9", L""},  // no such slide: no click action, no relationship
    };
    for (const auto& c : cases) {
        CGraphicsLine g;
        Triangle(g);
        g.m_hyperLink = {c.type, c.target};
        SlideRelations relations;
        relations.slideCount = 5;
        // Two relationships are already there, so the link becomes the third entry and gets rId4,
        // one more than its place in the list. With five slides, target 4 exists and target 9 does
        // not.
        relations.entries = {{0UL, L"1image"}, {0UL, L"2image"}};
        const std::wstring shape = CGraphWriter::writeGraph(g, 7, relations);
        // The click action has to stand inside cNvPr, directly after its opening tag. With an
        // empty click the pattern allows only the line break before the closing tag, so it also
        // proves that nothing was written there.
        EXPECT_NE(shape.find(L"name=\"Freeform 7\"> " + std::wstring(c.click) + L"\n\t\t\t\t</p:cNvPr>"),
                  std::wstring::npos)
            << c.target;
        EXPECT_EQ(relations.entries.size(), *c.click ? 3u : 2u);
        if (*c.click) EXPECT_EQ(relations.entries.back(), std::make_pair(static_cast<unsigned long>(c.type), std::wstring(c.target)));
    }
}

TEST(CGraphWriterTest, FlatBoxAndStrayValuesStayNumbers) {
    CGraphicsLine g;
    // A level line has a box of height 0, so scaling by the height must not lead to a division
    // that puts text like "nan" or "inf" into the XML.
    g.m_vecLines = {Segment(0, 5, 100, 5)};
    g.m_layout.pos = {0, 5};
    g.m_layout.siz = {100, 0};
    g.m_vecLines[0]->m_width = std::numeric_limits<float>::quiet_NaN();
    SlideRelations relations;
    const std::wstring shape = CGraphWriter::writeGraph(g, 2, relations);
    EXPECT_NE(shape.find(L"<a:path w=\"1270000\" h=\"0\">"), std::wstring::npos);
    EXPECT_NE(shape.find(L"<a:ext cx=\"1270000\" cy=\"0\" />"), std::wstring::npos);
    // A NaN width is written as 0, since an attribute that is not a number would make the markup
    // invalid. It does not take the 9525 fallback used for widths that are too large.
    EXPECT_NE(shape.find(L"<a:ln w=\"0\">"), std::wstring::npos);
}
