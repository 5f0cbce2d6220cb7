/*
 * Builds pages in memory, runs them through CCsvWriter and compares the CSV text exactly. A job
 * hands over its pages one by one with WritePageForCsv and then calls WriteCsvFile once, whose
 * result tells whether the files were written. Some tests skip the files and call the functions
 * for a table, a cell or a line directly. The last ones cover text boxes, which have to be placed
 * among the page's flows, and the stop of that placing when the job is cancelled.
 */
#include "XlsxLib/CsvWriter.h"

#include <gtest/gtest.h>

#include <memory>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "XlsxLib/SheetText.h"
#include "XlsxTestPages.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using namespace xlsxtest;

namespace {

// A temporary folder that lives as long as the object; the destructor deletes it with its files,
// so results must be read before the scope ends.
class CsvFolder {
public:
    CsvFolder() {
        std::string templ = "/tmp/folvane-csv-XXXXXX";
        // mkdtemp writes the real name over the X characters in place, so the path is taken from
        // the buffer after the call succeeds.
        if (::mkdtemp(&templ[0])) m_path = templ;
    }
    ~CsvFolder() { deletePathDir(Utf8ToWide(m_path)); }
    std::wstring wpath() const { return Utf8ToWide(m_path); }
    std::string Read(const std::string& name) const { return testsupport::ReadAll(m_path + "/" + name); }
    std::string m_path;
};

// The page of the example: a block of two lines, then a 2 x 2 table.
CTextPage* ExamplePage() {
    // The caller owns the page; the tests put it in a unique_ptr at once.
    auto* page = new CTextPage;
    // Both words have y 100 and so share a line, printed as "Name list"; "2020" at 114 is the
    // second line.
    AddFlow(*page, Block({filtertest::Line({filtertest::MeasuredWord(L"Name", 72, 100),
                                            filtertest::MeasuredWord(L"list", 94.5f, 100)}),
                          TextLine({L"2020"}, 72, 114)}));
    // Three row positions and three column positions bound two rows and two columns. A cell gives
    // its first row and column, then its last row and column.
    AddFlow(*page, Block({Table({200, 220, 240}, {72, 172, 272},
                                {Cell(1, 1, 1, 1, {L"x1"}), Cell(1, 2, 1, 2, {L"x2"}), Cell(2, 1, 2, 1, {L"y1"}),
                                 Cell(2, 2, 2, 2, {L"y2"})})}));
    return page;
}

}  // namespace

TEST(CCsvWriterTest, WriteAllExampleByteForByte) {
    CsvFolder folder;
    CCsvWriter writer(1, folder.wpath(), filtertest::FakeMeasure, false, true, true, false);
    std::unique_ptr<CTextPage> page(ExamplePage());
    writer.WritePageForCsv(*page, 1);
    ASSERT_TRUE(writer.WriteCsvFile(L""));
    // Every field, the last one included, is followed by a comma. A lone comma line closes the
    // block of text; the table's block ends with two.
    EXPECT_EQ(folder.Read("Page1.csv"), "\"Name list\",\n\"2020\",\n,\n\"x1\",\"x2\",\n\"y1\",\"y2\",\n,\n,\n");
}

TEST(CCsvWriterTest, TablesOnlyAndPagesWithoutTextStillGetTheirFile) {
    CsvFolder folder;
    // The sixth argument is false here and true in the test before: text outside tables is
    // dropped, and the table is closed by one comma line instead of two.
    CCsvWriter writer(3, folder.wpath(), filtertest::FakeMeasure, false, true, false, false);
    std::unique_ptr<CTextPage> example(ExamplePage());
    std::unique_ptr<CTextPage> textOnly(new CTextPage);
    AddFlow(*textOnly, Block({TextLine({L"words"})}));
    CTextPage empty;
    writer.WritePageForCsv(*example, 4);
    writer.WritePageForCsv(*textOnly, 7);
    writer.WritePageForCsv(empty, 9);
    ASSERT_TRUE(writer.WriteCsvFile(L""));
    // Files are numbered in the order the pages were handed over, not by the page numbers 4, 7 and
    // 9. A page without a table gets a single comma with no line end.
    EXPECT_EQ(folder.Read("Page1.csv"), "\"x1\",\"x2\",\n\"y1\",\"y2\",\n,\n");
    EXPECT_EQ(folder.Read("Page2.csv"), ",");
    EXPECT_EQ(folder.Read("Page3.csv"), ",");
    EXPECT_FALSE(testsupport::Exists(folder.m_path + "/Page4.csv"));
}

TEST(CCsvWriterTest, MergedCellsLeaveEmptyFields) {
    CCsvWriter writer(1, L"", filtertest::FakeMeasure, false, true, true, false);
    // "Head" spans columns 1 and 2, so column 2 gets an empty field. The last cell ends in column
    // 4 of a three-column table and is left out entirely, without even an empty field.
    std::unique_ptr<CLogicTable> table(Table({0, 10, 20}, {0, 50, 100, 150},
                                             {Cell(1, 1, 1, 2, {L"Head"}), Cell(1, 3, 1, 3, {L"Z"}),
                                              Cell(2, 1, 2, 1, {}), Cell(2, 2, 2, 2, {L"Total"}),
                                              Cell(2, 3, 2, 4, {L"outside"})}));
    EXPECT_EQ(writer.GetLogicTableForCsv(table.get()), L"\"Head\",,\"Z\",\n,\"Total\",\n");
}

TEST(CCsvWriterTest, LinesOfACellStayInOneQuotedField) {
    const struct {
        std::initializer_list<const wchar_t*> lines;
        const wchar_t* field;
    } cases[] = {
        {{L"one"}, L"\"one\","},
        {{L"a", L"b", L"c"}, L"\"a\nb\nc\","},
        // Empty lines still open and close the field.
        {{L"", L"mid", L""}, L"\"\nmid\n\","},
        {{L"a", L"", L"c"}, L"\"a\n\nc\","},
    };
    CCsvWriter writer(1, L"", filtertest::FakeMeasure, false, true, true, false);
    for (const auto& c : cases) {
        std::unique_ptr<CLogicUnitCell> cell(Cell(1, 1, 1, 1, c.lines));
        for (CTextBase* child : static_cast<CTextLine*>(cell->m_pContent)->m_lstChildren) {
            CTextLine* line = static_cast<CTextLine*>(child);
            CTextWord* word = static_cast<CTextWord*>(line->m_lstTextWords.front());
            // An empty string still comes as a word, so it is removed to get a line with no words
            // at all. The list must be cleared after the delete, or the line would keep a dangling
            // pointer.
            if (word->m_text.empty()) {
                delete word;
                line->m_lstTextWords.clear();
            }
        }
        EXPECT_EQ(writer.GetPdfLinesForCsv(static_cast<CTextLine*>(cell->m_pContent), true), c.field);
    }
    // Empty text gives a bare comma without quotes, unlike a cell whose lines are empty.
    EXPECT_EQ(CCsvTextHelper::CreateCsvCellTxtStrForCsv(L"", false, false, false), L",");
}

TEST(CCsvWriterTest, BlanksBetweenWordsAndDoubledQuotes) {
    // The first word spans 72 to 92. A second word at 98.25 leaves a gap of 6.25, at 87 it
    // overlaps by 5, and at 112 it leaves 20.
    const struct {
        float secondX;
        const wchar_t* font;
        const wchar_t* text;
    } cases[] = {
        {72 + 20 + 6.25f, L"Body", L"ab\"\"c d"},  // a word gap of 2.5 blank widths: one blank
        {72 + 15, L"Body", L"ab\"\"cd"},           // overlapping words: none
        {72 + 40, L"Broken", L"ab\"\"c d"},         // the gap decides, not the measured blank
    };
    CCsvWriter writer(1, L"", filtertest::FakeMeasure, false, true, true, false);
    for (const auto& c : cases) {
        CTextWord* first = filtertest::Word(L"ab\"c", 72, 0, 20, 12);
        CTextWord* second = filtertest::Word(L"d", c.secondX, 0, 5, 12);
        first->m_font.m_faceName = c.font;
        std::unique_ptr<CTextLine> line(filtertest::Line({first, second}));
        // The result has its inner quotes doubled but no enclosing quotes yet.
        EXPECT_EQ(writer.GetPdfWordsForCsv(line.get(), 72), c.text) << c.secondX;
    }
}

TEST(CCsvWriterTest, AllInOneWritesSheetCsvInUtf8) {
    CsvFolder folder;
    CCsvWriter writer(2, folder.wpath(), filtertest::FakeMeasure, true, false, true, false);
    CTextPage first, second;
    AddFlow(first, Block({TextLine({L"Caf\u00e9"})}));
    // A lone surrogate has no UTF-8 form: it is left out, the rest stays.
    AddFlow(second, Block({TextLine({L"\u4e2d\xD800z"})}));
    writer.WritePageForCsv(first, 1);
    writer.WritePageForCsv(second, 2);
    ASSERT_TRUE(writer.WriteCsvFile(L""));
    // Both pages land in one file, each closed by its comma line. The file starts directly with
    // the first quote, without a byte order mark.
    EXPECT_EQ(folder.Read("sheet.csv"), "\"Caf\xc3\xa9\",\n,\n\"\xe4\xb8\xad" "z\",\n,\n");
}

TEST(CCsvWriterTest, FailuresAreReported) {
    CTextPage page;
    {
        // No pages at all.
        CsvFolder folder;
        CCsvWriter writer(0, folder.wpath(), filtertest::FakeMeasure, false, true, true, false);
        EXPECT_FALSE(writer.WriteCsvFile(L""));
    }
    {
        // Fewer pages than the job declared.
        CsvFolder folder;
        CCsvWriter writer(2, folder.wpath(), filtertest::FakeMeasure, true, false, true, false);
        writer.WritePageForCsv(page, 1);
        EXPECT_FALSE(writer.WriteCsvFile(L""));
    }
    {
        // The page is accepted even though the folder does not exist; the failure shows in the
        // result of WriteCsvFile.
        CCsvWriter writer(1, L"/nonexistent/folder", filtertest::FakeMeasure, false, true, true, false);
        writer.WritePageForCsv(page, 1);
        EXPECT_FALSE(writer.WriteCsvFile(L""));
    }
}

namespace {

// The box copies the layout its text has at this moment, so a test that wants another position
// must set it on the text first, as is done for "Turned".
CTextBox* Box(CTextBase* text) {
    auto* box = new CTextBox;
    box->m_pText = text;
    box->m_layout = text->m_layout;
    return box;
}

}  // namespace

// Whatever layout made a text box of (a line printed over another, turned
// text, a table beside a flow's first column), its words are written once,
// where they stand: among the lines of the block they stand in, in the table
// cell they stand in, or as a block of their own among the flows.
TEST(CCsvWriterTest, TextBoxesStandWhereTheyAreOnThePage) {
    CsvFolder folder;
    CCsvWriter writer(1, folder.wpath(), filtertest::FakeMeasure, false, true, true, false);
    std::unique_ptr<CTextPage> page(new CTextPage);
    AddFlow(*page, Block({TextLine({L"first"}, 72, 100), TextLine({L"third"}, 72, 130)}));
    AddFlow(*page, Block({Table({200, 220, 240}, {72, 172, 272},
                                {Cell(1, 1, 1, 1, {L"x1"}), Cell(1, 2, 1, 2, {}), Cell(2, 1, 2, 1, {L"y1"}),
                                 Cell(2, 2, 2, 2, {L"y2"})})}));
    // The boxes are added out of reading order on purpose of the check: "below" at 300 comes
    // before "second" at 115, which belongs between the lines at 100 and 130.
    page->m_vecTextBoxes.push_back(Box(TextLine({L"below"}, 72, 300)));
    page->m_vecTextBoxes.push_back(Box(TextLine({L"second"}, 72, 115)));
    CTextLine* turned = TextLine({L"Turned"}, 180, 203);
    // The box covers x 180 to 190 and y 201 to 217, inside the empty cell of row 1, column 2 (x
    // 172 to 272, y 200 to 220).
    turned->m_layout = filtertest::Rect(180, 201, 10, 16);
    page->m_vecTextBoxes.push_back(Box(turned));
    page->m_vecTextBoxes.push_back(
        Box(Table({400, 420}, {72, 172}, {Cell(1, 1, 1, 1, {L"boxed"})})));
    writer.WritePageForCsv(*page, 1);
    ASSERT_TRUE(writer.WriteCsvFile(L""));
    EXPECT_EQ(folder.Read("Page1.csv"),
              "\"first\",\n\"second\",\n\"third\",\n,\n"
              "\"x1\",\"Turned\",\n\"y1\",\"y2\",\n,\n,\n"
              "\"below\",\n,\n"
              "\"boxed\",\n,\n,\n");
}

// Placing a page's boxes among its flows answers a cancel: a page of
// thousands of boxes took seconds there after SIGTERM. The cancelled job
// places none of them; the running one places them all.
TEST(CCsvWriterTest, PlacingTextBoxesStopsWhenTheJobIsCancelled) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    AddFlow(*page, Block({TextLine({L"first"}, 72, 100)}));
    // The boxes start at y 400, far below the only line at 100, so each becomes a flow of its own:
    // 1 + 50 = 51.
    for (int k = 0; k < 50; ++k) page->m_vecTextBoxes.push_back(Box(TextLine({L"box"}, 300, 400 + 20 * k)));
    for (const bool cancelled : {false, true}) {
        CCancelFlag flag;
        flag = cancelled;
        // The scope must be alive while CSheetText is constructed, since the placing happens
        // there. Both rounds use the same page, so the first must not add its placed boxes to the
        // page itself.
        const CJobStopScope job(flag);
        const CSheetText text(*page);
        EXPECT_EQ(text.Flows().size(), cancelled ? 1u : 51u) << cancelled;
    }
}
