#include <string>

#include <gtest/gtest.h>

#include "DocxLib/DocxGenerate/GraphWriter.h"

using namespace nsPDFData;
using nsDocxWriter::CGraphWriter;
using nsDocxWriter::RelationVector;

namespace {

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
        L"coordsize=\"400,30\" path=\"m200,400l200,400,";
    EXPECT_EQ(head, text.substr(0, head.size()));
    const std::wstring tail =
        L",600,400e\" filled=\"f\" stroked=\"t\" strokeweight=\"1.500pt\" strokecolor=\"#ff0010\">"
        L"\n\t\t\t\t<v:path arrowok=\"t\" />\n\t\t\t</v:shape>\n\t\t</v:group>\n\t</w:pict>";
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
    // The move point, then 120 points on the line.
    const std::wstring path = CGraphWriter::writeLine(*shape.m_vecLines[0], {0, 0}, true);
    EXPECT_EQ(240u, Count(path, L","));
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
    EXPECT_NE(std::wstring::npos, text.find(L"z-index:-10\""));
    EXPECT_NE(std::wstring::npos, CGraphWriter::writeGraph(shape, relations, -14).find(L"z-index:-14\""));
    // 360 points of two numbers each, the move point, and the separators.
    EXPECT_EQ(2u * 3u * 120u, Count(text, L",") - 4 /* coordorigin and coordsize, twice */);
}

TEST(CGraphWriterTest, TwoSegmentLoopIsOpenAndUnfilled) {
    CGraphicsLine shape;
    shape.m_vecLines = {Straight(0, 0, 10, 0), Straight(10, 0, 0, 0)};
    shape.m_bFilled = true;
    RelationVector relations;
    const std::wstring text = CGraphWriter::writeGraph(shape, relations, false);
    EXPECT_NE(std::wstring::npos, text.find(L",0,0e\" filled=\"f\""));
}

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
    EXPECT_FLOAT_EQ(0, CGraphWriter::writeBezierPoints(0, {0, 10}, {5, 5}));
    EXPECT_FLOAT_EQ(10, CGraphWriter::writeBezierPoints(1, {0, 10}, {5, 5}));
    EXPECT_FLOAT_EQ(5, CGraphWriter::writeBezierPoints(0.5f, {0, 10}, {0, 10}));
    CLineObject curve;
    curve.m_ptStart = {0, 0};
    curve.m_ptCtrl1 = {0, 10};
    curve.m_ptCtrl2 = {10, 10};
    curve.m_ptEnd = {10, 0};
    const std::wstring path = CGraphWriter::writeLine(curve, {0, 0}, false);
    EXPECT_EQ(L",0,0,", path.substr(0, 5));
    EXPECT_EQ(L",200,0", path.substr(path.size() - 6));
}
