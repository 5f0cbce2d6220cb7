// Table building on pages read from the fixture PDFs, through the engine and
// the layout stages of Word output, as a conversion reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "Common/CommonFunction.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/MuInterface.h"

using namespace nsPDFData;

namespace {

std::string Fixture(const std::string& name) { return std::string(FOLVANE_FIXTURES_DIR) + "/tables/" + name; }

// Half an em per character and 1.2 em high: no installed font changes the
// result.
bool Measure(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width, float& height) {
    // Ten characters at size 12 measure 60 wide and 14.4 high. The font name and the two flags are
    // ignored, so text in different faces takes the same room.
    width = 0.5f * size * static_cast<float>(text.size());
    height = 1.2f * size;
    return true;
}

// Walks the tree depth first and appends to out, with one space between words. A line's own words
// come before those of its children, so calling it again with the same string carries the text on.
void Words(const CTextBase* node, std::wstring& out) {
    if (!node) return;
    if (node->m_type == CTextBase::emWord) {
        if (!out.empty()) out += L" ";
        out += static_cast<const CTextWord*>(node)->m_text;
        return;
    }
    const auto* line = dynamic_cast<const CTextLine*>(node);
    // Stopping at a table keeps cell text out of the page text, although the table hangs in the
    // same tree. Describe still gets cell text because it starts from the cell's content, below
    // the table node.
    if (!line || node->m_type == CTextBase::emTable) return;
    for (const CTextBase* w : line->m_lstTextWords) Words(w, out);
    for (const CTextBase* c : line->m_lstChildren) Words(c, out);
}

// Collects tables in tree order and does not look inside one, so a table nested in a cell would
// not be listed by itself.
void Tables(const CTextBase* node, std::vector<const CLogicTable*>& out) {
    if (!node) return;
    if (node->m_type == CTextBase::emTable) {
        out.push_back(static_cast<const CLogicTable*>(node));
        return;
    }
    const auto* line = dynamic_cast<const CTextLine*>(node);
    if (!line) return;
    for (const CTextBase* c : line->m_lstChildren) Tables(c, out);
}

// The tables in the form of the fixture's expectation file: per table, per
// row, the cells that start in it, left to right, as [text, columns, rows].
std::string Describe(const std::vector<const CLogicTable*>& tables) {
    std::ostringstream s;
    s << "[";
    for (size_t t = 0; t < tables.size(); ++t) {
        const CLogicTable* table = tables[t];
        s << (t ? ", " : "") << "[";
        // Row positions are the boundaries, so four of them make three rows. With none the count
        // is -1 and the loop below does not run.
        const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
        for (int r = 1; r <= rows; ++r) {
            s << (r > 1 ? ", " : "") << "[";
            bool first = true;
            for (const CLogicUnitCell* cell : table->m_vecCells) {
                // A cell merged over rows 2 and 3 is listed once, under row 2, with a row count of
                // 2. Cells within a row keep their order in m_vecCells, as nothing sorts them
                // here.
                if (cell->m_firstRow != r) continue;
                std::wstring text;
                Words(cell->m_pContent, text);
                // First and last are both inclusive, hence the + 1: a cell from column 2 to column
                // 3 spans 2. A cell with null content is written with empty text.
                s << (first ? "" : ", ") << "[\"" << WideToUtf8(text) << "\", "
                  << cell->m_lastCol - cell->m_firstCol + 1 << ", " << cell->m_lastRow - cell->m_firstRow + 1 << "]";
                first = false;
            }
            s << "]";
        }
        s << "]";
    }
    s << "]";
    return s.str();
}

std::string Expected(const std::string& name) {
    // A file that can't be opened gives an empty string, which matches no description, since
    // Describe writes at least "[]".
    std::ifstream in(Fixture(name + ".tables.json"));
    // The extra parentheses round the first argument stop this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The table pointers are borrowed: nothing here deletes them, and each test is done with them
// before its next call to Open or Page.
struct Read {
    std::vector<const CLogicTable*> tables;
    std::wstring pageText;
    size_t graphics = 0;
};

class TableFixturesTest : public testing::Test {
protected:
    // Each call starts a fresh engine, so a test can go through several fixtures in a loop. The
    // measuring function, output type and layout options are set before the document is opened.
    void Open(const std::string& name) {
        m_engine.reset(new CMuInterface());
        m_engine->SetGetStringWidthFunc(Measure);
        m_engine->setType(ftDocx, woFlow);
        m_engine->setLayoutOptions(LayoutOptionsOf(ftDocx, woFlow, false));
        ASSERT_GT(m_engine->Open(Utf8ToWide(Fixture(name + ".pdf")), "", ""), 0) << name;
    }
    Read Page(int number) {
        Read result;
        CTextPage* page = m_engine->Read(number, true);
        if (!page) return result;
        for (const CTextBase* flow : page->m_lstTexts) {
            Tables(flow, result.tables);
            Words(flow, result.pageText);
        }
        // Tables in text boxes come after those of the flows, whatever their place on the page.
        // The words of a box are not added to pageText.
        for (const CTextBox* box : page->m_vecTextBoxes) Tables(box->m_pText, result.tables);
        result.graphics = page->m_vecGraphics.size();
        return result;
    }
    std::unique_ptr<CMuInterface> m_engine;
};

}  // namespace

TEST_F(TableFixturesTest, GraphicsThatDrewTheTablesAreGone) {
    const char* names[] = {"ruled-3x3",  "merged-styled",   "filled-bars", "anticlockwise",
                           "two-tables", "table-with-body", "page-break"};
    for (const char* name : names) {
        Open(name);
        Read read = Page(1);
        // A page that can't be read also reports 0 graphics, so the count below means something
        // only once a table has been found.
        EXPECT_FALSE(read.tables.empty()) << name;
        EXPECT_EQ(read.graphics, 0u) << name;
    }
}

TEST_F(TableFixturesTest, TablesMatchTheirExpectations) {
    const char* names[] = {"ruled-3x3",  "merged-styled",   "filled-bars",    "anticlockwise",
                           "two-tables", "table-with-body", "underlines-only"};
    for (const char* name : names) {
        Open(name);
        Read read = Page(1);
        EXPECT_EQ(Describe(read.tables), Expected(name)) << name;
    }
    Open("page-break");
    Read first = Page(1);
    std::string one = Describe(first.tables);
    Read second = Page(2);
    std::string two = Describe(second.tables);
    // The expectation file covers both pages in one list. Each description loses its outer
    // brackets before joining, so "[A]" and "[B]" become "[A, B]".
    EXPECT_EQ("[" + one.substr(1, one.size() - 2) + ", " + two.substr(1, two.size() - 2) + "]", Expected("page-break"));
}

TEST_F(TableFixturesTest, CellWordsLeaveThePageAndBodyTextStays) {
    Open("table-with-body");
    Read read = Page(1);
    ASSERT_EQ(read.tables.size(), 1u);
    EXPECT_EQ(read.pageText.find(L"Apples"), std::wstring::npos);
    EXPECT_NE(read.pageText.find(L"Invoice"), std::wstring::npos);
    EXPECT_NE(read.pageText.find(L"Thank you"), std::wstring::npos);
}

TEST_F(TableFixturesTest, MergedTableKeepsBordersAndHeaderFill) {
    Open("merged-styled");
    Read read = Page(1);
    ASSERT_EQ(read.tables.size(), 1u);
    const CLogicTable* table = read.tables[0];
    for (const CLogicUnitCell* cell : table->m_vecCells) {
        // The header row is grey; the others have no fill.
        if (cell->m_firstRow == 1) {
            EXPECT_DOUBLE_EQ(cell->m_fill.m_color.a, 255);
            EXPECT_NEAR(cell->m_fill.m_color.r, 204, 1.5);
        } else {
            EXPECT_DOUBLE_EQ(cell->m_fill.m_color.a, 0);
        }
        // Every side has a drawn border: the frame dashed blue 1.5 points,
        // the inner lines solid red 1 point.
        for (int side = 0; side < 4; ++side) EXPECT_DOUBLE_EQ(cell->m_border.m_color[side].a, 255);
        // Side 0 is the left one: in column 1 it lies on the frame, in later columns on an inner
        // line.
        if (cell->m_firstCol == 1) {
            EXPECT_NE(cell->m_border.m_style[0], 0);
            EXPECT_GT(cell->m_border.m_color[0].b, 250);
            EXPECT_FLOAT_EQ(cell->m_border.m_width[0], 1.5f);
        } else {
            EXPECT_EQ(cell->m_border.m_style[0], 0);
            EXPECT_GT(cell->m_border.m_color[0].r, 250);
            EXPECT_FLOAT_EQ(cell->m_border.m_width[0], 1);
        }
    }
}

TEST_F(TableFixturesTest, UnderlinesAloneMakeNoTable) {
    Open("underlines-only");
    Read read = Page(1);
    EXPECT_TRUE(read.tables.empty());
    // The heading must still be found as page text, so its underline has not drawn it into a
    // table.
    EXPECT_NE(read.pageText.find(L"underlined heading"), std::wstring::npos);
}
