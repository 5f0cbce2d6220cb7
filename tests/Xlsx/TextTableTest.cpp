#include "XlsxLib/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "PdfLib/Geometry/LayoutGeometry.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using namespace XlsxGenerator;
using filtertest::Rect;
using filtertest::Word;

namespace {

std::vector<TableGetAttr> PageArea() {
    std::vector<TableGetAttr> areas(1);
    areas[0].m_area = Rect(0, 0, 612, 792);
    return areas;
}

// A page of one flow and one block holding the lines.
std::unique_ptr<CTextPage> Page(std::initializer_list<CTextLine*> lines) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    page->m_layout = Rect(0, 0, 612, 792);
    page->m_lstTexts.push_back(filtertest::Node(CTextBase::emFlow, {filtertest::Node(CTextBase::emBlock, lines)}));
    return page;
}

CTextLine* OneWord(const wchar_t* text, float x, float y, float w, float h = 10) {
    return filtertest::Line({Word(text, x, y, w, h)});
}

// The table rebuilt from the page, kept by store.
CTable* Rebuild(const CTextPage& page, TableStore& store) {
    std::vector<CTable*> tables;
    letsGetTablesFromTableBaseTextLayout(page, PageArea(), tables, store);
    return tables.front();
}

}  // namespace

TEST(TextTableTest, LinesSplitWhereAWordStartsMoreThanEightTenthsOfItsSizeAway) {
    const struct {
        std::vector<float> gaps;  // before words 2, 3, ...
        size_t pieces;
    } cases[] = {{{8}, 1}, {{8.01f}, 2}, {{2, 9}, 2}, {{9, 9}, 3}, {{}, 1}};
    for (const auto& c : cases) {
        float x = 0;
        std::unique_ptr<CTextLine> line(new CTextLine(CTextBase::emLine));
        line->m_lstTextWords.push_back(Word(L"w", x, 100, 20, 10));
        for (float gap : c.gaps) {
            x += 20 + gap;
            line->m_lstTextWords.push_back(Word(L"w", x, 100, 20, 10));
        }
        line->m_layout = Rect(0, 100, x + 20, 10);
        std::vector<std::vector<CSortCell>> lists(1);
        TableStore store;
        sortTextLineBaseRectLayout(line.get(), PageArea(), lists, store);
        ASSERT_EQ(lists[0].size(), c.pieces);
        // An unsplit line is its own piece and no copy is made.
        EXPECT_EQ(store.m_vecTextLines.size(), c.pieces == 1 ? 0u : c.pieces);
        if (c.pieces == 1) EXPECT_EQ(lists[0][0].m_pText, line.get());
    }
}

TEST(TextTableTest, PiecesKeepTheirWordsAndLeaveThemToThePage) {
    std::unique_ptr<CTextLine> line(filtertest::Line({Word(L"a", 0, 100, 10, 10), Word(L"b", 50, 100, 10, 10)}));
    {
        TableStore store;
        std::vector<std::vector<CSortCell>> lists(1);
        sortTextLineBaseRectLayout(line.get(), PageArea(), lists, store);
        ASSERT_EQ(store.m_vecTextLines.size(), 2u);
        EXPECT_EQ(store.m_vecTextLines[1]->m_lstTextWords.front(), line->m_lstTextWords.back());
        EXPECT_FLOAT_EQ(store.m_vecTextLines[1]->m_layout.pos.x, 50);
    }
    // The pieces are gone; the words are still the line's, once.
    EXPECT_EQ(static_cast<CTextWord*>(line->m_lstTextWords.back())->m_text, L"b");
}

TEST(TextTableTest, MoreThanSixtyPercentInsideTheArea) {
    const CLayout piece = Rect(0, 0, 100, 10);
    EXPECT_FALSE(ifExcelRectsIntersect(piece, Rect(40, -100, 1000, 1000)));  // 60 %
    EXPECT_TRUE(ifExcelRectsIntersect(piece, Rect(39, -100, 1000, 1000)));   // 61 %
    EXPECT_FALSE(ifExcelRectsIntersect(piece, Rect(0, 0, 0.5f, 1000)));      // an area under a point wide
    // A word of no width (0 Tz) or no height is in where it stands.
    EXPECT_TRUE(ifExcelRectsIntersect(Rect(0, 0, 0, 10), Rect(-10, -10, 100, 100)));
    EXPECT_TRUE(ifExcelRectsIntersect(Rect(0, 0, 20, 0), Rect(-10, -10, 100, 100)));
    EXPECT_FALSE(ifExcelRectsIntersect(Rect(200, 0, 0, 10), Rect(-10, -10, 100, 100)));
    EXPECT_FALSE(ifExcelRectsIntersect(Rect(0, 200, 20, 0), Rect(-10, -10, 100, 100)));
}

TEST(TextTableTest, RowsAndColumnsByCase) {
    const struct {
        const char* name;
        std::vector<CLayout> pieces;
        size_t rows, columns;
    } cases[] = {
        // The later piece's top is exactly 0.1 of the first's height above its bottom: a row of its own.
        {"row join is strict", {Rect(0, 100, 50, 10), Rect(200, 109, 50, 10)}, 2, 2},
        {"row join just inside", {Rect(0, 100, 50, 10), Rect(200, 108.9f, 50, 10)}, 1, 2},
        // Overlapping pieces one above the other go to separate rows.
        {"stacked pieces", {Rect(0, 100, 50, 10), Rect(10, 105, 50, 10)}, 2, 1},
        {"side by side", {Rect(0, 100, 50, 10), Rect(60, 100, 50, 10)}, 1, 2},
        // Lines 0.1 pt apart that layout left no height keep every word:
        // a piece of no height has a row to itself.
        {"close lines of no height",
         {Rect(0, 100, 0.2f, 0), Rect(0.3f, 100, 0.2f, 0), Rect(0, 100.1f, 0.2f, 0), Rect(0.3f, 100.1f, 0.2f, 0),
          Rect(0, 100.2f, 0.2f, 0.1f), Rect(0.3f, 100.2f, 0.2f, 0.1f)},
         5, 2},
        // A tall piece that starts above the others still joins their row.
        {"tall piece late in the order", {Rect(0, 100, 50, 10), Rect(60, 100, 50, 10), Rect(120, 95, 20, 40)}, 1, 3},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(new CTextPage);
        page->m_layout = Rect(0, 0, 612, 792);
        auto* block = new CTextLine(CTextBase::emBlock);
        for (const CLayout& r : c.pieces) block->m_lstChildren.push_back(OneWord(L"t", r.pos.x, r.pos.y, r.siz.sx, r.siz.sy));
        page->m_lstTexts.push_back(filtertest::Node(CTextBase::emFlow, {block}));
        TableStore store;
        CTable* table = Rebuild(*page, store);
        EXPECT_EQ(table->m_vecGrid.size(), c.rows) << c.name;
        EXPECT_EQ(table->m_vecColPos.size(), c.columns + 1) << c.name;
        EXPECT_EQ(table->m_vecShowCells.size(), c.pieces.size()) << c.name;
    }
}

TEST(TextTableTest, AHeadingJoinsTheFirstReachingColumnWithoutWideningIt) {
    auto page = Page({OneWord(L"Heading", 0, 80, 150), OneWord(L"c1", 0, 100, 30), OneWord(L"c2", 100, 100, 30),
                      OneWord(L"d1", 0, 114, 30), OneWord(L"d2", 100, 114, 30)});
    TableStore store;
    CTable* table = Rebuild(*page, store);
    ASSERT_EQ(table->m_vecGrid.size(), 3u);
    EXPECT_EQ(table->m_vecColPos, (std::vector<float>{0, 30, 130}));
    const CShowCell& heading = *table->m_vecShowCells[table->m_vecGrid[0][0].m_lShowIndex - 1];
    EXPECT_EQ(static_cast<CTextWord*>(heading.m_pText->m_lstTextWords.front())->m_text, L"Heading");
    EXPECT_EQ(table->m_vecGrid[0][1].m_lShowIndex, -1);
    EXPECT_EQ(table->m_vecRowPos, (std::vector<float>{80, 90, 110, 124}));
}

namespace {

struct Placed {
    const wchar_t* text;
    float x, y, w;
};

// The texts of the table's grid, row by row; "" for an empty position.
std::vector<std::vector<std::wstring>> Texts(const CTable& table) {
    std::vector<std::vector<std::wstring>> rows;
    for (const CGridRow& row : table.m_vecGrid) {
        rows.emplace_back();
        for (const CExcelCell& cell : row)
            rows.back().push_back(cell.m_lShowIndex < 1 ? L""
                                                        : filtertest::LineText(
                                                              table.m_vecShowCells[cell.m_lShowIndex - 1]->m_pText));
    }
    return rows;
}

struct InLine {
    const wchar_t* text;
    float x, w;
};

// The texts of the grid rebuilt from lines, each of words at one y.
std::vector<std::vector<std::wstring>> LineGrid(const std::vector<std::pair<float, std::vector<InLine>>>& lines) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    page->m_layout = Rect(0, 0, 612, 792);
    auto* block = new CTextLine(CTextBase::emBlock);
    for (const auto& line : lines) {
        auto* words = new CTextLine(CTextBase::emLine);
        for (const InLine& p : line.second) words->m_lstTextWords.push_back(Word(p.text, p.x, line.first, p.w, 10));
        CombineSubRect(words);
        block->m_lstChildren.push_back(words);
    }
    page->m_lstTexts.push_back(filtertest::Node(CTextBase::emFlow, {block}));
    TableStore store;
    CTable* table = Rebuild(*page, store);
    return Texts(*table);
}

// The grid of words that are a line each.
std::vector<std::vector<std::wstring>> TextGrid(const std::vector<Placed>& words) {
    std::vector<std::pair<float, std::vector<InLine>>> lines;
    for (const Placed& p : words) lines.push_back({p.y, {{p.text, p.x, p.w}}});
    return LineGrid(lines);
}

}  // namespace

// A sheet's cells 60 pt wide from x = 0, printed with 2 pt of padding: the
// header of each column shares it with the values under it, however each is
// aligned in its cell, also where the header stands clear of its values.
TEST(TextTableTest, EachHeaderStandsOverItsOwnValues) {
    using Grid = std::vector<std::vector<std::wstring>>;
    const struct {
        const char* name;
        std::vector<Placed> words;
        Grid grid;
    } cases[] = {
        {"text headers left, numbers right",
         {{L"mpg", 2, 100, 18}, {L"cyl", 62, 100, 14}, {L"disp", 122, 100, 20},
          {L"21", 46, 114, 12}, {L"6", 112, 114, 6}, {L"160", 160, 114, 18},
          {L"22.8", 38, 128, 20}, {L"4", 112, 128, 6}, {L"108", 160, 128, 18}},
         {{L"mpg", L"cyl", L"disp"}, {L"21", L"6", L"160"}, {L"22.8", L"4", L"108"}}},
        {"headers right, text left",
         {{L"Name", 34, 100, 24}, {L"Role", 98, 100, 20}, {L"Town", 154, 100, 24},
          {L"Ada", 2, 114, 16}, {L"poet", 62, 114, 18}, {L"Bath", 122, 114, 20},
          {L"Alan", 2, 128, 20}, {L"coder", 62, 128, 24}, {L"Leeds", 122, 128, 24}},
         {{L"Name", L"Role", L"Town"}, {L"Ada", L"poet", L"Bath"}, {L"Alan", L"coder", L"Leeds"}}},
        {"headers centred, numbers right",
         {{L"Q1", 24, 100, 12}, {L"Q2", 84, 100, 12}, {L"Q3", 144, 100, 12},
          {L"7", 52, 114, 6}, {L"12", 112, 114, 6}, {L"5", 172, 114, 6},
          {L"9", 52, 128, 6}, {L"8", 112, 128, 6}, {L"3", 172, 128, 6}},
         {{L"Q1", L"Q2", L"Q3"}, {L"7", L"12", L"5"}, {L"9", L"8", L"3"}}},
        // Decimals of unequal length aligned on their points.
        {"decimal points aligned",
         {{L"Rate", 2, 100, 20}, {L"Sum", 62, 100, 18},
          {L"1.5", 40, 114, 12}, {L"12.25", 96, 114, 22},
          {L"100.125", 32, 128, 26}, {L"0.5", 100, 128, 12}},
         {{L"Rate", L"Sum"}, {L"1.5", L"12.25"}, {L"100.125", L"0.5"}}},
        // A sheet's last column printed alone on the next page.
        {"one column continued on a page",
         {{L"carb", 2, 100, 20}, {L"4", 52, 114, 6}, {L"1", 52, 128, 6}, {L"2", 52, 142, 6}},
         {{L"carb"}, {L"4"}, {L"1"}, {L"2"}}},
        // Values in every other column, headers over all: each column keeps
        // its header, the one without values too.
        {"a column without values",
         {{L"a", 2, 100, 10}, {L"b", 62, 100, 10}, {L"c", 122, 100, 10},
          {L"1", 52, 114, 6}, {L"3", 172, 114, 6}, {L"5", 52, 128, 6}, {L"6", 172, 128, 6}},
         {{L"a", L"b", L"c"}, {L"1", L"", L"3"}, {L"5", L"", L"6"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(TextGrid(c.words), c.grid) << c.name;
}


// A number set right in its cell and the text set left in the next one
// stand closer than the gap that cuts a line (2 pt at 10 pt). Three rows
// running with that gap at one place make it an edge between columns; a
// number before a word at one place in lines that are not neighbours (prose
// naming versions) keeps its line whole.
TEST(TextTableTest, NumbersMeetingTheNextColumnsTextAreCutWhereTheyMeetRowAfterRow) {
    using Grid = std::vector<std::vector<std::wstring>>;
    EXPECT_EQ(LineGrid({{100, {{L"weight", 2, 30}, {L"feed", 62, 20}}},
                        {114, {{L"179", 42, 18}, {L"horsebean", 62, 45}}},
                        {128, {{L"160", 42, 18}, {L"linseed", 62, 35}}},
                        {142, {{L"136", 42, 18}, {L"soybean", 62, 35}}}}),
              (Grid{{L"weight", L"feed"}, {L"179", L"horsebean"}, {L"160", L"linseed"}, {L"136", L"soybean"}}));
    EXPECT_EQ(LineGrid({{100, {{L"Version", 0, 35}, {L"2.0", 37, 12}, {L"added", 51, 25}}},
                        {114, {{L"plain", 0, 25}, {L"text", 27, 18}}},
                        {128, {{L"Version", 0, 35}, {L"3.0", 37, 12}, {L"added", 51, 25}}},
                        {142, {{L"more", 0, 20}, {L"text", 22, 18}}},
                        {156, {{L"Version", 0, 35}, {L"4.0", 37, 12}, {L"added", 51, 25}}}}),
              (Grid{{L"Version 2.0 added"}, {L"plain text"}, {L"Version 3.0 added"}, {L"more text"},
                    {L"Version 4.0 added"}}));
}

// A label column of "12 - 19 years" and "40 years", and a count column of
// "1862 (29.3%)" and "984 (15.5%)", share a number's end and the next word's
// start row after row, as a number column beside a text column does; but
// "Under 1 year" and "411 (6.5%)" reach over that gap, so it is no column of
// the table and every label and count stays one cell.
TEST(TextTableTest, LabelsAndCountsStayWholeWhereOtherRowsReachOverTheirGap) {
    using Grid = std::vector<std::vector<std::wstring>>;
    EXPECT_EQ(LineGrid({{100, {{L"Under", 0, 25}, {L"1", 28, 5}, {L"year", 36, 20}, {L"1269", 80, 20},
                               {L"(19.9%)", 102, 30}}},
                        {114, {{L"12", 0, 10}, {L"-", 12, 4}, {L"19", 18, 10}, {L"years", 30, 25}, {L"1862", 80, 20},
                               {L"(29.3%)", 102, 30}}},
                        {128, {{L"20", 0, 10}, {L"-", 12, 4}, {L"39", 18, 10}, {L"years", 30, 25}, {L"984", 85, 15},
                               {L"(15.5%)", 102, 30}}},
                        {142, {{L"40", 0, 10}, {L"years", 12, 25}, {L"411", 90, 15}, {L"(6.5%)", 107, 25}}}}),
              (Grid{{L"Under 1 year", L"1269 (19.9%)"}, {L"12 - 19 years", L"1862 (29.3%)"},
                    {L"20 - 39 years", L"984 (15.5%)"}, {L"40 years", L"411 (6.5%)"}}));
}

// A sheet sets a name and a profession left in their cells; a long name
// ends a blank short of the profession's column, yet the profession starts
// where the column's cells start in the rows around it, so it is a cell of
// that column. A header centred over its column starts where no column
// does and stays whole, although its second word starts where the column's
// cells do.
TEST(TextTableTest, AWordStartingWhereTheCellsOfAColumnStartStartsACell) {
    using Grid = std::vector<std::vector<std::wstring>>;
    EXPECT_EQ(LineGrid({{100, {{L"Vera", 2, 20}, {L"Rubin", 25, 25}, {L"scientist", 62, 40}, {L"88", 150, 10}}},
                        {114, {{L"Fidel", 2, 22}, {L"Castro", 27, 30}, {L"politician", 62, 45}, {L"90", 150, 10}}},
                        {128, {{L"Jo", 2, 10}, {L"Cox", 15, 18}, {L"politician", 62, 45}, {L"41", 150, 10}}}}),
              (Grid{{L"Vera Rubin", L"scientist", L"88"}, {L"Fidel Castro", L"politician", L"90"},
                    {L"Jo Cox", L"politician", L"41"}}));
    EXPECT_EQ(LineGrid({{100, {{L"Name", 2, 25}, {L"Available", 40, 40}, {L"in", 83, 10}}},
                        {114, {{L"Vera", 2, 20}, {L"scientist", 83, 40}}},
                        {128, {{L"Jo", 2, 10}, {L"politician", 83, 45}}}}),
              (Grid{{L"Name", L"Available in"}, {L"Vera", L"scientist"}, {L"Jo", L"politician"}}));
}

// A sheet clips each header at its cell's edge, so the headers stand edge
// to edge; each that starts where the clip of the one before ends starts a
// cell of its own.
TEST(TextTableTest, AWordStartingAtTheClipOfTheOneBeforeStartsACell) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    page->m_layout = Rect(0, 0, 612, 792);
    auto* line = new CTextLine(CTextBase::emLine);
    line->m_lstTextWords.push_back(Word(L"Sepal.Len", 2, 100, 38, 10));
    line->m_lstTextWords.push_back(Word(L"Sepal.Wid", 41, 100, 38, 10));
    line->m_lstTextWords.push_back(Word(L"Species", 80, 100, 30, 10));
    for (CTextBase* word : line->m_lstTextWords)
        if (word != line->m_lstTextWords.front()) static_cast<CTextWord*>(word)->m_bClipStart = true;
    CombineSubRect(line);
    page->m_lstTexts.push_back(filtertest::Node(CTextBase::emFlow, {filtertest::Node(CTextBase::emBlock, {line})}));
    TableStore store;
    EXPECT_EQ(Texts(*Rebuild(*page, store)),
              (std::vector<std::vector<std::wstring>>{{L"Sepal.Len", L"Sepal.Wid", L"Species"}}));
}

TEST(TextTableTest, StackingPagesAlignsColumnsAndFillsTheGaps) {
    auto first = Page({OneWord(L"a", 0, 100, 20), OneWord(L"b", 50, 100, 30), OneWord(L"c", 100, 100, 40),
                       OneWord(L"d", 0, 114, 20)});
    auto second = Page({OneWord(L"x", 0, 100, 60), OneWord(L"y", 80, 100, 20)});
    CTextPage empty;
    empty.m_layout = Rect(0, 0, 612, 792);
    TableStore store;
    std::vector<CTable*> tables;
    letsGetTablesFromTableBaseTextLayout(empty, PageArea(), tables, store);
    letsGetTablesFromTableBaseTextLayout(*first, PageArea(), tables, store);
    letsGetTablesFromTableBaseTextLayout(*second, PageArea(), tables, store);
    ASSERT_EQ(tables[1]->m_vecShowCells.size(), 4u);
    CTable out;
    letsCombineTablesToOneTable(tables, out);
    // The empty first page adds no blank row; then 2 rows, a blank row, 1 row.
    ASSERT_EQ(out.m_vecGrid.size(), 4u);
    ASSERT_EQ(out.m_vecRowPos.size(), 4u);
    EXPECT_FLOAT_EQ(out.m_vecRowPos[0], 0);
    EXPECT_FLOAT_EQ(out.m_vecRowPos[3], static_cast<float>(static_cast<float>(static_cast<float>(0 + 8.38) + 8.38) + 8.38));
    for (const CExcelCell& cell : out.m_vecGrid[2]) EXPECT_EQ(cell.m_lShowIndex, -2);
    EXPECT_EQ(out.m_vecGrid[1][1].m_lShowIndex, -1);  // the first page's own empty position
    EXPECT_EQ(out.m_vecGrid[3][2].m_lShowIndex, -2);  // the column the second page lacks
    EXPECT_GT(out.m_vecGrid[3][0].m_lShowIndex, 4);
    EXPECT_EQ(out.m_vecShowCells.size(), 6u);
    EXPECT_EQ(out.m_vecShowCells[4]->m_startNum.m_lRow, 4);
    // Each column index gets its widest width: (20, 60, 60) against (60, 40).
    EXPECT_EQ(out.m_vecColPos, (std::vector<float>{0, 60, 120, 180}));
}

namespace {

// One piece ending at right (numbers and their headers are right-aligned).
CTextLine* Right(const wchar_t* text, float right, float y, float w) { return OneWord(text, right - w, y, w); }

}  // namespace

// Two tables of right-aligned numbers under right-aligned headers, the first
// with an empty-header label column and a row without a label, the second
// with right-aligned labels reaching left of the first one's headers: the
// wide label once chained the first column past the headers, which left
// their numbers. The one header of the second table's one column of
// numbers stands alone in its row.
TEST(TextTableTest, NumbersStayUnderTheirHeadersInLeftToRightOrder) {
    auto page = Page({Right(L"Df", 170, 100, 10), Right(L"Sum Sq", 230, 100, 34),
                      OneWord(L"sex", 80, 112, 14), Right(L"1", 170, 112, 5), Right(L"75.37", 230, 112, 23),
                      Right(L"3", 170, 124, 5), Right(L"2572.15", 230, 124, 33),
                      OneWord(L"Residuals", 80, 136, 41), Right(L"93", 170, 136, 10), Right(L"18682.87", 230, 136, 39),
                      OneWord(L"Coefficients", 72, 160, 55),
                      Right(L"Estimate", 265, 184, 39),
                      Right(L"(Intercept)", 205, 196, 47), Right(L"73.6364", 265, 196, 33),
                      Right(L"sexM:ethnictyHISPANIC", 205, 208, 113), Right(L"10.6780", 265, 208, 33)});
    TableStore store;
    const std::vector<std::vector<std::wstring>> want = {
        {L"", L"Df", L"Sum Sq", L""},
        {L"sex", L"1", L"75.37", L""},
        {L"", L"3", L"2572.15", L""},
        {L"Residuals", L"93", L"18682.87", L""},
        {L"Coefficients", L"", L"", L""},
        {L"", L"", L"", L"Estimate"},
        {L"(Intercept)", L"", L"", L"73.6364"},
        {L"sexM:ethnictyHISPANIC", L"", L"", L"10.6780"},
    };
    EXPECT_EQ(Texts(*Rebuild(*page, store)), want);
}

// A row cut into many pieces is gathered through an index of the pieces'
// extents; a piece that stands on one of them still starts a row of its own.
// A piece without a usable extent (a width that is not a number) makes the
// table take the plain scans, which place every other piece the same way.
TEST(TextTableTest, ManyPiecesInOneRowAndOnePieceStandingOnOne) {
    std::vector<std::vector<std::pair<long, long>>> places;
    for (bool plain : {false, true}) {
        std::vector<std::unique_ptr<CTextLine>> lines;
        std::vector<CSortCell> pieces;
        auto add = [&](float x, float y, float w) {
            lines.emplace_back(OneWord(L"w", x, y, w));
            lines.back()->m_layout = Rect(x, y, w, 10);
            pieces.emplace_back(lines.back().get());
        };
        for (int k = 0; k < 600; ++k) add(1 + 1.5f * k, 100, 1);
        add(1 + 1.5f * 300, 103, 1);  // over piece 300: the next row
        if (plain) add(2000, 400, std::numeric_limits<float>::quiet_NaN());
        CTable table;
        letsGetTableFormTextSort(pieces, table);
        EXPECT_EQ(table.m_vecGrid.size(), plain ? 3u : 2u);
        places.emplace_back(601);
        for (const CSortCell& piece : pieces)
            for (size_t k = 0; k < 601; ++k)
                if (piece.m_pText == lines[k].get()) places.back()[k] = {piece.m_lRow, piece.m_lCol};
    }
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(places[0][600].first, 2);
    EXPECT_EQ(places[0][599], std::make_pair(1L, 600L));
}

// Every word of the page gets its cell: one that runs off the page's edge
// (40 % inside), one drawn without width and one that layout left no height.
TEST(TextTableTest, WordsPartlyOffThePageOrOfNoSizeKeepTheirCells) {
    auto page = Page({OneWord(L"edge", 600, 100, 30), OneWord(L"flat", 72, 130, 0), OneWord(L"thin", 72, 160, 20, 0)});
    TableStore store;
    const CTable* table = Rebuild(*page, store);
    EXPECT_EQ(table->m_vecShowCells.size(), 3u);
    // Wholly off the page, a word has no cell.
    auto off = Page({OneWord(L"gone", 700, 100, 30)});
    EXPECT_TRUE(Rebuild(*off, store)->m_vecShowCells.empty());
}

namespace {

// A diagonal of n one-word labels w0 w1 ..., each 3 pt right of and below
// the one before, as a plot labels its points: each is a row and a column
// of its own.
std::unique_ptr<CTextPage> Diagonal(int n) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    page->m_layout = Rect(0, 0, 612, 792);
    auto* block = new CTextLine(CTextBase::emBlock);
    for (int k = 0; k < n; ++k)
        block->m_lstChildren.push_back(OneWord((L"w" + std::to_wstring(k)).c_str(), 10 + 3.0f * k, 10 + 3.0f * k, 2.5f, 2));
    page->m_lstTexts.push_back(filtertest::Node(CTextBase::emFlow, {block}));
    return page;
}

// The words of a cell's text as a cell writes them: of its child lines, or
// of the node itself.
std::vector<std::wstring> CellWords(const CTextLine* text) {
    std::vector<std::wstring> words;
    std::vector<const CTextLine*> lines;
    if (text->m_lstChildren.empty()) lines.push_back(text);
    for (const CTextBase* child : text->m_lstChildren) lines.push_back(dynamic_cast<const CTextLine*>(child));
    for (const CTextLine* line : lines)
        for (const CTextBase* word : line->m_lstTextWords) words.push_back(static_cast<const CTextWord*>(word)->m_text);
    return words;
}

}  // namespace

// A page of scattered labels makes a grid of thousands of rows and columns
// with a word in few of their crossings: the grid keeps those only.
TEST(TextTableTest, ADiagonalOfLabelsKeepsOnlyItsWordsInTheGrid) {
    auto page = Diagonal(200);
    TableStore store;
    const CTable* table = Rebuild(*page, store);
    ASSERT_EQ(table->m_vecGrid.size(), 200u);
    ASSERT_EQ(table->m_vecColPos.size(), 201u);
    EXPECT_EQ(table->m_lColumnsPerColumn, 1);
    EXPECT_EQ(table->m_lRowsPerRow, 1);
    for (size_t r = 0; r < 200; ++r) {
        const CGridRow& row = table->m_vecGrid[r];
        EXPECT_EQ(row.size(), 200u);
        ASSERT_EQ(row.Cells().size(), 1u) << r;
        EXPECT_EQ(row.Cells()[0].first, r);
        const CExcelCell cell = row[r];
        ASSERT_GE(cell.m_lShowIndex, 1);
        EXPECT_EQ(filtertest::LineText(table->m_vecShowCells[cell.m_lShowIndex - 1]->m_pText), L"w" + std::to_wstring(r));
        EXPECT_EQ(row[(r + 1) % 200].m_lShowIndex, -1);
    }
}

// A grid past a sheet's columns or rows, or past the positions a page's grid
// may take, is merged coarser: so many neighbouring columns (and rows) become
// one, the pieces that come to share a position one text of a line each,
// and every word stays, in reading order.
TEST(TextTableTest, AGridPastItsBoundsIsMergedCoarserKeepingEveryWord) {
    const struct {
        const char* name;
        GridBounds bounds;
        long rows, columns, columnsPer, rowsPer;
        size_t cells;
    } cases[] = {
        {"within", {16384, 1048576, 4L * 1024 * 1024}, 200, 200, 1, 1, 200},
        {"past the columns", {50, 1048576, 4L * 1024 * 1024}, 200, 50, 4, 1, 200},
        {"past the positions", {16384, 1048576, 200 * 20}, 200, 20, 10, 1, 200},
        {"past the columns, not an even share", {60, 1048576, 4L * 1024 * 1024}, 200, 50, 4, 1, 200},
        {"past the rows", {16384, 50, 4L * 1024 * 1024}, 50, 200, 1, 4, 200},
        {"past both", {50, 50, 4L * 1024 * 1024}, 50, 50, 4, 4, 50},
    };
    for (const auto& c : cases) {
        auto page = Diagonal(200);
        TableStore store;
        std::vector<CTable*> tables;
        letsGetTablesFromTableBaseTextLayout(*page, PageArea(), tables, store, c.bounds);
        const CTable& table = *tables.front();
        EXPECT_EQ(table.m_lWholeRows, 200) << c.name;
        EXPECT_EQ(table.m_lWholeColumns, 200) << c.name;
        EXPECT_EQ(table.m_lColumnsPerColumn, c.columnsPer) << c.name;
        EXPECT_EQ(table.m_lRowsPerRow, c.rowsPer) << c.name;
        ASSERT_EQ(static_cast<long>(table.m_vecGrid.size()), c.rows) << c.name;
        ASSERT_EQ(static_cast<long>(table.m_vecColPos.size()), c.columns + 1) << c.name;
        EXPECT_EQ(table.m_vecRowPos.size(), table.m_vecGrid.size() + 1) << c.name;
        // The outer edges stay the page's grid's.
        EXPECT_FLOAT_EQ(table.m_vecColPos.front(), 10) << c.name;
        EXPECT_FLOAT_EQ(table.m_vecColPos.back(), 10 + 3 * 199 + 2.5f) << c.name;
        EXPECT_EQ(table.m_vecShowCells.size(), c.cells) << c.name;
        // Every word once, in reading order, row by row.
        std::vector<std::wstring> words;
        size_t kept = 0;
        for (const CGridRow& row : table.m_vecGrid) {
            EXPECT_EQ(static_cast<long>(row.size()), c.columns) << c.name;
            for (const auto& cell : row.Cells()) {
                ++kept;
                const CShowCell& shown = *table.m_vecShowCells[cell.second.m_lShowIndex - 1];
                EXPECT_EQ(shown.m_startNum.m_lCol, static_cast<long>(cell.first) + 1) << c.name;
                for (const std::wstring& word : CellWords(shown.m_pText)) words.push_back(word);
            }
        }
        EXPECT_EQ(kept, c.cells) << c.name;
        ASSERT_EQ(words.size(), 200u) << c.name;
        for (size_t k = 0; k < words.size(); ++k) EXPECT_EQ(words[k], L"w" + std::to_wstring(k)) << c.name;
    }
}

// Unset positions of a sparse row read as no text before its plain width
// and as fillers after it; a set position reads as set, in any order.
TEST(TextTableTest, AGridRowReadsItsUnsetPositionsByItsPlainWidth) {
    CGridRow row(6, 4);
    row.Set(5, CExcelCell{9, false});
    row.Set(1, CExcelCell{7, false});
    row.Set(3, CExcelCell{8, true});
    row.Set(1, CExcelCell{6, false});  // the later stays
    row.Set(6, CExcelCell{5, false});  // past the row: nothing
    std::vector<long> read;
    for (const CExcelCell& cell : row) read.push_back(cell.m_lShowIndex);
    EXPECT_EQ(read, (std::vector<long>{-1, 6, -1, 8, -2, 9}));
    EXPECT_TRUE(row[3].m_bCovered);
    ASSERT_EQ(row.Cells().size(), 3u);
    EXPECT_EQ(row.Cells()[0].first, 1u);
    EXPECT_EQ(row.Cells()[2].first, 5u);
}

namespace {

CLayout CellBox(float x, float y, float w, float h) { return Rect(x, y, w, h); }

}  // namespace

TEST(TextTableTest, TheLinesOfOneRuledCellAreOneCellAndAGridRowOneRow) {
    // Two ruled rows: a header of three lines in its first cell, one line in
    // the second (set at the cell's foot, as a sheet sets it); then a row of
    // a figure set right against the rule and a word set left after it,
    // closer than a word gap, and a word outside every cell below.
    auto page = Page({OneWord(L"Area", 12, 12, 20), OneWord(L"in", 12, 24, 10), OneWord(L"metres", 12, 36, 30),
                      filtertest::Line({Word(L"Budget", 112, 36, 30, 10)}),
                      filtertest::Line({Word(L"83,859", 66, 62, 32, 10), Word(L"Ports", 101, 62, 24, 10)}),
                      OneWord(L"footnote", 12, 120, 40)});
    page->m_vecRuledCells = {CellBox(10, 10, 90, 40), CellBox(100, 10, 90, 40), CellBox(10, 50, 90, 20),
                             CellBox(100, 50, 90, 20)};
    TableStore store;
    CTable* table = Rebuild(*page, store);
    ASSERT_EQ(table->m_vecGrid.size(), 3u);
    ASSERT_EQ(table->m_vecShowCells.size(), 5u);
    std::vector<std::wstring> texts;
    for (const std::unique_ptr<CShowCell>& cell : table->m_vecShowCells) {
        std::wstring text;
        const std::list<CTextBase*>& children = cell->m_pText->m_lstChildren;
        auto words = [&text](const CTextLine& line) {
            for (const CTextBase* word : line.m_lstTextWords) text += static_cast<const CTextWord*>(word)->m_text + L" ";
        };
        if (children.empty()) words(*cell->m_pText);
        for (const CTextBase* child : children) {
            words(*static_cast<const CTextLine*>(child));
            text += L"| ";
        }
        texts.push_back(std::to_wstring(cell->m_startNum.m_lRow) + L":" + std::to_wstring(cell->m_startNum.m_lCol) +
                        L" " + text + (cell->m_bCellLines ? L"ruled" : L"free"));
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"1:1 Area | in | metres | ruled", L"1:2 Budget ruled",
                                                L"2:1 83,859 ruled", L"2:2 Ports ruled", L"3:1 footnote free"}));
    // The figure stands right in its cell.
    for (const std::unique_ptr<CShowCell>& cell : table->m_vecShowCells)
        if (cell->m_startNum.m_lRow == 2 && cell->m_startNum.m_lCol == 1) EXPECT_EQ(cell->m_iAlign, 2);
}

TEST(TextTableTest, WithoutRuledCellsThePiecesStayAsTheyWere) {
    auto page = Page({OneWord(L"Area", 12, 12, 20), OneWord(L"in", 12, 24, 10)});
    std::vector<CSortCell> pieces;
    for (const CTextBase* flow : page->m_lstTexts)
        for (const CTextBase* block : static_cast<const CTextLine*>(flow)->m_lstChildren)
            for (const CTextBase* line : static_cast<const CTextLine*>(block)->m_lstChildren)
                pieces.emplace_back(static_cast<const CTextLine*>(line));
    TableStore store;
    std::vector<CSortCell> before = pieces;
    JoinRuledCells(pieces, {}, store);
    JoinRuledCells(pieces, {CellBox(300, 300, 50, 50)}, store);
    ASSERT_EQ(pieces.size(), before.size());
    for (size_t k = 0; k < pieces.size(); ++k) EXPECT_EQ(pieces[k].m_pText, before[k].m_pText);
    EXPECT_TRUE(store.m_vecTextLines.empty());
}
