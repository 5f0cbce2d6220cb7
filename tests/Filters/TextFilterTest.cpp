#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "tests/Support/PageBuilders.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/TextFilter.h"
#include "PdfLib/Filters/TextLines.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// A grid holding a table, as the table filter leaves it on the page.
void AddTable(CTextPage& page, float top, float bottom, float left, float right) {
    auto* grid = new CGrid();
    grid->m_pLogicTable = new CLogicTable({top, bottom}, {left, right});
    page.m_vecTableGrids.push_back(grid);
}

// One captured flow of one word per call, measured by FakeMeasure.
void AddWord(CTextPage& page, const std::wstring& text, float x, float y, int seq, float size = 10) {
    page.m_lstTexts.push_back(CapturedFlow({MeasuredWord(text, x, y, size, seq)}));
}

CTextPage* NewPage() {
    auto* page = new CTextPage();
    page->m_layout = Rect(0, 0, 612, 792);
    page->m_pGetStringWidth = FakeMeasure;
    return page;
}

}  // namespace

TEST(TextFilterTest, PageOfOnlyATableHoldsItInOneFlow) {
    for (auto filter : {WordFilter, PptFilter, WordFilterOCR, PptFilterOCR}) {
        std::unique_ptr<CTextPage> page(NewPage());
        AddTable(*page, 100, 200, 72, 300);
        filter(page.get());
        EXPECT_TRUE(page->m_vecTableGrids.empty());
        ASSERT_EQ(page->m_lstTexts.size(), 1u);
        CTextLine* block = Child(Flow(*page, 0), 0);
        ASSERT_EQ(block->m_lstChildren.size(), 1u);
        EXPECT_EQ(Child(block, 0)->m_type, CTextBase::emTable);
        EXPECT_EQ(Child(block, 0)->m_seqNum, 65535);
        EXPECT_FLOAT_EQ(Flow(*page, 0)->m_layout.siz.sx, 228);
    }
}

TEST(TextFilterTest, TwoColumnPageKeepsItsColumns) {
    // Painted column by column: the left column's lines 1 to 4, then the
    // right column's 5 to 8.
    std::unique_ptr<CTextPage> page(NewPage());
    for (int i = 0; i < 4; ++i) {
        AddWord(*page, L"leftcolumntext", 72, 100 + 14.0f * i, 1 + i);
        AddWord(*page, L"rightcolumntext", 320, 100 + 14.0f * i, 5 + i);
    }
    WordFilter(page.get());
    ASSERT_EQ(page->m_lstTexts.size(), 1u);
    CTextLine* flow = Flow(*page, 0);
    ASSERT_EQ(flow->m_lstChildren.size(), 2u);
    EXPECT_EQ(Child(flow, 0)->m_lstChildren.size(), 4u);
    EXPECT_EQ(Child(flow, 1)->m_lstChildren.size(), 4u);
    EXPECT_EQ(LineText(Child(Child(flow, 1), 0)), L"rightcolumntext");
}

TEST(TextFilterTest, RowsPaintedRowByRowStayApart) {
    // Two-column rows painted row by row neither overlap nor continue each
    // column: they are not one set of columns. (Other drawing between the
    // pieces keeps them from being joined as one painted line.)
    std::unique_ptr<CTextPage> page(NewPage());
    AddWord(*page, L"a", 72, 100, 1);
    AddWord(*page, L"b", 320, 100, 3);
    AddWord(*page, L"c", 72, 114, 5);
    AddWord(*page, L"d", 320, 114, 7);
    WordFilter(page.get());
    ASSERT_EQ(page->m_lstTexts.size(), 2u);
    // A single row of single-line blocks becomes one line.
    EXPECT_EQ(LineText(Child(Child(Flow(*page, 0), 0), 0)), L"a b");
}

TEST(TextFilterTest, TableOutsideTheFirstColumnBecomesTextBox) {
    for (bool tableRight : {false, true}) {
        std::unique_ptr<CTextPage> page(NewPage());
        float tableLeft = tableRight ? 320 : 72;
        float textLeft = tableRight ? 72 : 400;
        AddWord(*page, L"beside", textLeft, 110, 1);
        AddTable(*page, 100, 160, tableLeft, tableLeft + 60);
        WordFilter(page.get());
        EXPECT_EQ(page->m_vecTextBoxes.size(), tableRight ? 1u : 0u);
        if (tableRight) {
            EXPECT_EQ(page->m_vecTextBoxes[0]->m_pText->m_type, CTextBase::emTable);
            EXPECT_FLOAT_EQ(page->m_vecTextBoxes[0]->m_layout.pos.x, 320);
        }
    }
}

TEST(TextFilterTest, RowWithTableSplitsGroups) {
    std::unique_ptr<CTextPage> page(NewPage());
    AddWord(*page, L"above", 72, 100, 1);
    AddWord(*page, L"above2", 72, 114, 2);
    AddTable(*page, 130, 180, 72, 300);
    AddWord(*page, L"below", 72, 190, 3);
    AddWord(*page, L"below2", 72, 204, 4);
    WordFilter(page.get());
    ASSERT_EQ(page->m_lstTexts.size(), 3u);
    EXPECT_EQ(Child(Flow(*page, 0), 0)->m_lstChildren.size(), 2u);
    EXPECT_EQ(Child(Child(Flow(*page, 1), 0), 0)->m_type, CTextBase::emTable);
    EXPECT_EQ(Child(Flow(*page, 2), 0)->m_lstChildren.size(), 2u);
}

TEST(TextFilterTest, OcrFontPassEvensNeighbouringSizes) {
    std::unique_ptr<CTextPage> page(NewPage());
    int sizes[] = {10, 11, 12, 15, 15};
    float y = 100;
    for (int i = 0; i < 5; ++i) {
        AddWord(*page, L"word", 72, y, i + 1, sizes[i]);
        y += 1.2f * sizes[i] + 2;
    }
    WordFilterOCR(page.get());
    ASSERT_EQ(page->m_lstTexts.size(), 1u);
    CTextLine* block = Child(Flow(*page, 0), 0);
    ASSERT_EQ(block->m_lstChildren.size(), 5u);
    // Within a point of each other: one size, the larger; 12 is no longer
    // within a point of 10, and 15 stands apart.
    float expected[] = {11, 11, 12, 15, 15};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(WordAt(Child(block, i), 0)->m_font.m_size, expected[i]) << i;
}

TEST(TextFilterTest, TableTextGetsOneSizeOnlyOnTheOcrRoad) {
    for (bool ocr : {false, true}) {
        std::unique_ptr<CTextPage> page(NewPage());
        AddTable(*page, 100, 200, 72, 300);
        CLogicTable* table = page->m_vecTableGrids[0]->m_pLogicTable;
        float sizes[] = {9, 9, 10, 11};
        for (int i = 0; i < 4; ++i) {
            auto* cell = new CLogicUnitCell();
            cell->m_pContent = Node(CTextBase::emBlock, {Line({Word(L"c", 80, 110, 5, 10, sizes[i])})});
            table->m_vecCells.push_back(cell);
        }
        if (ocr) {
            WordFilterOCR(page.get());
        } else {
            WordFilter(page.get());
        }
        auto* content = static_cast<CTextLine*>(table->m_vecCells[3]->m_pContent);
        EXPECT_FLOAT_EQ(WordAt(Child(content, 0), 0)->m_font.m_size, ocr ? 9 : 11);
    }
}

TEST(TextFilterTest, DominantFontSize) {
    std::unique_ptr<CTextLine> line(Line({Word(L"a", 0, 0, 1, 1, 10.7f), Word(L"b", 0, 0, 1, 1, 12),
                                          Word(L"c", 0, 0, 1, 1, 10.2f), Word(L"d", 0, 0, 1, 1, 12.9f)}));
    EXPECT_EQ(FindLineMaxFontSize(line.get()), 10);  // 10 and 12 twice each: the smaller
    CTextLine empty(CTextBase::emLine);
    EXPECT_EQ(FindLineMaxFontSize(&empty), 0);
}

TEST(TextFilterTest, SlideGivesEveryTableItsOwnBlock) {
    std::unique_ptr<CTextPage> page(NewPage());
    AddWord(*page, L"before", 72, 100, 1);
    AddTable(*page, 120, 160, 72, 200);
    AddWord(*page, L"after", 72, 170, 2);
    PptFilter(page.get());
    ASSERT_EQ(page->m_lstTexts.size(), 1u);
    CTextLine* flow = Flow(*page, 0);
    ASSERT_EQ(flow->m_lstChildren.size(), 3u);
    EXPECT_EQ(LineText(Child(Child(flow, 0), 0)), L"before");
    EXPECT_EQ(Child(Child(flow, 1), 0)->m_type, CTextBase::emTable);
    EXPECT_EQ(Child(flow, 1)->m_lstChildren.size(), 1u);
    EXPECT_EQ(LineText(Child(Child(flow, 2), 0)), L"after");
}

TEST(TextFilterTest, SlideRowsJoinOnlyWithMatchingGutters) {
    {
        std::unique_ptr<CTextPage> page(NewPage());
        AddWord(*page, L"a", 72, 100, 1);
        AddWord(*page, L"b", 320, 100, 3);
        AddWord(*page, L"c", 72, 114, 5);
        AddWord(*page, L"d", 320, 114, 7);
        PptFilter(page.get());
        ASSERT_EQ(page->m_lstTexts.size(), 1u);
        EXPECT_EQ(Flow(*page, 0)->m_lstChildren.size(), 2u);
    }
    {
        // The middle gutter of the three-column row (330..400) overlaps no
        // gutter of the two-column row below, whose gap is 110..300.
        std::unique_ptr<CTextPage> page(NewPage());
        AddWord(*page, L"aaaaaaaa", 72, 100, 1);                          // 72..112
        AddWord(*page, L"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", 180, 100, 3);  // 180..335
        AddWord(*page, L"cc", 400, 100, 5);
        AddWord(*page, L"d", 72, 114, 7);  // 72..77
        AddWord(*page, std::wstring(68, L'e'), 300, 114, 9);
        PptFilter(page.get());
        EXPECT_EQ(page->m_lstTexts.size(), 2u);
    }
}

TEST(TextFilterTest, WordsPaintedOneAfterTheOtherOnALineJoin) {
    std::unique_ptr<CTextPage> page(NewPage());
    AddWord(*page, L"a", 72, 100, 1);
    AddWord(*page, L"b", 320, 100, 2);
    WordFilter(page.get());
    ASSERT_EQ(page->m_lstTexts.size(), 1u);
    ASSERT_EQ(Flow(*page, 0)->m_lstChildren.size(), 1u);
    EXPECT_EQ(LineText(Child(Child(Flow(*page, 0), 0), 0)), L"a b");
}

namespace {

// The slide row walk as it was before it remembered the block it merged
// into: each join recomputes the whole absorbing row and finds its gutters
// afresh.
void CombinePptLinesAfresh(CTextPage* page) {
    std::list<CTextBase*>& flows = page->m_lstTexts;
    const float pageWidth = page->m_layout.siz.sx;
    for (CTextBase* f : flows) CountWhiteWidth(static_cast<CTextLine*>(f), pageWidth);
    flows.sort(SortByYPos);
    if (flows.size() < 2) return;
    auto a = flows.begin();
    auto b = std::next(a);
    while (b != flows.end()) {
        auto* fa = static_cast<CTextLine*>(*a);
        auto* fb = static_cast<CTextLine*>(*b);
        bool absorbA = fa->m_vecWhiteSpaces.size() >= fb->m_vecWhiteSpaces.size();
        CTextLine* k = absorbA ? fa : fb;
        CTextLine* l = absorbA ? fb : fa;
        bool match = true;
        for (const CLayout* g : k->m_vecWhiteSpaces) {
            int overlaps = 0;
            for (const CLayout* h : l->m_vecWhiteSpaces)
                if (CommonRect(*g, *h).siz.sx > 0) ++overlaps;
            if (overlaps != 1) {
                match = false;
                break;
            }
        }
        if (!match) {
            a = b;
            ++b;
            continue;
        }
        for (auto x = l->m_lstChildren.begin(); x != l->m_lstChildren.end();) {
            auto* block = static_cast<CTextLine*>(*x);
            auto target = std::find_if(k->m_lstChildren.begin(), k->m_lstChildren.end(), [&](CTextBase* kb) {
                return CommonRect(kb->m_layout, block->m_layout).siz.sx > 0;
            });
            x = l->m_lstChildren.erase(x);
            if (target == k->m_lstChildren.end()) {
                k->m_lstChildren.push_back(block);
                continue;
            }
            auto* into = static_cast<CTextLine*>(*target);
            into->m_lstChildren.splice(into->m_lstChildren.end(), block->m_lstChildren);
            delete block;
        }
        delete l;
        if (absorbA) {
            b = flows.erase(b);
        } else {
            flows.erase(a);
            a = b;
            ++b;
        }
        CombineSubRect(k);
        CountWhiteWidth(k, pageWidth);
    }
}

void AddFlow(CTextPage& page, std::initializer_list<CTextLine*> blocks) {
    page.m_lstTexts.push_back(Node(CTextBase::emFlow, blocks));
}

CTextLine* OneLineBlock(const wchar_t* text, float x, float y, float w, float h) {
    return Node(CTextBase::emBlock, {Line({Word(text, x, y, w, h)})});
}

// Pages of rows as the slide walk receives them: words stacked at one point
// with no size and with a height; rows of two columns whose gutters match;
// a row with more gutters after one with fewer, so that the later row
// absorbs the earlier; rows whose blocks overlap the absorbing row's; rows
// at equal tops; a merged block that a later row takes in; a row holding a
// table.
std::vector<void (*)(CTextPage&)> SlidePages() {
    return {
        [](CTextPage& page) {
            for (int i = 0; i < 40; ++i) AddFlow(page, {OneLineBlock(L"w", 0, 0, 0, 0)});
        },
        [](CTextPage& page) {
            for (int i = 0; i < 40; ++i) AddFlow(page, {OneLineBlock(L"w", 72, 100 + (i % 3) * 0.25f, 0, 10)});
        },
        [](CTextPage& page) {
            for (int i = 0; i < 12; ++i)
                AddFlow(page, {OneLineBlock(L"left", 72, 100 + 14 * i, 40, 10), OneLineBlock(L"right", 320, 100 + 14 * i, 40, 10)});
        },
        [](CTextPage& page) {
            // Three columns whose lines grow and shrink, taken in one by one:
            // each column's rectangle grows by the lines it takes.
            for (int i = 0; i < 30; ++i)
                AddFlow(page, {OneLineBlock(L"a", 72 - (i % 4), 100 + 14 * i, 20 + (i * 7) % 50, 10),
                               OneLineBlock(L"b", 250, 100 + 14 * i, 20 + (i * 11) % 60, 10 + i % 2),
                               OneLineBlock(L"c", 420 + (i % 3), 100 + 14 * i, 30, 10)});
        },
        [](CTextPage& page) {
            AddFlow(page, {OneLineBlock(L"one", 72, 100, 300, 10)});
            AddFlow(page, {OneLineBlock(L"l", 72, 114, 40, 10), OneLineBlock(L"r", 320, 114, 40, 10)});
            AddFlow(page, {OneLineBlock(L"l2", 72, 128, 40, 10), OneLineBlock(L"r2", 320, 128, 40, 10)});
            AddFlow(page, {OneLineBlock(L"wide", 60, 142, 400, 10)});
        },
        [](CTextPage& page) {
            for (int i = 0; i < 10; ++i) AddFlow(page, {OneLineBlock(L"w", 72 + i, 100 + 12 * i, 30, 10)});
            for (int i = 0; i < 10; ++i) AddFlow(page, {OneLineBlock(L"v", 72, 300, 0, 10)});
        },
        [](CTextPage& page) {
            // The block the first join merged into is then poured into the
            // first block of a row of more gutters, and deleted.
            AddFlow(page, {OneLineBlock(L"a", 72, 100, 30, 0)});
            AddFlow(page, {OneLineBlock(L"b", 102, 100, 30, 0)});
            AddFlow(page, {OneLineBlock(L"c", 80, 100, 10, 0), OneLineBlock(L"d", 300, 100, 10, 0)});
            AddFlow(page, {OneLineBlock(L"e", 80, 100, 10, 0), OneLineBlock(L"f", 300, 100, 10, 0)});
        },
        [](CTextPage& page) {
            AddFlow(page, {OneLineBlock(L"a", 72, 100, 30, 10)});
            auto* table = new CLogicTable({114, 160}, {72, 300});
            auto* block = new CTextLine(CTextBase::emBlock);
            block->m_lstChildren.push_back(table);
            block->m_layout = table->m_layout;
            AddFlow(page, {block});
            AddFlow(page, {OneLineBlock(L"b", 72, 170, 30, 10)});
            AddFlow(page, {OneLineBlock(L"c", 72, 184, 0, 0)});
        },
    };
}

}  // namespace

TEST(TextFilterTest, SlideRowWalkGivesWhatJoiningAfreshGives) {
    int index = 0;
    for (auto fill : SlidePages()) {
        std::unique_ptr<CTextPage> afresh(NewPage()), walked(NewPage());
        fill(*afresh);
        fill(*walked);
        CombinePptLinesAfresh(afresh.get());
        CombinePptLines(walked.get());
        EXPECT_EQ(PageDump(*walked), PageDump(*afresh)) << "page " << index;
        ++index;
    }
}

// Small text in a page margin (a thumb tab with the page number) becomes a
// text box where it stands, not a column of the flow that Word pads down to
// its place; a narrow column as tall as the text beside it, or small text
// that other text of the page reaches past, stays in the flow.
TEST(TextFilterTest, SmallTextInTheMarginBecomesATextBox) {
    struct {
        const char* name;
        float tabLeft;
        int tabRows;       // rows of the main column with a word beside them
        bool wideLine;     // a later line running out to the page's edge
        bool box;
    } cases[] = {
        {"thumb tab at the right edge", 560, 1, false, true},
        {"note in the left margin", 20, 1, false, true},
        {"numbers beside every row", 560, 10, false, false},
        {"other text reaches past it", 560, 1, true, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(NewPage());
        int seq = 1;
        for (int i = 0; i < 10; ++i) AddWord(*page, L"maincolumnlinetextofthepage", 72, 100 + 14.0f * i, seq++);
        for (int i = 0; i < c.tabRows; ++i) {
            AddWord(*page, L"111", c.tabLeft, 100 + 14.0f * (c.tabRows == 1 ? 5 : i), seq++);
        }
        if (c.wideLine) AddWord(*page, L"alinethatrunsoutalmosttotheedgeofthepageandbeyondtherightmarginnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 40, 400, seq++);
        WordFilter(page.get());
        CTextLine* flow = Flow(*page, 0);
        ASSERT_NE(flow, nullptr) << c.name;
        EXPECT_EQ(flow->m_lstChildren.size(), c.box ? 1u : 2u) << c.name;
        ASSERT_EQ(page->m_vecTextBoxes.size(), c.box ? 1u : 0u) << c.name;
        if (c.box) {
            CTextBox* box = page->m_vecTextBoxes[0];
            EXPECT_EQ(LineText(static_cast<CTextLine*>(box->m_pText)), L"111") << c.name;
            EXPECT_FLOAT_EQ(box->m_layout.pos.x, c.tabLeft) << c.name;
            EXPECT_EQ(Child(flow, 0)->m_lstChildren.size(), 10u) << c.name;
        }
    }
}
