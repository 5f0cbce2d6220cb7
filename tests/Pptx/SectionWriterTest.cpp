// Paragraphs of slide text boxes: vertical gaps, indents, blanks between
// words, turned lines and table cells.
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "PptxLib/BlockWriter.h"
#include "PptxLib/SectionWriter.h"
#include "tests/Support/PageBuilders.h"

using namespace PptxWriter;
using namespace nsPDFData;
using filtertest::Line;
using filtertest::Node;
using filtertest::Word;

namespace {

class CSectionWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ConvertData::GetInstance()->m_pGetStringWidth = filtertest::FakeMeasure; }
    void TearDown() override { ConvertData::GetInstance()->m_pGetStringWidth = nullptr; }
};

// The blank runs' texts of a paragraph, in order.
std::vector<size_t> BlankRuns(const std::wstring& paragraph) {
    std::vector<size_t> blanks;
    const std::wregex text(L"<a:t>( *)</a:t>");
    for (std::wsregex_iterator it(paragraph.begin(), paragraph.end(), text), end; it != end; ++it)
        blanks.push_back((*it)[1].length());
    return blanks;
}

std::vector<std::wstring> Values(const std::wstring& text, const std::wstring& attribute) {
    std::vector<std::wstring> values;
    const std::wregex pattern(attribute + L"=\"(-?[0-9]+)\"");
    for (std::wsregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) values.push_back((*it)[1]);
    return values;
}

}  // namespace

// FakeMeasure gives a blank 0.25 em, so at 10 pt a blank is 2.5 pt and the
// blank unit s is 1 pt.
TEST_F(CSectionWriterTest, GapsBecomeBlanksInSteps) {
    const struct {
        float gap;
        size_t blanks;
    } cases[] = {{-3, 0}, {0.99f, 0}, {1, 1}, {3.9f, 2}, {4, 2}, {6, 2}, {6.3f, 3}, {7.9f, 3}, {20, 8},
                 // A wide gap of a running head gets the blanks that fill it, not more.
                 {400, 160}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(Line({Word(L"a", 0, 0, 10, 12), Word(L"b", 10 + c.gap, 0, 10, 12)}));
        SlideRelations relations;
        const std::wstring paragraph = CSectionWriter::writeSection(0, *line, 12, relations);
        EXPECT_EQ(BlankRuns(paragraph), std::vector<size_t>{c.blanks}) << c.gap;
    }
}

// A justified line whose gaps are a blank and a half each: rounding each
// alone would give two blanks a gap and push the line's end right by two
// blanks; carried along the line the blanks add up to the gaps.
// Condensed text (LibreOffice's chart labels) draws its space glyph between
// words whose boxes touch or overlap: the drawn space is a blank, on an
// upright line and on a turned one alike, and only where it was drawn.
TEST_F(CSectionWriterTest, ASpaceGlyphDrawnBetweenTouchingWordsIsABlank) {
    const struct {
        bool spaceBefore;
        size_t blanks;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        CTextWord* a = Word(L"Jan", 0, 0, 15, 12, 10, 1);
        CTextWord* b = Word(L"11", 14.5f, 0, 10, 12, 10, 2);
        b->m_spaceBefore = c.spaceBefore;
        std::unique_ptr<CTextLine> line(Line({a, b}));
        SlideRelations relations;
        EXPECT_EQ(BlankRuns(CSectionWriter::writeSection(0, *line, 12, relations)), std::vector<size_t>{c.blanks})
            << c.spaceBefore;
        EXPECT_EQ(BlankRuns(CBlockWriter::writeLine(*line, relations, 180)), std::vector<size_t>{c.blanks})
            << c.spaceBefore;
    }
}

TEST_F(CSectionWriterTest, BlanksAlongALineAddUpToItsGaps) {
    std::vector<CTextWord*> words;
    for (int k = 0; k < 5; ++k) words.push_back(Word(L"w", k * 13.75f, 0, 10, 12));
    std::unique_ptr<CTextLine> line(Line({words[0], words[1], words[2], words[3], words[4]}));
    SlideRelations relations;
    EXPECT_EQ(BlankRuns(CSectionWriter::writeSection(0, *line, 12, relations)), (std::vector<size_t>{2, 1, 2, 1}));
    // Each gap keeps at least one blank, however far ahead the line is.
    float drift = 2.5f;
    EXPECT_EQ(CSectionWriter::BlankCount(1.5f, 1, drift), 1);
    EXPECT_FLOAT_EQ(drift, 2.5f);  // kept within one blank
}

// Text too small for a font size of its own (0.1 pt) has blanks of no
// width: the words still get one blank between them, touching ones none.
TEST_F(CSectionWriterTest, WordsOfAFontOfNoSizeStayApart) {
    const struct {
        float gap;
        size_t blanks;
    } cases[] = {{0.2f, 1}, {50, 1}, {0, 0}, {-0.1f, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(
            Line({Word(L"w0", 20, 0, 0.13f, 0.14f, 0), Word(L"w1", 20.13f + c.gap, 0, 0.13f, 0.14f, 0)}));
        SlideRelations relations;
        EXPECT_EQ(BlankRuns(CSectionWriter::writeSection(0, *line, 12, relations)), std::vector<size_t>{c.blanks})
            << c.gap;
    }
}

TEST_F(CSectionWriterTest, FailedMeasurementFallsBackToAFifthOfTheSize) {
    CTextWord* first = Word(L"a", 0, 0, 10, 12);
    first->m_font.m_faceName = L"Broken";  // s = 0.2 x 10 = 2
    std::unique_ptr<CTextLine> line(Line({first, Word(L"b", 18, 0, 10, 12)}));
    SlideRelations relations;
    EXPECT_EQ(BlankRuns(CSectionWriter::writeSection(0, *line, 12, relations)), std::vector<size_t>{2});
}

TEST_F(CSectionWriterTest, ParagraphCarriesIndentAndExactSpacing) {
    std::unique_ptr<CTextLine> line(Line({Word(L"a", 60, 0, 10, 12)}));
    SlideRelations relations;
    const std::wstring paragraph = CSectionWriter::writeSection(50, *line, 17.5f, relations);
    const std::wstring head =
        L"\n\t\t\t\t\t<a:p>\n\t\t\t\t\t\t<a:pPr indent=\"127000\">\n\t\t\t\t\t\t\t<a:lnSpc>\n\t\t\t\t\t\t\t\t<a:spcPts "
        L"val=\"1750\"/>\n\t\t\t\t\t\t\t</a:lnSpc>\n\t\t\t\t\t\t</a:pPr>\n\t\t\t\t\t\t<a:r>";
    EXPECT_EQ(paragraph.compare(0, head.size(), head), 0) << paragraph;
    EXPECT_EQ(paragraph.substr(paragraph.size() - 11), L"\n\t\t\t\t</a:p>");
    EXPECT_EQ(Values(CSectionWriter::writeSection(60, *line, -1, relations), L"spcPts val"), std::vector<std::wstring>{L"200"});
    EXPECT_EQ(Values(CSectionWriter::writeSection(60, *line, 0, relations), L"indent"), std::vector<std::wstring>{L"0"});
}

// A right-to-left line holds its words in reading order, right to left on
// the slide: the paragraph says so, and the gap between two words is the
// one between their boxes, from the second word's right.
TEST_F(CSectionWriterTest, RightToLeftParagraphMeasuresGapsFromTheRight) {
    std::unique_ptr<CTextLine> line(Line({Word(L"\u05D0", 40, 0, 10, 12), Word(L"\u05D1", 26, 0, 10, 12)}));
    line->m_bRightToLeft = true;
    SlideRelations relations;
    const std::wstring paragraph = CSectionWriter::writeSection(0, *line, 12, relations);
    EXPECT_NE(paragraph.find(L"<a:pPr indent=\"330200\" rtl=\"1\">"), std::wstring::npos) << paragraph;
    EXPECT_EQ(BlankRuns(paragraph), std::vector<size_t>{2});  // a 4 pt gap
    line->m_bRightToLeft = false;
    EXPECT_EQ(CSectionWriter::writeSection(0, *line, 12, relations).find(L"rtl="), std::wstring::npos);
}

TEST_F(CSectionWriterTest, BlockSpacingReachesFromThePreviousBottom) {
    const struct {
        float firstTop;  // the box top is 100
        std::vector<std::wstring> spacings;
    } cases[] = {
        // 25 pt below the top: two empty 10-pt paragraphs, then 5 + 12.
        {125, {L"1000", L"1000", L"1700", L"1400"}},
        {109.5f, {L"2150", L"1400"}},
        {100, {L"1200", L"1400"}},
    };
    for (const auto& c : cases) {
        // The second line starts 2 pt below the first one's bottom.
        std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {Line({Word(L"a", 40, c.firstTop, 10, 12)}),
                                                                  Line({Word(L"b", 50, c.firstTop + 14, 10, 12)})}));
        SlideRelations relations;
        const std::wstring text = CBlockWriter::writeBlock(*block, 100, 40, relations);
        EXPECT_EQ(Values(text, L"spcPts val"), c.spacings) << c.firstTop;
        EXPECT_EQ(Values(text, L"indent"), (std::vector<std::wstring>{L"0", L"127000"}));
    }
}

TEST_F(CSectionWriterTest, ChildAboveThePreviousBottomGetsTheSmallestSpacing) {
    std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {Line({Word(L"a", 0, 100, 10, 20)}),
                                                              Line({Word(L"b", 0, 90, 10, 12)}),
                                                              Line({Word(L"c", 0, 110, 10, 12)})}));
    SlideRelations relations;
    // b lies wholly above a's bottom (120): 200; c spans from b's bottom (102) to its own (122).
    EXPECT_EQ(Values(CBlockWriter::writeBlock(*block, 100, 0, relations), L"spcPts val"),
              (std::vector<std::wstring>{L"2000", L"200", L"2000"}));
}

TEST_F(CSectionWriterTest, TurnedLinesMeasureAlongTheirBaseline) {
    const struct {
        int angle;
        CLayout first, second;
        size_t blanks;
    } cases[] = {
        {0, filtertest::Rect(0, 0, 10, 12), filtertest::Rect(14, 0, 10, 12), 2},
        {90, filtertest::Rect(0, 50, 12, 10), filtertest::Rect(0, 36, 12, 10), 2},
        {180, filtertest::Rect(50, 0, 10, 12), filtertest::Rect(24, 0, 10, 12), 6},
        {270, filtertest::Rect(0, 0, 12, 10), filtertest::Rect(0, 13, 12, 10), 1},
        {45, filtertest::Rect(0, 0, 10, 10), filtertest::Rect(40, 40, 10, 10), 1},
        {270, filtertest::Rect(0, 20, 12, 10), filtertest::Rect(0, 0, 12, 10), 0},
    };
    for (const auto& c : cases) {
        CTextWord* a = Word(L"a", c.first.pos.x, c.first.pos.y, c.first.siz.sx, c.first.siz.sy);
        CTextWord* b = Word(L"b", c.second.pos.x, c.second.pos.y, c.second.siz.sx, c.second.siz.sy);
        std::unique_ptr<CTextLine> line(Line({a, b}));
        SlideRelations relations;
        const std::wstring paragraph = CBlockWriter::writeLine(*line, relations, c.angle);
        EXPECT_EQ(BlankRuns(paragraph), std::vector<size_t>{c.blanks}) << c.angle;
        EXPECT_EQ(Values(paragraph, L"indent"), std::vector<std::wstring>{L"0"});
    }
}

TEST_F(CSectionWriterTest, CellWithoutContentIsOneEmptyParagraph) {
    CLogicUnitCell cell;
    SlideRelations relations;
    EXPECT_EQ(CSectionWriter::writeLogicUnitCell(&cell, 0, 0, 0, 0, relations), L"<a:p><a:pPr/></a:p>");
}

// A crafted page 10^8 points high puts its lines that far apart.
TEST_F(CSectionWriterTest, HugeGapsStayWithinTheTallestSlide) {
    std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {Line({Word(L"top", 0, 0, 10, 12)}),
                                                              Line({Word(L"bottom", 0, 99999900, 10, 12)})}));
    SlideRelations relations;
    const std::vector<std::wstring> spacings = Values(CBlockWriter::writeBlock(*block, 0, 0, relations), L"spcPts val");
    ASSERT_EQ(spacings.size(), 406u);  // the first line, 404 empty paragraphs, the last line
    EXPECT_EQ(spacings.back(), L"158400");
}

// A table beside text would put a:tbl inside a text body, which no reader
// accepts: the text stays, the table is left out.
TEST_F(CSectionWriterTest, TableBesideTextKeepsTheTextBoxReadable) {
    std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {Line({Word(L"before", 0, 0, 10, 12)})}));
    block->m_lstChildren.push_back(new CLogicTable({0, 10}, {0, 10}));
    block->m_lstChildren.push_back(Line({Word(L"after", 0, 20, 10, 12)}));
    SlideRelations relations;
    const std::wstring text = CBlockWriter::writeBlock(*block, 0, 0, relations);
    EXPECT_EQ(text.find(L"<a:tbl>"), std::wstring::npos);
    EXPECT_NE(text.find(L"<a:t>before</a:t>"), std::wstring::npos);
    EXPECT_NE(text.find(L"<a:t>after</a:t>"), std::wstring::npos);
}

namespace {

// The cell elements (a:tc ... /a:tc) of a table text, in order.
std::vector<std::wstring> TableCells(const std::wstring& table) {
    std::vector<std::wstring> cells;
    for (size_t at = table.find(L"<a:tc"); at != std::wstring::npos; at = table.find(L"<a:tc", at + 1)) {
        if (table.compare(at, 7, L"<a:tcPr") == 0) continue;
        cells.push_back(table.substr(at, table.find(L"</a:tc>", at) - at));
    }
    return cells;
}

}  // namespace

// A reader sizes a cell over several rows by its last row alone, so a cell
// whose text set from its top would need more than that row stands on its
// foot: anchored at the bottom, its last line where the page has it above
// the foot, only its first line's own room shrunk, never below 0.4 of its
// size; text that fits from the top stays so.
TEST_F(CSectionWriterTest, CellTallerThanItsLastRowStandsOnItsFoot) {
    const struct {
        float lineTop;       // of one 20-pt line of 10-pt text, in a cell of rows 0-100-140
        const wchar_t* marB;  // the bottom inset written, or null: set from the top
        int spacing;         // the line's exact spacing, in hundredths of a point
    } cases[] = {
        {5, nullptr, 2500},      // from the top it asks 25 of the last row's 40
        {110, L"127000", 2000},  // near the foot: 10 pt below it, the line whole
        {40, L"457200", 400},    // the middle: the inset leaves the line its least, 4 pt
    };
    for (const auto& c : cases) {
        CLogicTable table({0, 100, 140}, {0, 50, 100});
        auto* cell = new CLogicUnitCell;
        cell->m_firstRow = 1, cell->m_lastRow = 2, cell->m_firstCol = cell->m_lastCol = 1;
        cell->m_pContent = Node(CTextBase::emBlock, {Line({Word(L"label", 5, c.lineTop, 30, 20)})});
        table.m_vecCells.push_back(cell);
        SlideRelations relations;
        const std::vector<std::wstring> cells = TableCells(CBlockWriter::writeTable(table, relations));
        ASSERT_EQ(cells.size(), 4u) << c.lineTop;
        const std::wstring& first = cells[0];
        EXPECT_NE(first.find(L"<a:t>label</a:t>"), std::wstring::npos);
        EXPECT_EQ(first.find(L"<a:endParaRPr"), std::wstring::npos) << "blank paragraphs above the line";
        EXPECT_EQ(Values(first, L"spcPts val"), std::vector<std::wstring>{std::to_wstring(c.spacing)}) << c.lineTop;
        if (c.marB) {
            EXPECT_NE(first.find(std::wstring(L"marB=\"") + c.marB + L"\" anchor=\"b\""), std::wstring::npos)
                << c.lineTop;
        } else {
            EXPECT_EQ(first.find(L"anchor="), std::wstring::npos) << c.lineTop;
        }
    }
}

// Lines that even on the cell's foot need more than its last row keep the
// top-set form (the reader may grow the row; the lines never overlap).
TEST_F(CSectionWriterTest, LinesTallerThanTheLastRowStaySetFromTheTop) {
    CLogicTable table({0, 100, 120}, {0, 100});
    auto* cell = new CLogicUnitCell;
    cell->m_firstRow = 1, cell->m_lastRow = 2, cell->m_firstCol = cell->m_lastCol = 1;
    cell->m_pContent = Node(CTextBase::emBlock, {Line({Word(L"one", 5, 40, 30, 14)}),
                                                 Line({Word(L"two", 5, 56, 30, 14)}),
                                                 Line({Word(L"three", 5, 72, 30, 14)})});
    table.m_vecCells.push_back(cell);
    SlideRelations relations;
    const std::wstring text = CBlockWriter::writeTable(table, relations);
    EXPECT_EQ(text.find(L"anchor="), std::wstring::npos);
    EXPECT_NE(text.find(L"marB=\"0\""), std::wstring::npos);
    EXPECT_NE(text.find(L"<a:t>three</a:t>"), std::wstring::npos);
}
