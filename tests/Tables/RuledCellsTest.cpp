#include <gtest/gtest.h>

#include <algorithm>

#include "PdfLib/Tables/RuledCells.h"
#include "PdfLib/Tables/TableFilter.h"
#include "TableTestSupport.h"

using namespace tabletest;

namespace {

struct RuledPage : CTextPage {
    RuledPage() { InitPage(*this); }
    ~RuledPage() override { DeleteTableGrids(this); }
};

// Within the width of a rule.
bool HasCell(const std::vector<CLayout>& cells, float x, float y, float w, float h) {
    return std::any_of(cells.begin(), cells.end(), [&](const CLayout& c) {
        return std::abs(c.pos.x - x) < 1.5f && std::abs(c.pos.y - y) < 1.5f && std::abs(c.siz.sx - w) < 1.5f &&
               std::abs(c.siz.sy - h) < 1.5f;
    });
}

}  // namespace

TEST(RuledCellsTest, EveryCellOfARuledGridIsACellAndThePageStaysAsItWas) {
    RuledPage page;
    AddRuledGrid(page, {100, 200, 300}, {100, 150, 170, 190});
    AddText(page, L"head", 110, 100, 150, 1);
    AddText(page, L"a", 210, 150, 170, 2);
    AddText(page, L"b", 110, 170, 190, 3);
    const std::wstring before = PageText(page);
    const std::vector<CLayout> cells = FindRuledCells(&page);
    EXPECT_EQ(cells.size(), 6u);
    EXPECT_TRUE(HasCell(cells, 100, 100, 100, 50));
    EXPECT_TRUE(HasCell(cells, 200, 170, 100, 20));
    EXPECT_TRUE(page.m_vecTableGrids.empty());
    EXPECT_EQ(PageText(page), before);
}

TEST(RuledCellsTest, AShadesEdgeIsASideAndAFrameAloneMakesNoCells) {
    // Rows at 100, 130, 160 between 100 and 300; the rule at 200 is drawn in
    // the second row only. In the first row a shade covers 100..200: its
    // edge parts the row as a rule would, as a sheet prints a shaded cell.
    RuledPage page;
    for (float y : {100.0f, 130.0f, 160.0f}) page.m_vecGraphics.push_back(Path({Segment(100, y, 300, y)}));
    page.m_vecGraphics.push_back(Path({Segment(100, 100, 100, 160)}));
    page.m_vecGraphics.push_back(Path({Segment(300, 100, 300, 160)}));
    page.m_vecGraphics.push_back(Path({Segment(200, 130, 200, 160)}));
    AddText(page, L"a", 110, 100, 130, 1);
    AddText(page, L"b", 210, 100, 130, 2);
    AddText(page, L"c", 110, 130, 160, 3);
    AddText(page, L"d", 210, 130, 160, 4);
    const std::vector<CLayout> plain = FindRuledCells(&page);
    EXPECT_TRUE(HasCell(plain, 100, 100, 200, 30));
    page.m_vecGraphics.push_back(FilledRect(100, 100, 100, 30, CColor(204, 204, 255, 255)));
    page.m_lstHoriLines.clear();
    page.m_lstVertLines.clear();
    page.m_bLinesExtracted = false;
    const std::vector<CLayout> shaded = FindRuledCells(&page);
    EXPECT_TRUE(HasCell(shaded, 100, 100, 100, 30));
    EXPECT_TRUE(HasCell(shaded, 200, 100, 100, 30));
    EXPECT_FALSE(HasCell(shaded, 100, 100, 200, 30));

    // Text in a frame with no rules inside: no cells.
    RuledPage framed;
    framed.m_vecGraphics.push_back(StrokedRect(100, 300, 300, 200));
    AddText(framed, L"prose", 110, 310, 330, 1);
    AddText(framed, L"more", 110, 350, 370, 2);
    AddText(framed, L"text", 250, 350, 370, 3);
    EXPECT_TRUE(FindRuledCells(&framed).empty());
}
