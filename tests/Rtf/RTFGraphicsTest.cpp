#include "RtfLib/RTFGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

using namespace nsPDFData;

namespace {

CLineObject* Segment(float x0, float y0, float x1, float y1, bool curve = false) {
    auto* s = new CLineObject();
    s->m_ptStart = {x0, y0};
    s->m_ptEnd = {x1, y1};
    // A straight segment carries both control points at its start.
    s->m_ptCtrl1 = curve ? CPoint{x0, y1} : CPoint{x0, y0};
    s->m_ptCtrl2 = curve ? CPoint{x1, y1} : CPoint{x0, y0};
    s->m_bCurve = curve;
    s->m_bStroked = true;
    s->m_width = 1;
    s->m_color = CColor(0, 128, 0, 255);
    return s;
}

CGraphicsLine* Graphic(std::vector<CLineObject*> segments, bool filled) {
    auto* g = new CGraphicsLine();
    g->m_vecLines = segments;
    g->m_bFilled = filled;
    g->m_layout.pos = {10, 20};
    g->m_layout.siz = {100, 100};
    return g;
}

// The shapes of a page's graphics, one string each.
std::vector<std::wstring> Shapes(const std::wstring& text) {
    std::vector<std::wstring> shapes;
    for (size_t at = text.find(L"{\\shp "); at != std::wstring::npos; at = text.find(L"{\\shp ", at + 1)) {
        const size_t end = text.find(L"{\\shp ", at + 1);
        shapes.push_back(text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
    }
    return shapes;
}

std::wstring Property(const std::wstring& shape, const std::wstring& name) {
    const std::wstring key = L"{\\sn " + name + L"}{\\sv ";
    const size_t at = shape.find(key);
    if (at == std::wstring::npos) return L"(none)";
    const size_t from = at + key.size();
    return shape.substr(from, shape.find(L"}}", from) - from);
}

// The items of an array property after its element size and count; the
// count must match the items present.
std::vector<std::wstring> Items(const std::wstring& value) {
    std::vector<std::wstring> items;
    std::wstringstream in(value);
    std::wstring item;
    while (std::getline(in, item, L';'))
        if (!item.empty()) items.push_back(item);
    EXPECT_GE(items.size(), 2u);
    if (items.size() < 2) return {};
    EXPECT_EQ(std::stoul(items[1]), items.size() - 2) << "count of " << value.substr(0, 40);
    return std::vector<std::wstring>(items.begin() + 2, items.end());
}

struct Page {
    ~Page() {
        for (CGraphicsLine* g : graphics) delete g;
    }
    std::vector<std::wstring> Write() { return Shapes(RTFGraphics().GetPageGraphicsElements(graphics)); }
    std::vector<CGraphicsLine*> graphics;
};

}  // namespace

TEST(RTFGraphicsTest, OneStraightStrokedSegment) {
    Page page;
    page.graphics = {Graphic({Segment(10, 20, 110, 20)}, false)};
    const auto shapes = page.Write();
    ASSERT_EQ(shapes.size(), 1u);
    const std::wstring& s = shapes[0];
    EXPECT_EQ(Property(s, L"shapeType"), L"0");
    EXPECT_EQ(Property(s, L"lineWidth"), L"12700");
    EXPECT_EQ(Property(s, L"lineDashing"), L"0");
    EXPECT_EQ(Property(s, L"fFilled"), L"0");
    EXPECT_EQ(Property(s, L"fLine"), L"1");
    EXPECT_EQ(Property(s, L"lineColor"), L"32768");
    EXPECT_EQ(Property(s, L"pVerticies"), L"8;2;(0,0);(2000,0);");
    EXPECT_EQ(Property(s, L"pSegmentInfo"), L"2;5;16384;45824;1;45824;32768");
    EXPECT_NE(s.find(L"\\shpleft200\\shptop400\\shpright2200\\shpbottom2400\n"), std::wstring::npos) << s;
}

TEST(RTFGraphicsTest, PathsKeepTheirCornersAndCounts) {
    Page page;
    // 0: a filled square that ends at its start; 1: a filled path of two
    // segments (too few to count as connected); 2: an open path of two
    // curves, a line and a curve; 3: an unstroked line.
    page.graphics = {
        Graphic({Segment(10, 20, 110, 20), Segment(110, 20, 110, 120), Segment(110, 120, 10, 120),
                 Segment(10, 120, 10, 20)},
                true),
        Graphic({Segment(10, 20, 60, 20), Segment(60, 20, 60, 70)}, true),
        Graphic({Segment(10, 20, 30, 40, true), Segment(30, 40, 50, 60, true), Segment(50, 60, 70, 60),
                 Segment(70, 60, 90, 80, true)},
                false),
        Graphic({Segment(10, 20, 20, 20)}, false),
    };
    page.graphics[0]->m_fillColor = CColor(0, 0, 255, 255);
    page.graphics[1]->m_fillColor = CColor(255, 0, 0, 255);
    page.graphics[3]->m_vecLines[0]->m_bStroked = false;
    const auto shapes = page.Write();
    ASSERT_EQ(shapes.size(), 4u);

    struct Case {
        size_t shape;
        size_t vertices, words;
        bool closed;
        const wchar_t* z;
        const wchar_t* fill;
    };
    // A straight side is its end point; each curve is 19 samples; a path
    // of several segments is one freeform.
    const Case cases[] = {
        {0, 5, 12, true, L"0", L"16711680"},
        {1, 3, 7, false, L"1", L"255"},
        {2, 59, 119, false, L"2", L"(none)"},
        {3, 2, 5, false, L"3", L"(none)"},
    };
    for (const Case& c : cases) {
        const std::wstring& s = shapes[c.shape];
        const auto vertices = Items(Property(s, L"pVerticies"));
        const auto words = Items(Property(s, L"pSegmentInfo"));
        EXPECT_EQ(vertices.size(), c.vertices) << c.shape;
        ASSERT_EQ(words.size(), c.words) << c.shape;
        EXPECT_EQ(words.front(), L"16384");
        EXPECT_EQ(words.back(), L"32768");
        EXPECT_EQ(words[words.size() - 2] == L"24577", c.closed) << c.shape;
        EXPECT_NE(s.find(std::wstring(L"\\shpz") + c.z + L"\n"), std::wstring::npos) << c.shape;
        EXPECT_EQ(Property(s, L"fillColor"), c.fill) << c.shape;
    }
    // The square is its own corners.
    EXPECT_EQ(Items(Property(shapes[0], L"pVerticies")),
              (std::vector<std::wstring>{L"(0,0)", L"(2000,0)", L"(2000,2000)", L"(0,2000)", L"(0,0)"}));
    // The open path runs from its first point to the end of its last curve,
    // the line's end on the way.
    const auto run = Items(Property(shapes[2], L"pVerticies"));
    EXPECT_EQ(run.front(), L"(0,0)");
    EXPECT_EQ(run[38], L"(800,800)");
    EXPECT_EQ(run[39], L"(1200,800)");
    EXPECT_EQ(run.back(), L"(1600,1200)");
    EXPECT_EQ(Property(shapes[3], L"fLine"), L"0");
    EXPECT_EQ(Property(shapes[3], L"lineColor"), L"0");
}

TEST(RTFGraphicsTest, FramesAndTheirTextFlow) {
    RTFGraphics writer;
    const std::wstring frame = writer.GetImageFrameStr(10, 20, 110, 70, L"X", false, 0, 4);
    EXPECT_EQ(frame.rfind(L"\n{\\shp{\\*\\shpinst\\shpleft200\\shptop400\\shpright2260\\shpbottom1520\n", 0), 0u)
        << frame;
    EXPECT_NE(frame.find(L"\\shpz4\n"), std::wstring::npos);
    EXPECT_NE(frame.find(L"\\widctlpar\\slmult0\\sl1000\\pvpara"), std::wstring::npos);
    EXPECT_EQ(frame.substr(frame.size() - 6), L" X}}}\n");

    const std::pair<int, const wchar_t*> cases[] = {{90, L"2"}, {89, L"2"}, {91, L"2"}, {270, L"3"},
                                                     {271, L"3"}, {45, L"(none)"}, {180, L"(none)"}};
    for (const auto& c : cases)
        EXPECT_EQ(Property(writer.GetImageFrameStr(0, 0, 10, 10, L"", true, c.first, 0), L"txflTextFlow"), c.second)
            << c.first;
    EXPECT_EQ(Property(writer.GetImageFrameStr(0, 0, 10, 10, L"", false, 90, 0), L"txflTextFlow"), L"(none)");
}

// A watermark rising at 45 degrees: its upright frame, widened about its
// centre, turned back by 315 degrees clockwise (16.16 fixed point), behind
// the text or, painted after it, in front.
TEST(RTFGraphicsTest, AslantTextIsAFrameTurnedAboutItsCentre) {
    RTFGraphics writer;
    const CLayout box{{100, 200}, {400, 100}};
    struct {
        int degrees;
        bool behind;
        const wchar_t *rotation, *below;
    } cases[] = {{315, true, L"20643840", L"1"}, {315, false, L"20643840", L"0"}, {30, true, L"1966080", L"1"}};
    for (const auto& c : cases) {
        const std::wstring frame = writer.GetTurnedFrameStr(box, L"X", c.degrees, c.behind, 3);
        // 480 by 110 points about the centre (300, 250).
        EXPECT_EQ(frame.rfind(L"\n{\\shp{\\*\\shpinst\\shpleft1200\\shptop3900\\shpright10800\\shpbottom6100\n", 0), 0u)
            << frame;
        EXPECT_NE(frame.find(std::wstring(L"\\shpfblwtxt") + c.below + L"\\shplid"), std::wstring::npos) << frame;
        EXPECT_NE(frame.find(L"\\shpz3\n"), std::wstring::npos);
        EXPECT_EQ(Property(frame, L"rotation"), c.rotation);
        EXPECT_EQ(Property(frame, L"fBehindDocument"), c.below);
        EXPECT_EQ(Property(frame, L"txflTextFlow"), L"(none)");
        EXPECT_NE(frame.find(L"\\slmult0\\sl2000\\pvpara"), std::wstring::npos);
        EXPECT_EQ(frame.substr(frame.size() - 6), L" X}}}\n");
    }
}

TEST(RTFGraphicsTest, IdsRepeatFromDocumentToDocument) {
    Page page;
    page.graphics = {Graphic({Segment(10, 20, 110, 20)}, false)};
    RTFGraphics a, b;
    const std::wstring first = a.GetPageGraphicsElements(page.graphics) + a.GetImageFrameStr(0, 0, 1, 1, L"", false, 0, 1);
    EXPECT_EQ(first, b.GetPageGraphicsElements(page.graphics) + b.GetImageFrameStr(0, 0, 1, 1, L"", false, 0, 1));
    // Within one document every shape has an id of its own.
    EXPECT_NE(first.find(L"\\shplid1\\"), std::wstring::npos);
    EXPECT_NE(first.find(L"\\shplid2\\"), std::wstring::npos);
}
