/*
 * Runs CXlsxWriter over small page trees built in memory and checks the sheet rows, shared
 * strings, links, column widths and styles it gathers. Each test builds a flow of blocks, hands it
 * to GetPdfBlocks and then reads the results from the same writer, which keeps counting rows and
 * string indexes from block to block. The expected cell names and indexes therefore follow from
 * all the content before them, including the spacer row after a block of lines or a table.
 */
#include "XlsxLib/XlsxWriter.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "XlsxTestPages.h"

using namespace nsPDFData;
using namespace xlsxtest;

namespace {

// A writer without a package folder: the pieces are built, nothing is written.
std::unique_ptr<CXlsxWriter> Writer(bool retain = false, bool allText = true) {
    // The two flags after the measuring function are false and true for a sheet per page. The
    // one-sheet writer in LinksByKind passes them the other way round.
    return std::unique_ptr<CXlsxWriter>(new CXlsxWriter(1, L"", L"", L"", filtertest::FakeMeasure, false, true,
                                                        retain, allText, true, false, 1));
}

}  // namespace

TEST(CXlsxWriterTest, TextLinesBecomeRowsInColumnAWithASpacerAfterTheBlock) {
    auto writer = Writer();
    // Three lines take rows 1 to 3 and the spacer takes row 4. The third line ends in a number but
    // has two words, so it must stay text.
    std::unique_ptr<CTextLine> flow(filtertest::Node(
        CTextBase::emFlow, {Block({TextLine({L"one", L"two"}), TextLine({L".5"}), TextLine({L"x", L"1"})})}));
    writer->GetPdfBlocks(flow.get());
    const std::wstring rows = writer->SheetData();
    EXPECT_NE(rows.find(L"<row r=\"1\" spans=\"1:1\""), std::wstring::npos);
    EXPECT_NE(rows.find(L"<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>"), std::wstring::npos) << rows;
    // A lone number word is a value in its normal form; its shared string stays.
    EXPECT_NE(rows.find(L"<c r=\"A2\" s=\"1\"><v>0.5</v></c>"), std::wstring::npos) << rows;
    // The index is 2, not 1, because the number in A2 used up string 1 although its cell does not
    // refer to it.
    EXPECT_NE(rows.find(L"<c r=\"A3\" s=\"1\" t=\"s\"><v>2</v></c>"), std::wstring::npos) << rows;
    EXPECT_NE(rows.find(L"<row r=\"4\" spans=\"1:1\" ht=\"13.000\" customHeight=\"1\"></row>"), std::wstring::npos);
    EXPECT_NE(writer->SharedStrings().find(L"count=\"3\" uniqueCount=\"3\""), std::wstring::npos);
    EXPECT_NE(writer->SharedStrings().find(L">0.5</t>"), std::wstring::npos);
}

TEST(CXlsxWriterTest, TablesOnlyLeavesTextOut) {
    auto writer = Writer(false, false);
    // The plain line and the table share one block. With text left out the table must start in row
    // 1, so the skipped line may use neither a row nor a string index.
    std::unique_ptr<CTextLine> flow(filtertest::Node(
        CTextBase::emFlow, {Block({TextLine({L"text"}), Table({100, 120, 140}, {72, 172, 272, 372},
                                                              {Cell(1, 1, 1, 1, {L"a"}), Cell(1, 2, 1, 2, {L"b"}),
                                                               Cell(1, 3, 1, 3, {L"c"}), Cell(2, 1, 2, 1, {L"d"}),
                                                               Cell(2, 2, 2, 2, {L"e"}), Cell(2, 3, 2, 3, {}) })})}));
    writer->GetPdfBlocks(flow.get());
    const std::wstring rows = writer->SheetData();
    // The row edges 100 and 120 make a row 20 high, which is written as 25.000.
    EXPECT_NE(rows.find(L"<row r=\"1\" spans=\"1:3\" ht=\"25.000\""), std::wstring::npos) << rows;
    EXPECT_NE(rows.find(L"<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>"), std::wstring::npos) << rows;
    // An empty cell is styled and holds no value.
    EXPECT_NE(rows.find(L"<c r=\"C2\" s=\"2\"/>"), std::wstring::npos) << rows;
    EXPECT_NE(rows.find(L"<row r=\"3\" spans=\"1:1\" ht=\"13.000\""), std::wstring::npos);
    // The table fills rows 1 and 2 and the spacer row 3. A fourth row would mean that the skipped
    // line had left something behind.
    EXPECT_EQ(rows.find(L"r=\"4\""), std::wstring::npos);
    const std::wstring sheet = writer->GetCurrentWorkSheetDataStr();
    // The spacer row counts towards the sheet's range, so it ends at C3 and not at C2.
    EXPECT_NE(sheet.find(L"<dimension ref=\"A1:C3\"/>"), std::wstring::npos) << sheet;
}

TEST(CXlsxWriterTest, MergedCellBelowSixRowsCarriesItsLinkAtItsTopLeft) {
    auto writer = Writer(true);
    // Spans columns 2 and 3 of the table's first row. It needs a text, since Cell leaves
    // m_pContent null for an empty list and the casts below go through it.
    CLogicUnitCell* linked = Cell(1, 2, 1, 3, {L"site"});
    CTextWord* word = static_cast<CTextWord*>(
        static_cast<CTextLine*>(static_cast<CTextLine*>(linked->m_pContent)->m_lstChildren.front())
            ->m_lstTextWords.front());
    // The link is set on the word inside the cell, and this must happen before GetPdfBlocks reads
    // the tree.
    word->m_hyperLink.m_linkType = 1;
    word->m_hyperLink.m_target = L"http://example.com/?a=1&b=2";
    std::unique_ptr<CTextLine> flow(filtertest::Node(
        CTextBase::emFlow,
        {Block({TextLine({L"1"}), TextLine({L"2"}), TextLine({L"3"}), TextLine({L"4"}), TextLine({L"5"})}),
         Block({Table({100, 120, 140}, {72, 172, 242, 272},
                      {Cell(1, 1, 2, 1, {L"tall"}), linked, Cell(2, 2, 2, 2, {L"x"}), Cell(2, 3, 2, 3, {L"y"})})})}));
    writer->GetPdfBlocks(flow.get());
    const std::wstring sheet = writer->GetCurrentWorkSheetDataStr();
    // Five lines and their spacer fill rows 1 to 6, so table row 1 is sheet row 7. The cell over
    // table rows 1 and 2 becomes A7:A8, and the linked one B7:C7.
    EXPECT_NE(sheet.find(L"<mergeCells count=\"2\"><mergeCell ref=\"A7:A8\"/><mergeCell ref=\"B7:C7\"/></mergeCells>"),
              std::wstring::npos)
        << sheet;
    EXPECT_NE(sheet.find(L"<hyperlinks><hyperlink ref=\"B7\" r:id=\"rId1\"/></hyperlinks>"), std::wstring::npos);
    // The single link holds rId1, so the printer settings move on to rId2.
    EXPECT_NE(sheet.find(L"verticalDpi=\"200\" r:id=\"rId2\"/>"), std::wstring::npos);
    // Strings 0 to 4 belong to the lines and 5 to the tall cell, which leaves 6 for the linked
    // one. The covered cell C7 is still written, with the style but without a value.
    EXPECT_NE(sheet.find(L"<c r=\"B7\" s=\"1\" t=\"s\"><v>6</v></c><c r=\"C7\" s=\"1\"/>"), std::wstring::npos)
        << sheet;
    EXPECT_NE(writer->GetCurrentWorkSheetXmlStr().find(L"Target=\"http://example.com/?a=1&amp;b=2\""),
              std::wstring::npos);
}

TEST(CXlsxWriterTest, LinksByKind) {
    const struct {
        int type;
        const wchar_t* target;
        const wchar_t* written;  // null: no link
    } cases[] = {{1, L"http://a.example/", L"http://a.example/"},
                 {2, L"someone@example.com", L"mailto:someone@example.com"},
                 {2, L"mailto:x@example.com", L"mailto:x@example.com"},
                 {3, L"4", L"#Page4!A1"}};
    // A new writer for each case, so links do not add up and the linked line is at A1 each time.
    // Type 1 keeps its target, type 2 gets mailto: unless it has it already, and type 3 turns page
    // 4 into #Page4!A1.
    for (const auto& c : cases) {
        auto writer = Writer(true);
        CTextLine* line = TextLine({L"link"});
        CTextWord* word = static_cast<CTextWord*>(line->m_lstTextWords.front());
        word->m_hyperLink.m_linkType = c.type;
        word->m_hyperLink.m_target = c.target;
        std::unique_ptr<CTextLine> flow(filtertest::Node(CTextBase::emFlow, {Block({line})}));
        writer->GetPdfBlocks(flow.get());
        if (c.written) {
            // ASSERT rather than EXPECT, because the next two lines index into the list and must
            // not run when it is empty.
            ASSERT_EQ(writer->HyperLinks().size(), 1u) << c.target;
            EXPECT_EQ(writer->HyperLinks()[0].second, c.written);
            EXPECT_EQ(writer->HyperLinks()[0].first, L"A1");
        } else {
            EXPECT_TRUE(writer->HyperLinks().empty()) << c.target;
        }
    }
    // On one sheet for all pages a page jump has no sheet to go to.
    auto oneSheet = std::unique_ptr<CXlsxWriter>(
        new CXlsxWriter(2, L"", L"", L"", filtertest::FakeMeasure, true, false, true, true, true, false, 1));
    CTextLine* jump = TextLine({L"jump"});
    static_cast<CTextWord*>(jump->m_lstTextWords.front())->m_hyperLink = {3, L"2"};
    std::unique_ptr<CTextLine> jumpFlow(filtertest::Node(CTextBase::emFlow, {Block({jump})}));
    oneSheet->GetPdfBlocks(jumpFlow.get());
    // This writer does retain attributes, so the empty list comes from the one-sheet mode and not
    // from the flag tested next.
    EXPECT_TRUE(oneSheet->HyperLinks().empty());
    // Without retained attributes no link is kept.
    auto plain = Writer(false);
    CTextLine* line = TextLine({L"link"});
    static_cast<CTextWord*>(line->m_lstTextWords.front())->m_hyperLink = {1, L"http://a.example/"};
    std::unique_ptr<CTextLine> flow(filtertest::Node(CTextBase::emFlow, {Block({line})}));
    plain->GetPdfBlocks(flow.get());
    // The same type and target are kept by the first case above, where the writer retains
    // attributes.
    EXPECT_TRUE(plain->HyperLinks().empty());
}

TEST(CXlsxWriterTest, ColumnWidthsKeepTheWidestOfEveryTable) {
    auto writer = Writer();
    std::unique_ptr<CTextLine> flow(filtertest::Node(
        CTextBase::emFlow, {Block({Table({0, 10}, {0, 100, 150}, {Cell(1, 1, 1, 1, {L"a"})})}),
                            Block({Table({0, 10}, {0, 80, 150, 180}, {Cell(1, 3, 1, 3, {L"b"})})})}));
    writer->GetPdfBlocks(flow.get());
    // Widths are the differences of the column edges: 100 and 50 from the first table, 80, 70 and
    // 30 from the second. Each column keeps its larger value, and the third exists in the second
    // table alone.
    EXPECT_EQ(writer->ColumnWidths(), (std::vector<float>{100, 70, 30}));
}

TEST(CXlsxWriterTest, CellsOutsideTheGridAreSkipped) {
    auto writer = Writer();
    // The grid has two rows and two columns, counted from 1. One cell fits; the others end in
    // column 3, start in row 0, lie in row 3 or have a first row after their last.
    std::unique_ptr<CTextLine> flow(filtertest::Node(
        CTextBase::emFlow, {Block({Table({0, 10, 20}, {0, 50, 100},
                                         {Cell(1, 1, 1, 1, {L"in"}), Cell(1, 2, 1, 3, {L"wide"}),
                                          Cell(0, 1, 1, 1, {L"above"}), Cell(3, 1, 3, 1, {L"below"}),
                                          Cell(2, 2, 1, 2, {L"reversed"})})})}));
    writer->GetPdfBlocks(flow.get());
    const std::wstring rows = writer->SheetData();
    EXPECT_NE(rows.find(L"<c r=\"A1\""), std::wstring::npos);
    // A skipped cell leaves nothing at its place, not even a styled empty cell.
    EXPECT_EQ(rows.find(L"<c r=\"B1\""), std::wstring::npos) << rows;
    EXPECT_EQ(rows.find(L"<c r=\"A3\""), std::wstring::npos) << rows;
    // Skipped cells must not add their text to the shared strings either, so the count is 1.
    EXPECT_NE(writer->SharedStrings().find(L"count=\"1\""), std::wstring::npos);
}

TEST(CXlsxWriterTest, MultiLineCellWrapsAndBreaksBetweenItsLines) {
    auto writer = Writer();
    std::unique_ptr<CTextLine> flow(filtertest::Node(
        CTextBase::emFlow, {Block({Table({0, 30}, {0, 200}, {Cell(1, 1, 1, 1, {L"first", L"7"})})})}));
    writer->GetPdfBlocks(flow.get());
    const std::wstring strings = writer->SharedStrings();
    // The break belongs to the text of the first line. The cell format must also wrap, which is
    // checked below.
    EXPECT_NE(strings.find(L">first\r\n</t>"), std::wstring::npos) << strings;
    // A number among several lines stays text.
    EXPECT_NE(writer->SheetData().find(L"t=\"s\""), std::wstring::npos);
    EXPECT_NE(writer->StyleBody().find(L"<alignment wrapText=\"1\" horizontal=\"left\" vertical=\"center\"/>"),
              std::wstring::npos);
}

// A cell holds at most 32,767 characters: a longer line goes on down column
// A, a longer table cell below the table in its own column, and the
// pieces joined are the text.
TEST(CXlsxWriterTest, TextLongerThanACellHoldsGoesOnInTheCellsBelow) {
    auto writer = Writer();
    // With at most 32,767 characters to a cell, 40,000 need two cells and 70,000 need three, as
    // two hold just 65,534.
    const std::wstring line(40000, L'l'), cell(70000, L'c');
    std::unique_ptr<CTextLine> flow(filtertest::Node(
        CTextBase::emFlow,
        {Block({TextLine({line.c_str()})}),
         Block({Table({0, 30, 60}, {0, 100, 200}, {Cell(1, 1, 1, 1, {L"a"}), Cell(1, 2, 1, 2, {cell.c_str()}),
                                                     Cell(2, 1, 2, 1, {L"b"}), Cell(2, 2, 2, 2, {L"d"})})})}));
    writer->GetPdfBlocks(flow.get());
    // Counts the texts that were split, not their pieces: the line and the table cell make 2.
    // Taking the count also resets it, so the second call gives 0.
    EXPECT_EQ(writer->TakeLongCells(), 2);
    EXPECT_EQ(writer->TakeLongCells(), 0);
    const std::wstring rows = writer->SheetData();
    // The line: A1 and A2, then the block's spacer row 3; the table: rows 4
    // and 5, its cell B4 going on in B6 and B7, then the table's spacer.
    for (const wchar_t* at : {L"<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>", L"<c r=\"A2\" s=\"1\" t=\"s\"><v>1</v></c>",
                              L"<row r=\"3\" spans=\"1:1\"", L"<c r=\"B4\"", L"<c r=\"A5\"", L"<c r=\"B6\"",
                              L"<c r=\"B7\"", L"<row r=\"8\" spans=\"1:1\""})
        EXPECT_NE(rows.find(at), std::wstring::npos) << std::string(at, at + std::wcslen(at));
    // The long cell adds two rows below the table, 6 and 7, and the spacer in row 8 must be the
    // last row.
    EXPECT_EQ(rows.find(L"r=\"9\""), std::wstring::npos);
    const std::wstring strings = writer->SharedStrings();
    std::vector<std::wstring> items;
    // Collects the text of each shared string item. An item may hold several runs, so the inner
    // loop joins the text of those that start before the item's end.
    for (size_t at = strings.find(L"<si>"); at != std::wstring::npos; at = strings.find(L"<si>", at + 1)) {
        std::wstring text;
        const size_t end = strings.find(L"</si>", at);
        for (size_t t = strings.find(L"preserve\">", at); t < end; t = strings.find(L"preserve\">", t)) {
            // Steps over the 10 characters of the search text, which puts t at the start of the
            // run's text and lets the next search move on.
            t += 10;
            text += strings.substr(t, strings.find(L"</t>", t) - t);
        }
        EXPECT_LE(text.size(), 32767u);
        items.push_back(text);
    }
    // Shared strings: the line's two pieces, a, the cell's first piece, b,
    // d, then the cell's other two pieces.
    ASSERT_EQ(items.size(), 8u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
    EXPECT_TRUE(items[0] + items[1] == line);
    // The pieces are not neighbours: the first is stored with its table row as string 3, the
    // others after the rest of the table as 6 and 7.
    EXPECT_TRUE(items[3] + items[6] + items[7] == cell);
    EXPECT_EQ(items[2], L"a");
}
