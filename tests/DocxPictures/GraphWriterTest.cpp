/*
 * Checks the VML text that CGraphWriter makes from shapes built by hand. A test fills a
 * CGraphicsLine with straight or curved segments, sets the box, fill or stroke it needs, and
 * compares the text with exact fragments. Positions and sizes in the group's style are in points,
 * while paths are in twentieths of a point, so (10, 20) is written as 200,400. Later tests cover
 * when a path counts as closed and filled, which vertices are kept, and how dashes and curves come
 * out.
 */
#include <string>

#include <gtest/gtest.h>

#include "DocxLib/DocxGenerate/GraphWriter.h"

using namespace nsPDFData;
using nsDocxWriter::CGraphWriter;
using nsDocxWriter::RelationVector;

namespace {

// Both control points sit on the ends, so the segment is straight even when read as a Bezier
// curve. The stroke is 1.5 points wide, in #ff0010. The caller puts the new object into a shape's
// m_vecLines.
CLineObject* Straight(float x0, float y0, float x1, float y1) {
    CLineObject* s = new CLineObject;
    s->m_ptStart = {x0, y0};
    s->m_ptCtrl1 = {x0, y0};
    s->m_ptCtrl2 = {x1, y1};
    s->m_ptEnd = {x1, y1};
    s->m_bStroked = true;
    s->m_width = 1.5f;
    s->m_color = CColor(255, 0, 16, 255);
    return s;
}

size_t Count(const std::wstring& text, const std::wstring& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(CGraphWriterTest, ShapeWithoutSegmentsWritesNothing) {
    CGraphicsLine shape;
    RelationVector relations;
    EXPECT_EQ(L"", CGraphWriter::writeGraph(shape, relations, false));
}

TEST(CGraphWriterTest, WritesOneStraightSegmentAsAGroupOfOneShape) {
    CGraphicsLine shape;
    shape.m_vecLines.push_back(Straight(10, 20, 30, 20));
    // The box takes in the stroke's width: a level line at 20 that is 1.5 wide starts 0.75 higher,
    // at 19.25, or 385 in the path's units. The path keeps its page coordinates, hence y = 400
    // beside that origin.
    shape.m_layout.pos = {10, 19.25f};
    shape.m_layout.siz = {20, 1.5f};
    shape.m_bFilled = false;
    RelationVector relations;
    const std::wstring text = CGraphWriter::writeGraph(shape, relations, false);
    const std::wstring head =
        L"\n\t<w:pict>\n\t\t<v:group style=\"position:absolute;margin-left:10.000pt;margin-top:19.250pt;"
        L"width:20.000pt;height:1.500pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;"
        L"z-index:0\" coordorigin=\"200,385\" coordsize=\"400,30\">"
        L"\n\t\t\t<v:shape style=\"position:absolute;left:200;top:385;width:400;height:30\" coordorigin=\"200,385\" "
        L"coordsize=\"400,30\" path=\"m200,400l600,400e\" filled=\"f\" stroked=\"t\" strokeweight=\"1.500pt\" "
        L"strokecolor=\"#ff0010\">"
        L"\n\t\t\t\t<v:path arrowok=\"t\" />\n\t\t\t</v:shape>\n\t\t</v:group>\n\t</w:pict>";
    EXPECT_EQ(head, text);
    // The move to its start, then the line to its end.
    EXPECT_EQ(L" path=\"m200,400l600,400", CGraphWriter::writeLine(*shape.m_vecLines[0], {0, 0}, true));
    EXPECT_TRUE(relations.empty());
}

TEST(CGraphWriterTest, ClosedFilledTriangleGetsItsFillAndClosingPath) {
    CGraphicsLine shape;
    shape.m_vecLines = {Straight(0, 0, 10, 0), Straight(10, 0, 5, 8), Straight(5, 8, 0, 0)};
    shape.m_bFilled = true;
    shape.m_fillColor = CColor(0, 128.9, 255, 255);
    shape.m_layout.siz = {10, 8};
    RelationVector relations;
    const std::wstring text = CGraphWriter::writeGraph(shape, relations, true);
    // 128.9 rounds to 129.
    EXPECT_NE(std::wstring::npos, text.find(L"e x\" fillcolor=\"#0081ff\" stroked=\"t\"")) << text;
    // As the last argument, true gives the stacking value -10, while a number such as -14 is used
    // as given.
    EXPECT_NE(std::wstring::npos, text.find(L"z-index:-10\""));
    EXPECT_NE(std::wstring::npos, CGraphWriter::writeGraph(shape, relations, -14).find(L"z-index:-14\""));
    // Its own three corners after the move, no more.
    EXPECT_NE(std::wstring::npos, text.find(L" path=\"m0,0l200,0l100,160l0,0e x\""));
    EXPECT_EQ(4u, Count(text, L",") - 4 /* coordorigin and coordsize, twice */);
}

// Going out and back along the same line encloses nothing, so the path is not closed with x and
// the fill asked for is left out.
TEST(CGraphWriterTest, TwoSegmentLoopIsOpenAndUnfilled) {
    CGraphicsLine shape;
    shape.m_vecLines = {Straight(0, 0, 10, 0), Straight(10, 0, 0, 0)};
    shape.m_bFilled = true;
    RelationVector relations;
    const std::wstring text = CGraphWriter::writeGraph(shape, relations, false);
    EXPECT_NE(std::wstring::npos, text.find(L"l0,0e\" filled=\"f\""));
}

// A plotted curve of a hundred straight segments is one path of its own
// hundred and one vertices, ends included; a segment shorter than a twip
// adds none.
TEST(CGraphWriterTest, PolylineKeepsItsOwnVertices) {
    CGraphicsLine shape;
    auto height = [](int i) { return i <= 50 ? 50.0f : 80.0f; };
    for (int i = 0; i < 100; ++i) shape.m_vecLines.push_back(Straight(10 + i, height(i), 11 + i, height(i + 1)));
    // 0.01 points is a fifth of a twip: the end rounds to the 2200,1600 already written, so the
    // segment is dropped.
    shape.m_vecLines.push_back(Straight(110, 80, 110.01f, 80));
    shape.m_layout.pos = {10, 50};
    shape.m_layout.siz = {100, 30};
    shape.m_bFilled = false;
    RelationVector relations;
    const std::wstring text = CGraphWriter::writeGraph(shape, relations, false);
    const size_t from = text.find(L" path=\""), to = text.find(L'"', from + 7);
    ASSERT_NE(std::wstring::npos, to);
    // Only the path's own value is searched, since the letter l turns up all over the surrounding
    // markup. 100 lines after the move make 101 vertices.
    const std::wstring path = text.substr(from, to - from);
    EXPECT_EQ(100u, Count(path, L"l"));
    EXPECT_EQ(0u, path.find(L" path=\"m200,1000l220,1000l"));
    EXPECT_NE(std::wstring::npos, text.find(L"l2180,1600l2200,1600e\" filled=\"f\""));
}

// A move and one curve, closed by the fill's straight side, is filled.
TEST(CGraphWriterTest, FillOfOneCurveIsFilled) {
    CGraphicsLine shape;
    CLineObject* curve = Straight(0, 0, 10, 0);
    curve->m_ptCtrl1 = {10, 10};
    curve->m_ptCtrl2 = {0, 10};
    curve->m_bCurve = true;
    // Two segments again, as in TwoSegmentLoopIsOpenAndUnfilled, but the curve bends away from the
    // straight side and encloses an area, so this path is closed with x and filled.
    shape.m_vecLines = {curve, Straight(10, 0, 0, 0)};
    shape.m_bFilled = true;
    shape.m_fillColor = CColor(245, 222, 179, 255);
    shape.m_layout.siz = {10, 10};
    RelationVector relations;
    const std::wstring text = CGraphWriter::writeGraph(shape, relations, false);
    EXPECT_NE(std::wstring::npos, text.find(L" path=\"m0,0c200,200,0,200,200,0l0,0e x\" fillcolor=\"#f5deb3\""))
        << text;
}

// Dash kinds 0 and 7 give no v:stroke element. The others keep theirs although the segment itself
// is not stroked.
TEST(CGraphWriterTest, UnstrokedShapeKeepsItsDash) {
    struct Case {
        int dash;
        const wchar_t* element;
    } cases[] = {{0, nullptr}, {1, L"dash"}, {2, L"dot"}, {3, L"dashdot"}, {4, L"longdashdotdot"}, {7, nullptr}};
    for (const Case& c : cases) {
        CGraphicsLine shape;
        shape.m_vecLines.push_back(Straight(0, 0, 10, 10));
        shape.m_vecLines[0]->m_bStroked = false;
        shape.m_vecLines[0]->m_dashType = c.dash;
        RelationVector relations;
        const std::wstring text = CGraphWriter::writeGraph(shape, relations, false);
        EXPECT_NE(std::wstring::npos, text.find(L" stroked=\"f\">")) << c.dash;
        if (c.element) {
            EXPECT_NE(std::wstring::npos,
                      text.find(L"<v:path arrowok=\"t\" />\n\t\t\t\t<v:stroke dashstyle=\"" + std::wstring(c.element) +
                                L"\" />\n\t\t\t</v:shape>"));
        } else {
            EXPECT_EQ(std::wstring::npos, text.find(L"v:stroke"));
        }
    }
}

TEST(CGraphWriterTest, CurvePointsFollowTheBezier) {
    // The curve is worked out for one coordinate at a time: the first pair holds its two ends, the
    // second its two control points. Halfway, with both pairs {0, 10}, 3/8 of 10 plus 1/8 of 10 is
    // 5.
    EXPECT_FLOAT_EQ(0, CGraphWriter::writeBezierPoints(0, {0, 10}, {5, 5}));
    EXPECT_FLOAT_EQ(10, CGraphWriter::writeBezierPoints(1, {0, 10}, {5, 5}));
    EXPECT_FLOAT_EQ(5, CGraphWriter::writeBezierPoints(0.5f, {0, 10}, {0, 10}));
    CLineObject curve;
    curve.m_ptStart = {0, 0};
    curve.m_ptCtrl1 = {0, 10};
    curve.m_ptCtrl2 = {10, 10};
    curve.m_ptEnd = {10, 0};
    curve.m_bCurve = true;
    // A curve is written as one: its two control points and its end.
    EXPECT_EQ(L"c0,200,200,200,200,0", CGraphWriter::writeLine(curve, {0, 0}, false));
}
