#include <gtest/gtest.h>

#include "PdfLib/Tables/TableFilter.h"
#include "PdfLib/Tables/TableLines.h"
#include "TableTestSupport.h"

using namespace tabletest;
using nsPDFData::CLogicUnitCell;

namespace {

const std::vector<float> kCols{100, 200, 300, 400};
const std::vector<float> kRows{100, 130, 160, 190};

// One word per base cell, named by row and column, painted row by row.
void AddCellWords(CTextPage& page, const std::vector<float>& cols, const std::vector<float>& rows) {
    int seq = 1;
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (size_t c = 0; c + 1 < cols.size(); ++c) {
            std::wstring text = L"r" + std::to_wstring(r + 1) + L"c" + std::to_wstring(c + 1);
            AddText(page, text, cols[c] + 10, rows[r], rows[r + 1], seq++);
        }
}

struct Page : CTextPage {
    Page() { InitPage(*this); }
    ~Page() override { DeleteTableGrids(this); }
};

CLogicTable* OnlyTable(CTextPage& page) {
    if (page.m_vecTableGrids.size() != 1) return nullptr;
    return page.m_vecTableGrids.front()->m_pLogicTable;
}

}  // namespace

TEST(TableFilterTest, RuledThreeByThreeTableTakesTheCellWords) {
    Page page;
    AddRuledGrid(page, kCols, kRows);
    AddCellWords(page, kCols, kRows);
    AddText(page, L"body", 100, 300, 320, 50);
    std::vector<CGraphicsLine*> filled;
    TableFilter(&page, filled);
    CLogicTable* table = OnlyTable(page);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_vecRowPos.size(), 4u);
    EXPECT_EQ(table->m_vecColPos.size(), 4u);
    ASSERT_EQ(table->m_vecCells.size(), 9u);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            CLogicUnitCell* cell = CellAt(table, r, c);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->m_firstRow, r);
            EXPECT_EQ(cell->m_lastCol, c);
            EXPECT_EQ(ContentText(cell->m_pContent), L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c));
            for (int side = 0; side < 4; ++side) {
                EXPECT_DOUBLE_EQ(cell->m_border.m_color[side].a, 255) << r << c << side;
                EXPECT_FLOAT_EQ(cell->m_border.m_width[side], 1);
            }
            EXPECT_DOUBLE_EQ(cell->m_fill.m_color.a, 0);
        }
    // The body text next to the table stays; the cell words left the page.
    EXPECT_EQ(PageText(page), L"body");
    ClearGraphicsLinesForTable(page.m_vecGraphics);
    EXPECT_TRUE(page.m_vecGraphics.empty());
}

TEST(TableFilterTest, MergedCellsDashedColouredBordersAndFilledHeader) {
    Page page;
    const CColor red(255, 0, 0, 255);
    // Header fill painted first.
    CGraphicsLine* header = FilledRect(100, 100, 300, 30, CColor(200, 200, 200, 255), 1);
    page.m_vecGraphics.push_back(header);
    // Outer frame dashed red; row 1 has no line at x = 300 (columns 2 and 3
    // merge), rows 2 and 3 of column 1 have no line between them.
    for (float y : {100.0f, 190.0f}) page.m_vecGraphics.push_back(Path({Segment(100, y, 400, y, 2, red, 1)}, 10));
    for (float x : {100.0f, 400.0f}) page.m_vecGraphics.push_back(Path({Segment(x, 100, x, 190, 2, red, 1)}, 10));
    page.m_vecGraphics.push_back(Path({Segment(100, 130, 400, 130)}, 11));
    page.m_vecGraphics.push_back(Path({Segment(200, 160, 400, 160)}, 11));
    page.m_vecGraphics.push_back(Path({Segment(200, 100, 200, 190)}, 11));
    page.m_vecGraphics.push_back(Path({Segment(300, 130, 300, 190)}, 11));
    AddText(page, L"Name", 110, 100, 130, 1);
    AddText(page, L"Wide", 230, 100, 130, 2);
    // Top-aligned in its merged cell, level with the row it starts in.
    AddText(page, L"Tall", 110, 130, 160, 3);
    AddText(page, L"b", 210, 130, 160, 4);
    AddText(page, L"c", 310, 130, 160, 5);
    AddText(page, L"d", 210, 160, 190, 6);
    AddText(page, L"e", 310, 160, 190, 7);
    std::vector<CGraphicsLine*> filled{header};
    TableFilter(&page, filled);
    CLogicTable* table = OnlyTable(page);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_vecCells.size(), 7u);
    CLogicUnitCell* wide = CellAt(table, 1, 2);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->m_lastCol, 3);
    EXPECT_EQ(ContentText(wide->m_pContent), L"Wide");
    CLogicUnitCell* tall = CellAt(table, 2, 1);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->m_lastRow, 3);
    EXPECT_EQ(ContentText(tall->m_pContent), L"Tall");
    // Frame sides: dashed, red, 2 points; inner sides solid black.
    CLogicUnitCell* name = CellAt(table, 1, 1);
    EXPECT_EQ(name->m_border.m_style[0], 1);
    EXPECT_DOUBLE_EQ(name->m_border.m_color[0].r, 255);
    EXPECT_FLOAT_EQ(name->m_border.m_width[2], 2);
    EXPECT_EQ(name->m_border.m_style[1], 0);
    // The header row takes the fill; the rectangle is absorbed.
    EXPECT_DOUBLE_EQ(name->m_fill.m_color.a, 255);
    EXPECT_DOUBLE_EQ(name->m_fill.m_color.r, 200);
    EXPECT_DOUBLE_EQ(wide->m_fill.m_color.a, 255);
    EXPECT_DOUBLE_EQ(tall->m_fill.m_color.a, 0);
    EXPECT_TRUE(header->m_bAbsorbed);
    EXPECT_EQ(PageText(page), L"");
}

TEST(TableFilterTest, TableDrawnAsThinFilledBars) {
    Page page;
    const CColor blue(0, 0, 255, 255);
    std::vector<CGraphicsLine*> filled;
    for (float y : kRows) {
        page.m_vecGraphics.push_back(FilledRect(100, y, 300, 0.5f, blue, 3));
        filled.push_back(page.m_vecGraphics.back());
    }
    for (float x : kCols) {
        page.m_vecGraphics.push_back(FilledRect(x, 100, 0.5f, 90, blue, 3));
        filled.push_back(page.m_vecGraphics.back());
    }
    AddCellWords(page, kCols, kRows);
    TableFilter(&page, filled);
    CLogicTable* table = OnlyTable(page);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_vecCells.size(), 9u);
    CLogicUnitCell* cell = CellAt(table, 2, 2);
    EXPECT_EQ(ContentText(cell->m_pContent), L"r2c2");
    EXPECT_DOUBLE_EQ(cell->m_border.m_color[0].b, 255);
    EXPECT_DOUBLE_EQ(cell->m_border.m_color[0].a, 255);
    EXPECT_FLOAT_EQ(cell->m_border.m_width[3], 0.5f);
    EXPECT_DOUBLE_EQ(cell->m_fill.m_color.a, 0);
    ClearGraphicsLinesForTable(page.m_vecGraphics);
    EXPECT_TRUE(page.m_vecGraphics.empty());
}

TEST(TableFilterTest, CellsDrawnAsAnticlockwiseRectangles) {
    Page page;
    for (size_t r = 0; r + 1 < kRows.size(); ++r)
        for (size_t c = 0; c + 1 < kCols.size(); ++c)
            page.m_vecGraphics.push_back(
                StrokedRect(kCols[c], kRows[r], kCols[c + 1] - kCols[c], kRows[r + 1] - kRows[r], true));
    AddCellWords(page, kCols, kRows);
    std::vector<CGraphicsLine*> filled;
    TableFilter(&page, filled);
    CLogicTable* table = OnlyTable(page);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_vecCells.size(), 9u);
    EXPECT_EQ(ContentText(CellAt(table, 3, 3)->m_pContent), L"r3c3");
    ClearGraphicsLinesForTable(page.m_vecGraphics);
    EXPECT_TRUE(page.m_vecGraphics.empty());
}

TEST(TableFilterTest, TwoTablesOnOnePageComeTopFirst) {
    Page page;
    const std::vector<float> rows2{400, 430, 460, 490};
    AddRuledGrid(page, kCols, rows2);
    AddRuledGrid(page, kCols, kRows);
    AddCellWords(page, kCols, rows2);
    AddCellWords(page, kCols, kRows);
    std::vector<CGraphicsLine*> filled;
    TableFilter(&page, filled);
    ASSERT_EQ(page.m_vecTableGrids.size(), 2u);
    EXPECT_FLOAT_EQ(page.m_vecTableGrids[0]->m_pLogicTable->m_vecRowPos.front(), 100);
    EXPECT_FLOAT_EQ(page.m_vecTableGrids[1]->m_pLogicTable->m_vecRowPos.front(), 400);
    EXPECT_EQ(PageText(page), L"");
}

TEST(TableFilterTest, NoTableWithoutLinesTextOrBothDirections) {
    {
        // Underlines only: horizontal lines and no vertical one.
        Page page;
        page.m_vecGraphics.push_back(Path({Segment(100, 112, 160, 112)}));
        page.m_vecGraphics.push_back(Path({Segment(100, 132, 160, 132)}));
        AddText(page, L"under", 100, 100, 120, 1);
        std::vector<CGraphicsLine*> filled;
        TableFilter(&page, filled);
        EXPECT_TRUE(page.m_vecTableGrids.empty());
        EXPECT_EQ(PageText(page), L"under");
    }
    {
        // A ruled area without text keeps its lines.
        Page page;
        AddRuledGrid(page, kCols, kRows);
        std::vector<CGraphicsLine*> filled;
        TableFilter(&page, filled);
        EXPECT_TRUE(page.m_vecTableGrids.empty());
        ClearGraphicsLinesForTable(page.m_vecGraphics);
        EXPECT_EQ(page.m_vecGraphics.size(), 8u);
    }
    {
        Page page;
        AddCellWords(page, kCols, kRows);
        std::vector<CGraphicsLine*> filled;
        TableFilter(&page, filled);
        EXPECT_TRUE(page.m_vecTableGrids.empty());
    }
}

TEST(TableFilterTest, TreeTakingTheTableLeavesOneOwner) {
    Page page;
    AddRuledGrid(page, kCols, kRows);
    AddCellWords(page, kCols, kRows);
    std::vector<CGraphicsLine*> filled;
    TableFilter(&page, filled);
    ASSERT_EQ(page.m_vecTableGrids.size(), 1u);
    // The text tree takes the table and the grid lets go of it.
    CGrid* grid = page.m_vecTableGrids.front();
    auto* block = new CTextLine(nsPDFData::CTextBase::emBlock);
    block->m_lstChildren.push_back(grid->m_pLogicTable);
    grid->m_pLogicTable = nullptr;
    auto* flow = new CTextLine(nsPDFData::CTextBase::emFlow);
    flow->m_lstChildren.push_back(block);
    page.m_lstTexts.push_back(flow);
    DeleteTableGrids(&page);
    EXPECT_TRUE(page.m_vecTableGrids.empty());
}  // the page deletes the table (and the cell words) once; ASan checks

namespace {

// The user's grid as the preview leaves it: its own lines and the page
// lines it recorded, taken from an identical page.
CGrid* UserGridFor(const CLayout& area, void (*draw)(CTextPage&)) {
    Page preview;
    draw(preview);
    std::list<CLineObject*> hori, vert;
    std::list<nsPDFData::CImage*> images;
    PreProcessLines(preview.m_vecGraphics, hori, vert, images);
    auto* grid = new CGrid();
    grid->m_layout = area;
    GetTableAreaLines(grid, hori, vert);
    // The recorded lines die with the preview page; keep copies of their
    // rectangles, which is all the conversion compares.
    std::list<CLineObject*> keepH, keepV;
    for (CLineObject* l : grid->m_lstRealHoriLines) keepH.push_back(new CLineObject(l));
    for (CLineObject* l : grid->m_lstRealVertLines) keepV.push_back(new CLineObject(l));
    grid->m_lstRealHoriLines = keepH;
    grid->m_lstRealVertLines = keepV;
    return grid;
}

void FreeUserGrid(CGrid* grid) {
    for (CLineObject* l : grid->m_lstRealHoriLines) delete l;
    for (CLineObject* l : grid->m_lstRealVertLines) delete l;
    grid->m_lstRealHoriLines.clear();
    grid->m_lstRealVertLines.clear();
    delete grid;
}

void DrawWideFrame(CTextPage& page) {
    page.m_vecGraphics.push_back(StrokedRect(50, 100, 400, 90, true));
    page.m_vecGraphics.push_back(Path({Segment(50, 145, 450, 145)}));
}

}  // namespace

TEST(TableFilterTest, UserGridCutsLongPageLinesAtItsSides) {
    const CLayout area = Rect(100, 100, 300, 91);
    CGrid* user = UserGridFor(area, DrawWideFrame);
    Page page;
    DrawWideFrame(page);
    AddText(page, L"top", 150, 100, 145, 1);
    AddText(page, L"bottom", 150, 145, 190, 2);
    std::vector<CGrid*> grids{user};
    std::vector<CGraphicsLine*> filled;
    TableFilterCustomized(&page, filled, grids, 0);
    CLogicTable* table = OnlyTable(page);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_vecRowPos.size(), 3u);
    EXPECT_EQ(table->m_vecColPos.size(), 2u);
    EXPECT_EQ(ContentText(CellAt(table, 1, 1)->m_pContent), L"top");
    EXPECT_EQ(ContentText(CellAt(table, 2, 1)->m_pContent), L"bottom");
    ClearGraphicsLinesForTable(page.m_vecGraphics);
    // Left of the grid and right of it, each horizontal line keeps a piece;
    // the frame's vertical sides lie outside the grid and stay whole.
    float inside = 0;
    int pieces = 0;
    for (CGraphicsLine* g : page.m_vecGraphics)
        for (CLineObject* s : g->m_vecLines) {
            if (s->m_ptStart.y != s->m_ptEnd.y) continue;
            ++pieces;
            float lo = std::min(s->m_ptStart.x, s->m_ptEnd.x), hi = std::max(s->m_ptStart.x, s->m_ptEnd.x);
            inside += std::max(0.0f, std::min(hi, 400.0f) - std::max(lo, 100.0f));
        }
    EXPECT_EQ(pieces, 6);
    EXPECT_FLOAT_EQ(inside, 0);
    FreeUserGrid(user);
}

TEST(TableFilterTest, UserGridWithLinesButNoTextGivesEmptyCells) {
    CGrid user;
    user.m_layout = Rect(100, 100, 200, 60);
    std::list<CLineObject*> none;
    GetTableAreaLines(&user, none, none);
    Page page;
    std::vector<CGrid*> grids{&user};
    std::vector<CGraphicsLine*> filled;
    TableFilterCustomized(&page, filled, grids, 0);
    CLogicTable* table = OnlyTable(page);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_vecCells.size(), 1u);
    EXPECT_EQ(table->m_vecCells[0]->m_pContent, nullptr);

    CGrid bare;
    bare.m_layout = Rect(100, 300, 200, 60);
    Page other;
    std::vector<CGrid*> bareGrids{&bare};
    TableFilterCustomized(&other, filled, bareGrids, 0);
    EXPECT_TRUE(other.m_vecTableGrids.empty());
}

TEST(TableFilterTest, RotatesAUserGridOntoThePage) {
    CLayout page = Rect(0, 0, 600, 800);
    int x0, y0, x1, y1;
    TransformRectangle(page, 180, Rect(10.7f, 20.2f, 100, 50), x0, y0, x1, y1);
    EXPECT_EQ(x0, 490);
    EXPECT_EQ(y0, 730);
    EXPECT_EQ(x1 - x0, 100);
    EXPECT_EQ(y1 - y0, 50);
    CGrid grid;
    grid.m_layout = Rect(10, 20, 100, 50);
    TransformTableLayout(page, 90, &grid);
    // (x, y) -> (W - y, x): the corners (10, 20) and (110, 70).
    EXPECT_FLOAT_EQ(grid.m_layout.pos.x, 530);
    EXPECT_FLOAT_EQ(grid.m_layout.pos.y, 10);
    EXPECT_FLOAT_EQ(grid.m_layout.siz.sx, 50);
    EXPECT_FLOAT_EQ(grid.m_layout.siz.sy, 100);
}

namespace {

// The page's own words: a rule drawn in a cell comes back as an underlined
// blank of no-break spaces, which is no word of the page's text.
size_t CountWords(const nsPDFData::CTextBase* node) {
    if (!node) return 0;
    if (node->m_type == nsPDFData::CTextBase::emWord) {
        auto* word = static_cast<const CTextWord*>(node);
        const bool blank = !word->m_text.empty() && word->m_text.find_first_not_of(L'\u00A0') == std::wstring::npos;
        if (blank) EXPECT_TRUE(word->m_font.m_bUnderline);
        return blank ? 0 : 1;
    }
    auto* line = static_cast<const CTextLine*>(node);
    size_t n = 0;
    for (auto* w : line->m_lstTextWords) n += CountWords(w);
    for (auto* c : line->m_lstChildren) n += CountWords(c);
    return n;
}

// A small deterministic generator, so that every run builds the same pages.
struct Random {
    unsigned state;
    explicit Random(unsigned seed) : state(seed * 2654435761u + 1) {}
    unsigned Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Between(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 10001) / 10000.0f; }
};

}  // namespace

TEST(TableFilterTest, NoWordIsLostOnJumbledPages) {
    size_t tablesMade = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        Random rnd(seed);
        Page page;
        // Near-grid lines drawn either way, some too short, some bars.
        const int lines = 4 + static_cast<int>(rnd.Next() % 16);
        for (int i = 0; i < lines; ++i) {
            float a = rnd.Between(50, 400), b = rnd.Between(50, 400), c = rnd.Between(80, 300);
            switch (rnd.Next() % 5) {
                case 0:
                    page.m_vecGraphics.push_back(Path({Segment(a, c, b, c, rnd.Between(0.1f, 3))}, i));
                    break;
                case 1:
                    page.m_vecGraphics.push_back(Path({Segment(c, a, c, b, rnd.Between(0.1f, 3))}, i));
                    break;
                case 2:
                    page.m_vecGraphics.push_back(
                        StrokedRect(a, c, rnd.Between(5, 200), rnd.Between(5, 100), rnd.Next() % 2 == 0));
                    break;
                case 3:
                    page.m_vecGraphics.push_back(
                        FilledRect(a, c, rnd.Between(5, 200), rnd.Between(0.2f, 4), CColor(10, 20, 30, 255), i));
                    break;
                default:
                    page.m_vecGraphics.push_back(
                        FilledRect(a, c, rnd.Between(1, 4), rnd.Between(5, 200), CColor(200, 200, 200, 255), i));
                    break;
            }
        }
        const int words = 1 + static_cast<int>(rnd.Next() % 30);
        for (int i = 0; i < words; ++i) {
            float x = rnd.Between(40, 420), y = rnd.Between(60, 420);
            if (rnd.Next() % 3 == 0)
                page.m_lstTexts.push_back(Flow({Word(L"a", x, y, rnd.Between(3, 80), rnd.Between(4, 14), i),
                                                Word(L"b", x + 40, y, rnd.Between(3, 30), 10, i + 100)}));
            else
                page.m_lstTexts.push_back(Flow({Word(L"w", x, y, rnd.Between(3, 80), rnd.Between(4, 14), i)}));
        }
        size_t before = 0;
        for (auto* f : page.m_lstTexts) before += CountWords(f);
        std::vector<CGraphicsLine*> filled;
        for (CGraphicsLine* g : page.m_vecGraphics)
            if (g->m_bFilled) filled.push_back(g);
        TableFilter(&page, filled);
        size_t after = 0;
        for (auto* f : page.m_lstTexts) after += CountWords(f);
        for (CGrid* grid : page.m_vecTableGrids)
            for (CLogicUnitCell* cell : grid->m_pLogicTable->m_vecCells) after += CountWords(cell->m_pContent);
        EXPECT_EQ(after, before) << "seed " << seed;
        tablesMade += page.m_vecTableGrids.size();
        ClearGraphicsLinesForTable(page.m_vecGraphics);
    }
    // The pages are jumbled, not empty of tables.
    EXPECT_GT(tablesMade, 10u);
}

TEST(TableFilterTest, NoWordIsLostInUserGridsOnJumbledPages) {
    size_t tablesMade = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        Random rnd(seed);
        Page page;
        const int lines = 2 + static_cast<int>(rnd.Next() % 10);
        for (int i = 0; i < lines; ++i) {
            float a = rnd.Between(0, 500), b = rnd.Between(0, 500), c = rnd.Between(50, 400);
            if (rnd.Next() % 2)
                page.m_vecGraphics.push_back(Path({Segment(a, c, b, c)}, i));
            else
                page.m_vecGraphics.push_back(Path({Segment(c, a, c, b)}, i));
        }
        const int words = 1 + static_cast<int>(rnd.Next() % 20);
        for (int i = 0; i < words; ++i)
            page.m_lstTexts.push_back(
                Flow({Word(L"w", rnd.Between(40, 420), rnd.Between(40, 420), rnd.Between(3, 60), 10, i)}));
        size_t before = 0;
        for (auto* f : page.m_lstTexts) before += CountWords(f);
        // Grids as the preview leaves them: frame lines, copies of the page
        // lines inside and the recorded page lines (here the page's own).
        std::list<CLineObject*> hori, vert;
        std::list<nsPDFData::CImage*> images;
        PreProcessLines(page.m_vecGraphics, hori, vert, images);
        std::vector<std::unique_ptr<CGrid>> owned;
        std::vector<CGrid*> grids;
        for (int g = 0; g < 2; ++g) {
            owned.emplace_back(new CGrid());
            owned.back()->m_layout =
                Rect(rnd.Between(30, 300), rnd.Between(30, 300), rnd.Between(20, 250), rnd.Between(20, 250));
            GetTableAreaLines(owned.back().get(), hori, vert);
            grids.push_back(owned.back().get());
        }
        std::vector<CGraphicsLine*> filled;
        TableFilterCustomized(&page, filled, grids, 0);
        size_t after = 0;
        for (auto* f : page.m_lstTexts) after += CountWords(f);
        for (CGrid* grid : page.m_vecTableGrids)
            for (CLogicUnitCell* cell : grid->m_pLogicTable->m_vecCells) after += CountWords(cell->m_pContent);
        EXPECT_EQ(after, before) << "seed " << seed;
        tablesMade += page.m_vecTableGrids.size();
        // The user's grids keep no table and record lines that this page
        // trims now: they are not read again.
        for (CGrid* grid : grids) {
            EXPECT_EQ(grid->m_pLogicTable, nullptr);
            grid->m_lstRealHoriLines.clear();
            grid->m_lstRealVertLines.clear();
        }
        ClearGraphicsLinesForTable(page.m_vecGraphics);
    }
    EXPECT_GT(tablesMade, 100u);
}

// The words of the cell's content, in order, each with the line it is on.
static std::vector<const CTextWord*> CellWords(const nsPDFData::CTextBase* node) {
    std::vector<const CTextWord*> out;
    if (!node) return out;
    if (node->m_type == CTextBase::emWord) {
        out.push_back(static_cast<const CTextWord*>(node));
        return out;
    }
    auto* line = static_cast<const CTextLine*>(node);
    for (const CTextBase* w : line->m_lstTextWords)
        for (const CTextWord* x : CellWords(w)) out.push_back(x);
    for (const CTextBase* c : line->m_lstChildren)
        for (const CTextWord* x : CellWords(c)) out.push_back(x);
    return out;
}

// A form's blank to sign on, drawn as a thin bar (filled, as Word draws it,
// or stroked) after its label inside a cell, meets no rule of the grid: it
// splits no row and leaves no empty graphic behind, and the cell carries it
// as an underlined blank of its length after the label.
TEST(TableFilterTest, BarToSignOnStaysInItsCellAsAnUnderlinedBlank) {
    for (bool filledBar : {true, false}) {
        Page page;
        AddRuledGrid(page, {100, 200, 400}, {100, 130, 220});
        AddText(page, L"Name", 110, 100, 130, 1);
        AddText(page, L"Notes", 110, 180, 200, 2);
        page.m_lstTexts.push_back(Flow({Word(L"Sign:", 250, 185, 40, 10, 3)}));
        const CColor blue(0, 0, 200, 255);
        if (filledBar)
            page.m_vecGraphics.push_back(FilledRect(291, 195.5f, 63, 1, blue, 9));
        else
            page.m_vecGraphics.push_back(Path({Segment(291, 196, 354, 196, 1, blue)}, 9));
        std::vector<CGraphicsLine*> filled;
        TableFilter(&page, filled);
        CLogicTable* table = OnlyTable(page);
        ASSERT_NE(table, nullptr) << filledBar;
        EXPECT_EQ(table->m_vecRowPos.size(), 3u) << filledBar;
        CLogicUnitCell* cell = CellAt(table, 2, 2);
        ASSERT_NE(cell, nullptr);
        std::vector<const CTextWord*> words = CellWords(cell->m_pContent);
        ASSERT_EQ(words.size(), 2u) << filledBar;
        EXPECT_EQ(words[0]->m_text, L"Sign:");
        const CTextWord* blank = words[1];
        EXPECT_FALSE(blank->m_text.empty());
        EXPECT_EQ(blank->m_text.find_first_not_of(L'\u00A0'), std::wstring::npos);
        EXPECT_TRUE(blank->m_font.m_bUnderline);
        EXPECT_EQ(blank->m_font.m_underlineColor.b, 200);
        EXPECT_NEAR(blank->m_layout.pos.x, 291, 0.5);
        EXPECT_NEAR(blank->m_layout.siz.sx, 63, 1.5);
        EXPECT_NEAR(blank->m_layout.pos.y, 185, 0.01);
        ClearGraphicsLinesForTable(page.m_vecGraphics);
        for (const CGraphicsLine* g : page.m_vecGraphics) EXPECT_GT(g->m_layout.siz.sy, 2) << filledBar;
    }
}

// A bar that runs from one rule of the grid to the next is a rule of the
// grid, however thin: it parts the rows.
TEST(TableFilterTest, BarBetweenTwoRulesIsARowRule) {
    Page page;
    AddRuledGrid(page, {100, 200, 400}, {100, 130, 220});
    page.m_vecGraphics.push_back(FilledRect(100, 175, 300, 1, CColor(0, 0, 0, 255), 9));
    AddText(page, L"Name", 110, 100, 130, 1);
    AddText(page, L"Top", 110, 130, 175, 2);
    AddText(page, L"Foot", 110, 176, 220, 3);
    std::vector<CGraphicsLine*> filled;
    TableFilter(&page, filled);
    CLogicTable* table = OnlyTable(page);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_vecRowPos.size(), 4u);
}

// Rows found from the gaps of a table that rules only a few: a form's tall
// row keeps its label (one column) and its lines (another) together, and
// the lines of a paragraph that wraps in its cell stay that cell's lines;
// text under text of its own column that is no run-on starts a row.
TEST(TableFilterTest, TallFormRowKeepsItsLabelAndWrappedLines) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> lines;  // x, top, width of each word
        size_t rowPositions;
    };
    const std::vector<Case> cases = {
        // Label in the label column, lines lower down in the content column.
        {"label beside lines", {{110, 150, 40}, {210, 240, 60}}, 3},
        // Three lines that fill the content column to its rule, at a
        // paragraph's leading: one cell.
        {"wrapped paragraph", {{110, 140, 40, 210, 140, 185}, {210, 152, 183}, {210, 164, 90}}, 3},
        // Short lines in one column, far enough apart: rows of their own.
        {"short entries", {{110, 140, 40, 210, 140, 40}, {110, 180, 40, 210, 180, 40}}, 4},
    };
    for (const Case& c : cases) {
        Page page;
        AddRuledGrid(page, {100, 200, 400}, {100, 130, 300});
        AddText(page, L"Head", 110, 100, 130, 1);
        int seq = 2;
        // One object per word, as a printer driver places the words of a
        // justified line.
        for (const std::vector<float>& f : c.lines)
            for (size_t i = 0; i + 2 < f.size(); i += 3)
                page.m_lstTexts.push_back(Flow({Word(L"text", f[i], f[i + 1], f[i + 2], 10, seq++)}));
        std::vector<CGraphicsLine*> filled;
        TableFilter(&page, filled);
        CLogicTable* table = OnlyTable(page);
        ASSERT_NE(table, nullptr) << c.name;
        EXPECT_EQ(table->m_vecRowPos.size(), c.rowPositions) << c.name;
    }
}
