#include "XlsxLib/XlsxGenerator.h"

#include <gtest/gtest.h>

#include <memory>

#include "Common/CommonFunction.h"
#include "tests/Support/PageBuilders.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using namespace XlsxGenerator;
using filtertest::Rect;
using filtertest::Word;

namespace {

std::unique_ptr<CTextPage> GeneratorPage(std::initializer_list<CTextLine*> lines) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    page->m_layout = Rect(0, 0, 612, 792);
    if (lines.size() > 0)
        page->m_lstTexts.push_back(filtertest::Node(CTextBase::emFlow, {filtertest::Node(CTextBase::emBlock, lines)}));
    return page;
}

CTextLine* GeneratorWord(const wchar_t* text, float x, float y, float w = 20, float h = 10) {
    return filtertest::Line({Word(text, x, y, w, h)});
}

CTable* GeneratorRebuild(const CTextPage& page, TableStore& store) {
    std::vector<TableGetAttr> areas(1);
    areas[0].m_area = page.m_layout;
    std::vector<CTable*> tables;
    letsGetTablesFromTableBaseTextLayout(page, areas, tables, store);
    return tables.front();
}

// A generator whose job has no package folder: parts are built, not written.
std::unique_ptr<XlsxGenerator::XlsxGenerator> Generator(bool allInOne = false, bool retain = false) {
    std::unique_ptr<XlsxGenerator::XlsxGenerator> generator(new XlsxGenerator::XlsxGenerator);
    ExcelConvertOption option;
    option.m_detectMethod = 2;
    option.m_bAllInOneSheet = allInOne;
    option.m_bRetainAttr = retain;
    generator->letsInitialConvert(3, ftXlsx, option, L"", L"", L"", filtertest::FakeMeasure);
    return generator;
}

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

}  // namespace

TEST(XlsxGeneratorTest, TableWithoutTextIsTheEmptyWorksheet) {
    auto generator = Generator();
    CTable empty;
    EXPECT_EQ(generator->letsGetSingleTableStr(empty, false),
              L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
              L"\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              L"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              L"\n\t<dimension ref=\"A1\"/>\n\t<sheetViews>\n\t\t<sheetView workbookViewId=\"0\"/>\n\t</sheetViews>"
              L"\n\t<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>"
              L"\n\t<phoneticPr fontId=\"1\" type=\"noConversion\"/>"
              L"\n\t<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
              L"\n\t<pageSetup paperSize=\"9\" orientation=\"portrait\" horizontalDpi=\"200\" verticalDpi=\"200\" "
              L"r:id=\"rId1\"/>\n</worksheet>");
    EXPECT_EQ(generator->letsGetSingleTableCsvStr(empty), L"\"\"");
}

TEST(XlsxGeneratorTest, SheetOfATwoByThreeTable) {
    auto generator = Generator();
    // Widths 35, 210 and 210 points; heights 10 and 40.
    auto page = GeneratorPage({GeneratorWord(L"3.50", 0, 100, 35, 10), GeneratorWord(L"b", 100, 100, 210, 10),
                      GeneratorWord(L"c", 400, 100, 210, 10), GeneratorWord(L"d", 0, 120, 35, 40), GeneratorWord(L"e", 100, 120, 20, 20),
                      GeneratorWord(L"f", 400, 120, 20, 20)});
    TableStore store;
    CTable* table = GeneratorRebuild(*page, store);
    const std::wstring sheet = generator->letsGetSingleTableStr(*table, false);
    EXPECT_TRUE(Has(sheet, L"<dimension ref=\"A1:C2\"/>")) << sheet;
    EXPECT_TRUE(Has(sheet, L"<row r=\"1\" spans=\"1:3\" ht=\"13.500\" customHeight=\"1\">"));
    EXPECT_TRUE(Has(sheet, L"<row r=\"2\" spans=\"1:3\" ht=\"27.000\" customHeight=\"1\">"));
    // 35 / 7 is under the floor; 210 / 7 is over the cap, and the last column gets a fifth more.
    EXPECT_TRUE(Has(sheet, L"<col min=\"1\" max=\"1\" width=\"8.380\" customWidth=\"1\"/>"));
    EXPECT_TRUE(Has(sheet, L"<col min=\"2\" max=\"2\" width=\"25.139\" customWidth=\"1\"/>"));
    EXPECT_TRUE(Has(sheet, L"<col min=\"3\" max=\"3\" width=\"36.000\" customWidth=\"1\"/>"));
    // A lone number word is a value; its shared string is still made.
    EXPECT_TRUE(Has(sheet, L"<c r=\"A1\" s=\"2\">\n\t\t\t\t<v>3.50</v>")) << sheet;
    EXPECT_TRUE(Has(sheet, L"<c r=\"B1\" s=\"2\" t=\"s\">\n\t\t\t\t<v>1</v>"));
    EXPECT_EQ(generator->StringCount(), 6);
    EXPECT_TRUE(Has(generator->StylesXml(), L"<cellXfs count=\"3\">"));
    EXPECT_TRUE(Has(generator->StylesXml(), L"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" "
                                            L"applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"left\" "
                                            L"vertical=\"top\"/></xf>"));
}

TEST(XlsxGeneratorTest, RowHeightsStayBetween13And27) {
    const struct {
        float height;
        const wchar_t* text;
    } cases[] = {{10, L"ht=\"13.500\""}, {20, L"ht=\"20.000\""}, {40, L"ht=\"27.000\""}};
    for (const auto& c : cases) {
        auto generator = Generator();
        auto page = GeneratorPage({GeneratorWord(L"x", 0, 100, 20, c.height)});
        TableStore store;
        EXPECT_TRUE(Has(generator->letsGetSingleTableStr(*GeneratorRebuild(*page, store), false), c.text)) << c.height;
    }
}

TEST(XlsxGeneratorTest, CsvFieldsAreQuotedAndEveryPositionEndsWithAComma) {
    auto generator = Generator();
    auto page = GeneratorPage({GeneratorWord(L"one", 0, 100), GeneratorWord(L"two", 100, 100), GeneratorWord(L"three", 0, 114)});
    TableStore store;
    EXPECT_EQ(generator->letsGetSingleTableCsvStr(*GeneratorRebuild(*page, store)), L"\"one\",\"two\",\n\"three\",,\n");
    auto quoted = GeneratorPage({GeneratorWord(L"say \"hi\"", 0, 100)});
    EXPECT_EQ(generator->letsGetSingleTableCsvStr(*GeneratorRebuild(*quoted, store)), L"\"say \"\"hi\"\"\",\n");
}

TEST(XlsxGeneratorTest, RelationshipIdsPerPageAndAllInOne) {
    auto perPage = Generator();
    CTextPage empty;
    for (int k = 1; k <= 3; ++k) perPage->writePage(empty, k);
    const std::wstring rels = perPage->WorkBookXmlRel();
    const size_t r3 = rels.find(L"Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                L"worksheet\" Target=\"worksheets/sheet3.xml\"");
    const size_t r1 = rels.find(L"Id=\"rId1\""), r6 = rels.find(L"Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/"
                                                                L"officeDocument/2006/relationships/sharedStrings\"");
    const size_t r4 = rels.find(L"Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                L"relationships/theme\"");
    EXPECT_TRUE(r3 < r1 && r1 < r6 && r6 < r4) << rels;
    EXPECT_TRUE(Has(perPage->WorkBookXml(), L"<sheet name=\"Page3\" sheetId=\"3\" r:id=\"rId3\"/>"));
    // No package folder: the job cannot succeed.
    EXPECT_FALSE(perPage->letsGenerateXlsxFile(L""));

    auto allInOne = Generator(true);
    for (int k = 1; k <= 3; ++k) allInOne->writePage(empty, k);
    const std::wstring one = allInOne->WorkBookXmlRel();
    const size_t s1 = one.find(L"Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                               L"worksheet\" Target=\"worksheets/sheet1.xml\"");
    EXPECT_TRUE(s1 < one.find(L"Id=\"rId4\"") && one.find(L"Id=\"rId4\"") < one.find(L"Id=\"rId3\"") &&
                one.find(L"Id=\"rId3\"") < one.find(L"Id=\"rId2\""))
        << one;
    EXPECT_TRUE(Has(allInOne->AppXml(), L"<vt:lpstr>Sheet1</vt:lpstr>"));
    // A job without a text cell has only the two fixed cell formats.
    EXPECT_TRUE(Has(allInOne->StylesXml(), L"<cellXfs count=\"2\">"));
    EXPECT_TRUE(Has(allInOne->StylesXml(), L"\n\t</cellXfs>\n\t<cellStyles count=\"1\">\n\t\t<cellStyle name=\"Normal\" "
                                           L"xfId=\"0\" builtinId=\"0\"/>\n\t</cellStyles>\n\t<dxfs"));
}

TEST(XlsxGeneratorTest, WordsAreJoinedByOneBlankWhereThePageHasAWordGap) {
    XlsxSetting setting;
    setting.m_pMeasure = filtertest::FakeMeasure;
    const struct {
        const char* name;
        std::vector<CLayout> boxes;  // words of size 10
        const wchar_t* text;
    } cases[] = {
        // Kerned glyphs of a logo, set apart as words: no blank.
        {"logo", {Rect(0, 0, 6, 10), Rect(3.6f, -2, 5, 8), Rect(7, 0, 15, 10)}, L"w1w2w3"},
        // A gap wide in one font and narrow in the next (a monospace name
        // after a proportional word) is one blank either way.
        {"word gap", {Rect(0, 0, 20, 10), Rect(22.5f, 0, 30, 10), Rect(60, 0, 10, 10)}, L"w1 w2 w3"},
        {"turned", {Rect(100, 0, 10, 40), Rect(100, 43, 10, 20)}, L"w1 w2"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(new CTextLine(CTextBase::emLine));
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const CLayout& b = c.boxes[i];
            line->m_lstTextWords.push_back(Word((L"w" + std::to_wstring(i + 1)).c_str(), b.pos.x, b.pos.y, b.siz.sx, b.siz.sy));
        }
        const CShowCell cell{line.get(), {}, {}};
        EXPECT_EQ(SharedTextGenerator::letsGetCellCsvText(0, cell), L"\"" + std::wstring(c.text) + L"\"") << c.name;
        std::wstring runs = SharedTextGenerator::letsGetNormalPaString(setting, *line, false), joined;
        for (size_t at = runs.find(L"preserve\">"); at != std::wstring::npos; at = runs.find(L"preserve\">", at + 1))
            joined += runs.substr(at + 10, runs.find(L"</t>", at) - at - 10);
        EXPECT_EQ(joined, c.text) << c.name;
    }
}

TEST(XlsxGeneratorTest, LinesOfACellBecomeLineFeedRuns) {
    XlsxSetting setting;
    setting.m_pMeasure = filtertest::FakeMeasure;
    // Lines 25 pt apart, then 3 pt; the first 12 pt below the row top.
    std::unique_ptr<CTextLine> block(filtertest::Node(
        CTextBase::emSection, {filtertest::Line({Word(L"a", 0, 100, 5, 10)}), filtertest::Line({Word(L"b", 0, 135, 5, 10)}),
                               filtertest::Line({Word(L"c", 0, 148, 5, 10)})}));
    long count = 0;
    const std::wstring item = SharedTextGenerator::letsGetSiString(setting, count, 88, *block);
    EXPECT_EQ(count, 1);
    // The cell's text starts with its first word; lines far apart are a
    // line and its blank lines apart, close ones one blank.
    EXPECT_EQ(item.find(L"<t xml:space=\"preserve\">\n</t>"), std::wstring::npos) << item;
    EXPECT_TRUE(Has(item, L"<t xml:space=\"preserve\">\n\n\n</t>")) << item;
    EXPECT_TRUE(Has(item, L"<t xml:space=\"preserve\"> c</t>")) << item;
    const CShowCell cell{block.get(), {}, {}};
    EXPECT_EQ(SharedTextGenerator::letsGetCellCsvText(88, cell), L"\"a\nb c\"");
    // A line 10^8 points further down (a crafted page) gets at most 1,000 line feeds' worth.
    block->m_lstChildren.push_back(filtertest::Line({Word(L"d", 0, 1e8f, 5, 10)}));
    const std::wstring far = SharedTextGenerator::letsGetSiString(setting, count, 88, *block);
    EXPECT_TRUE(Has(far, L"<t xml:space=\"preserve\">" + std::wstring(kMostBlankParagraphs + 1, L'\n') + L"</t>")) << far.size();
}

TEST(XlsxGeneratorTest, RunsWithAndWithoutRetainedAttributes) {
    XlsxSetting setting;
    std::unique_ptr<CTextWord> word(Word(L"a<b", 0, 0, 5, 10, 0.6f));
    // Runs name the family; bold and italic are properties of their own.
    word->m_font.m_faceName = L"F&\"G\" Bold";
    word->m_font.m_familyName = L"F&\"G\"";
    word->m_font.m_bBold = true;
    word->m_font.m_bUnderline = true;
    word->m_color = CColor(0.5, 0, 1, 1);
    EXPECT_EQ(SharedTextGenerator::letsGetWordString(setting, *word, 1),
              L"\n\t\t<r>\n\t\t\t<rPr><rFont val=\"F&amp;&quot;G&quot;\"/>\n\t\t\t</rPr>"
              L"\n\t\t\t<t xml:space=\"preserve\"> a&lt;b</t>\n\t\t</r>");
    setting.m_iRetainAttr = 1;
    EXPECT_EQ(SharedTextGenerator::letsGetWordString(setting, *word, 0),
              L"\n\t\t<r>\n\t\t\t<rPr>\n\t\t\t\t<b/>\n\t\t\t\t<u/>\n\t\t\t\t<sz val=\"1\"/>\n\t\t\t\t<color rgb=\"FF8000ff\"/>"
              L"<rFont val=\"F&amp;&quot;G&quot;\"/>\n\t\t\t</rPr>\n\t\t\t<t xml:space=\"preserve\">a&lt;b</t>\n\t\t</r>");
    word->m_color = CColor(7, -2, 1, 1);
    EXPECT_TRUE(Has(SharedTextGenerator::letsGetWordString(setting, *word, 0), L"<color rgb=\"FFff00ff\"/>"));
}

TEST(XlsxGeneratorTest, StackedCellsMeasureFromTheirOwnText) {
    auto generator = Generator(true);
    // Three pages stacked into one sheet; the cells sit far below the
    // synthetic row tops of the stacked grid.
    auto first = GeneratorPage({filtertest::Node(CTextBase::emSection, {filtertest::Line({Word(L"top", 300, 400, 20, 10)}),
                                                              filtertest::Line({Word(L"more", 300, 412, 20, 10)})})});
    auto second = GeneratorPage({GeneratorWord(L"next", 300, 700)});
    CTextPage empty;
    empty.m_layout = Rect(0, 0, 612, 792);
    generator->writePage(*first, 1);
    generator->writePage(empty, 2);
    generator->writePage(*second, 3);
    EXPECT_FALSE(generator->letsGenerateXlsxFile(L""));  // no package folder
    // Measured from the stacked grid's row top (0) the section's first line
    // would get 40 line feeds and its word blanks from the column's left.
    auto check = Generator(true);
    TableStore store;
    std::vector<CTable*> tables;
    std::vector<TableGetAttr> areas(1);
    areas[0].m_area = first->m_layout;
    letsGetTablesFromTableBaseTextLayout(*first, areas, tables, store);
    letsGetTablesFromTableBaseTextLayout(*second, areas, tables, store);
    CTable stacked;
    letsCombineTablesToOneTable(tables, stacked);
    check->letsGetSingleTableStr(stacked, true);
    const std::wstring strings = check->SharedStringsXml();
    EXPECT_TRUE(Has(strings, L"<t xml:space=\"preserve\">top</t>")) << strings;
    EXPECT_FALSE(Has(strings, L"<t xml:space=\"preserve\">\n")) << strings;
}

// All pages in one sheet: each page is resolved into cells as it is written
// and its page may go; the sheet and CSV file made at the last page are
// those of the pages' tables stacked at the end.
TEST(XlsxGeneratorTest, OneSheetOfResolvedPagesIsTheStackedTable) {
    auto first = GeneratorPage({filtertest::Node(CTextBase::emSection, {filtertest::Line({Word(L"top", 300, 400, 20, 10)}),
                                                              filtertest::Line({Word(L"more", 300, 412, 20, 10)})}),
                       GeneratorWord(L"12.50", 100, 400), GeneratorWord(L"x", 500, 430)});
    CTextPage empty;
    empty.m_layout = Rect(0, 0, 612, 792);
    auto second = GeneratorPage({GeneratorWord(L"next", 300, 700), GeneratorWord(L"7", 40, 700), GeneratorWord(L"a", 40, 720),
                        GeneratorWord(L"b", 90, 720), GeneratorWord(L"c", 140, 720), GeneratorWord(L"d", 190, 720)});
    for (EFileType type : {ftXlsx, ftCsv}) {
        TempDir dir;
        const std::wstring out = dir.wpath() + (type == ftXlsx ? L"/out.xlsx" : L"/csv");
        XlsxGenerator::XlsxGenerator generator;
        ExcelConvertOption option;
        option.m_detectMethod = 2;
        option.m_bAllInOneSheet = true;
        generator.letsInitialConvert(3, type, option, out, Utf8ToWide(FOLVANE_ROOT_DIR), dir.wpath(),
                                     filtertest::FakeMeasure);
        generator.writePage(*first, 1);
        generator.writePage(empty, 2);
        generator.writePage(*second, 3);

        // The same pages as tables that point into them, stacked at the end.
        auto check = Generator(true);
        TableStore store;
        std::vector<CTable*> tables;
        std::vector<TableGetAttr> areas(1);
        areas[0].m_area = first->m_layout;
        for (const CTextPage* page : {first.get(), &empty, second.get()})
            letsGetTablesFromTableBaseTextLayout(*page, areas, tables, store);
        CTable stacked;
        letsCombineTablesToOneTable(tables, stacked);
        if (type == ftXlsx) {
            const std::wstring sheet = check->letsGetSingleTableStr(stacked, true);
            EXPECT_EQ(Utf8ToWide(testsupport::ReadAll(dir.path() + "/TempCreateDir/xl/worksheets/sheet1.xml")), sheet);
            EXPECT_TRUE(Has(sheet, L"<v>12.50</v>")) << sheet;
            EXPECT_EQ(generator.StringCount(), check->StringCount());
            EXPECT_TRUE(generator.letsGenerateXlsxFile(dir.wpath()));
            int status = 0;
            const std::string strings = testsupport::Run(
                "unzip -p " + testsupport::Quote(dir.path() + "/out.xlsx") + " xl/sharedStrings.xml", status);
            EXPECT_EQ(Utf8ToWide(strings), check->SharedStringsXml());
        } else {
            EXPECT_EQ(Utf8ToWide(testsupport::ReadAll(dir.path() + "/csv/sheet.csv")),
                      check->letsGetSingleTableCsvStr(stacked));
            EXPECT_TRUE(generator.letsGenerateXlsxFile(dir.wpath()));
        }
    }
}

// A grid merged coarser writes the pieces of one position as one cell, a
// line each, joined by a blank where they stand side by side.
TEST(XlsxGeneratorTest, MergedPositionsWriteTheirPiecesInOneCell) {
    auto page = GeneratorPage({GeneratorWord(L"a", 10, 100), GeneratorWord(L"b", 40, 100), GeneratorWord(L"c", 70, 100),
                               GeneratorWord(L"d", 100, 100), GeneratorWord(L"e", 130, 100)});
    TableStore store;
    std::vector<TableGetAttr> areas(1);
    areas[0].m_area = page->m_layout;
    std::vector<CTable*> tables;
    letsGetTablesFromTableBaseTextLayout(*page, areas, tables, store, GridBounds{2, 1048576, 100});
    ASSERT_EQ(tables.front()->m_lColumnsPerColumn, 3);
    auto generator = Generator();
    EXPECT_EQ(generator->letsGetSingleTableCsvStr(*tables.front()), L"\"a b c\",\"d e\",\n");
    const std::wstring sheet = generator->letsGetSingleTableStr(*tables.front(), false);
    EXPECT_TRUE(Has(sheet, L"<dimension ref=\"A1:B1\"/>")) << sheet;
    const std::wstring strings = generator->SharedStringsXml();
    EXPECT_TRUE(Has(strings, L"<t xml:space=\"preserve\">a</t>")) << strings;
    EXPECT_TRUE(Has(strings, L"<t xml:space=\"preserve\"> b</t>")) << strings;
    EXPECT_TRUE(Has(strings, L"<t xml:space=\"preserve\"> e</t>")) << strings;
}

// A sheet of more positions than one page's grid may take (pages stacked:
// one page wide, the next long) writes what each row holds of its own and
// no fillers, which show as absent cells do; within the bound every
// position is written. CSV rows end where their own fields end.
TEST(XlsxGeneratorTest, StackedSheetPastTheBoundWritesNoFillers) {
    for (size_t columns : {5u, 5000u}) {
        ResolvedTable table;
        table.m_columns = columns;
        table.m_bAnyText = true;
        // A wide row whose first and last positions hold text, then 1,000
        // rows of one column, the first of them holding a number.
        table.m_rows.emplace_back();
        table.m_rows.back().m_plain = columns;
        for (size_t j : {size_t{0}, columns - 1}) {
            ResolvedCell cell;
            cell.m_lShowIndex = 1;
            cell.m_bNumber = true;
            cell.m_value = L"42";
            table.m_rows.back().m_cells.emplace_back(j, cell);
        }
        for (int r = 0; r < 1000; ++r) {
            table.m_rows.emplace_back();
            table.m_rows.back().m_plain = 1;
        }
        ResolvedCell cell;
        cell.m_lShowIndex = 2;
        cell.m_bNumber = true;
        cell.m_value = L"7";
        table.m_rows[1].m_cells.emplace_back(0, cell);
        auto generator = Generator();
        const std::wstring sheet = generator->SheetXml(table);
        const std::wstring csv = XlsxGenerator::XlsxGenerator::CsvText(table);
        const bool fillers = columns == 5;
        EXPECT_EQ(Has(sheet, L"<c r=\"B2\" s=\"0\"/>"), fillers) << columns;
        EXPECT_TRUE(Has(sheet, L"<c r=\"A3\" s=\"1\"/>")) << columns;
        EXPECT_TRUE(Has(sheet, L"<c r=\"A2\" s=\"2\">\n\t\t\t\t<v>7</v>")) << columns;
        EXPECT_TRUE(Has(sheet, L"<row r=\"1001\" spans=\"1:" + std::to_wstring(columns) + L"\"")) << columns;
        // Every position of the wide row, each once.
        size_t inFirstRow = 0;
        const size_t end = sheet.find(L"<row r=\"2\"");
        for (size_t at = sheet.find(L"<c r="); at < end; at = sheet.find(L"<c r=", at + 1)) ++inFirstRow;
        EXPECT_EQ(inFirstRow, columns);
        const std::wstring wide = L"42," + std::wstring(columns - 2, L',') + L"42,\n";
        EXPECT_EQ(csv.compare(0, wide.size(), wide), 0) << columns;
        EXPECT_TRUE(Has(csv, fillers ? L"\n7,,,,,\n,,,,,\n" : L"\n7,\n,\n")) << columns;
        // Written whole, the fillers alone would be some 125 million characters.
        if (!fillers) {
            EXPECT_LT(sheet.size(), 2000000u);
        }
    }
}

TEST(XlsxGeneratorTest, ARuledCellsLinesWrapAndGroupedFiguresKeepTheirFormat) {
    auto generator = Generator();
    auto page = GeneratorPage({GeneratorWord(L"Area", 12, 12, 20), GeneratorWord(L"in", 12, 24, 10),
                               GeneratorWord(L"83,859", 66, 62, 32), GeneratorWord(L"1,234.50", 112, 62, 40),
                               GeneratorWord(L"1,234.5", 112, 82, 40)});
    page->m_vecRuledCells = {Rect(10, 10, 90, 40), Rect(10, 50, 90, 20), Rect(100, 50, 90, 20), Rect(100, 70, 90, 20)};
    TableStore store;
    CTable* table = GeneratorRebuild(*page, store);
    const std::wstring sheet = generator->letsGetSingleTableStr(*table, false);
    // The two lines: one cell, set to wrap, its row as tall as the cell.
    EXPECT_TRUE(Has(sheet, L"<row r=\"1\" spans=\"1:2\" ht=\"40.000\" customHeight=\"1\">\n\t\t\t<c r=\"A1\" s=\"3\" t=\"s\">"))
        << sheet;
    EXPECT_TRUE(Has(sheet, L"<c r=\"A2\" s=\"4\">\n\t\t\t\t<v>83859</v>")) << sheet;
    EXPECT_TRUE(Has(sheet, L"<c r=\"B2\" s=\"5\">\n\t\t\t\t<v>1234.50</v>")) << sheet;
    EXPECT_TRUE(Has(sheet, L"<c r=\"B3\" s=\"6\">\n\t\t\t\t<v>1234.5</v>")) << sheet;
    const std::wstring styles = generator->StylesXml();
    EXPECT_TRUE(Has(styles, L"<numFmts count=\"1\">\n\t\t<numFmt numFmtId=\"165\" formatCode=\"#,##0.0\"/>\n\t</numFmts>"))
        << styles;
    EXPECT_TRUE(Has(styles, L"<cellXfs count=\"7\">"));
    EXPECT_TRUE(Has(styles, L"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
                            L"applyAlignment=\"1\"><alignment horizontal=\"left\" vertical=\"top\" wrapText=\"1\"/></xf>"));
    EXPECT_TRUE(Has(styles, L"<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" "
                            L"applyNumberFormat=\"1\" applyBorder=\"1\" applyAlignment=\"1\"><alignment "
                            L"horizontal=\"right\" vertical=\"top\"/></xf>"));
    EXPECT_TRUE(Has(styles, L"<xf numFmtId=\"4\" fontId=\"0\""));
    // The shared string of the lines has a line break between them; the CSV
    // keeps the figures as printed.
    EXPECT_TRUE(Has(generator->SharedStringsXml(), L"<t xml:space=\"preserve\">\n</t>"));
    const std::wstring csv = generator->letsGetSingleTableCsvStr(*table);
    EXPECT_TRUE(Has(csv, L"\"Area\nin\"")) << csv;
    EXPECT_TRUE(Has(csv, L"\"83,859\"")) << csv;
}
