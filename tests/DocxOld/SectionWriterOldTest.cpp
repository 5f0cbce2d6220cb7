// Sections, blank paragraphs and line paragraphs of recognised pages, as
// fragments compared with their expected text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/WidthScale.h"
#include "DocxLibOld/DocxGenerate/DocxWriterOld.h"
#include "DocxLibOld/DocxGenerate/SectionWriterOld.h"
#include "DocxLibOld/DocxGenerate/WordWriterOld.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using namespace nsDocxWriterOld;
using filtertest::Line;
using filtertest::Node;
using filtertest::Rect;
using filtertest::Word;

namespace {

// US Letter in points. Word counts in twentieths of a point, hence the expected 12240 by 15840
// (612 × 20 and 792 × 20).
const CSize kLetter{612, 792};

// The measuring function, the whitespace switch and the missing-glyph check belong to the whole
// process, so they are put back around each test; otherwise a result would depend on which test
// ran before.
class SectionWriterOldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed again before each test because LineWithoutMeasurableWordsKeepsItsBoxHeight
        // sets it to null and leaves it so.
        ConvertData::GetInstance()->m_pGetStringWidth = filtertest::FakeMeasure;
        CDocxWriter::setUseLessWhitespace(false);
    }
    void TearDown() override {
        CDocxWriter::setUseLessWhitespace(false);
        nsWidthScale::SetLacksGlyphsFunc(nullptr);
    }
};

// The installed face has no Lepcha.
bool LacksLepcha(const std::wstring& text, const std::wstring&) {
    for (wchar_t c : text)
        if (c >= 0x1C00 && c <= 0x1C4F) return true;
    return false;
}

// A block at x of width w: one line of one word.
CTextLine* Block(float x, float w) {
    CTextLine* block = Node(CTextBase::emBlock, {Line({Word(L"w", x, 100, w, 10)})});
    return block;
}

size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// A flow of one block gets a bare section without w:cols. With two, the first column runs from the
// page's left edge to the start of the second block, 300 points or 6000, and the last takes the
// remaining 312, or 6240.
TEST_F(SectionWriterOldTest, WritesOneColumnPerBlockReachingToTheNextBlock) {
    std::unique_ptr<CTextLine> one(Node(CTextBase::emFlow, {Block(50, 200)}));
    EXPECT_EQ(CSectionWriter::writeSection(kLetter, *one, false, false),
              L"\n\t\t\t<w:sectPr>\n\t\t\t\t\t<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
              L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" w:bottom=\"0\" w:left=\"0\" "
              L"w:right=\"0\"/>\n\t\t\t</w:sectPr>");
    struct Case {
        float firstWidth;
        const wchar_t* columns;
    } cases[] = {
        {200, L"<w:col w:w=\"6000\" w:space=\"0\"/><w:col w:w=\"6240\"/>"},
        // The first block ends 5 points after the second begins.
        {255, L"<w:col w:w=\"6100\" w:space=\"-100\"/><w:col w:w=\"6240\"/>"},
    };
    // In the second row the first block ends at 50 + 255 = 305, past its neighbour's start at 300.
    // Its column keeps the 6100 and a space of -100 pulls the second one back; 6100 - 100 + 6240
    // is still the page's 12240.
    for (const Case& c : cases) {
        std::unique_ptr<CTextLine> flow(Node(CTextBase::emFlow, {Block(50, c.firstWidth), Block(300, 100)}));
        const std::wstring text = CSectionWriter::writeSection(kLetter, *flow, true, true);
        EXPECT_NE(text.find(L"<w:cols w:num=\"2\" w:equalWidth=\"0\">\n\t\t\t\t\t" + std::wstring(c.columns) +
                            L"\n\t\t\t\t</w:cols>"),
                  std::wstring::npos)
            << text;
        EXPECT_NE(text.find(L"<w:type w:val=\"continuous\"/>"), std::wstring::npos);
        EXPECT_EQ(text.compare(0, 7, L"\n\t<w:p>"), 0);
    }
}

// The content before ends at 100 and the flow's top lies gap points lower. Where no blank
// paragraph is written, the whole gap comes back as the correction; where one is, at most a
// twentieth of a point is left over.
TEST_F(SectionWriterOldTest, WhiteSpaceBeforeAFlowOfSeveralBlocks) {
    struct Case {
        float gap;
        int blocks;
        bool written;
        const wchar_t* line;  // the blank paragraph's height, empty for none
        float correction;
    } cases[] = {
        {0.95f, 2, false, L"", 0.95f}, {-5, 2, false, L"", -5}, {30, 2, true, L"600", -0.05f},
        {8, 2, true, L"160", 0},       {30, 1, false, L"", 30}, {20, 0, true, L"400", -0.05f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTextLine> flow(new CTextLine(CTextBase::emFlow));
        for (int i = 0; i < c.blocks; ++i) flow->m_lstChildren.push_back(Block(50 + 200 * i, 100));
        flow->m_layout = Rect(50, 100 + c.gap, 400, 20);
        // Both results start at values the call must change, so a path that forgets to set them
        // fails the checks.
        bool written = !c.written;
        float correction = 99;
        const std::wstring text =
            CSectionWriter::writeWhiteParagraph(100, *flow, true, true, kLetter, 3, written, correction);
        EXPECT_EQ(written, c.written) << c.gap;
        EXPECT_NEAR(correction, c.correction, 0.01) << c.gap;
        if (!c.written) {
            EXPECT_TRUE(text.empty()) << c.gap;
            continue;
        }
        EXPECT_NE(text.find(L"w:line=\"" + std::wstring(c.line) + L"\" w:lineRule=\"exact\"/>"), std::wstring::npos)
            << text;
        // The first flow's blank paragraph carries the page's bookmark.
        EXPECT_NE(text.find(L"<w:bookmarkStart w:id=\"2\" w:name=\"PageMark3\"/>"), std::wstring::npos);
        EXPECT_EQ(Count(text, L"<w:sectPr>"), 1u);
    }
}

// A second argument of 0 or less writes nothing. Otherwise the height goes out in twentieths of a
// point, 4.55 as 91, and the -7 does not become a negative indent: the left indent is 0.
TEST_F(SectionWriterOldTest, BlankParagraphsAndTheColumnBreak) {
    EXPECT_EQ(CSectionWriter::writeBlackSection(10, 0, 5, true, 1), L"");
    EXPECT_EQ(CSectionWriter::writeBlackSection(10, -1, 5, true, 1), L"");
    EXPECT_EQ(CSectionWriter::writeBlackSection(4.55f, 1, -7, false, 1),
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"91\" "
              L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"0\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t</w:p>");
    // The line shift, unlike the blank paragraph, keeps a negative indent: -3 points become -60.
    // Its height has three decimals, 0.95 × 20 = 19.000.
    EXPECT_EQ(CSectionWriter::writeLineShift(-3, 0.95f),
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"19.000\" "
              L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"-60\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t\t<w:r>"
              L"\n\t\t\t<w:br w:type=\"column\" /> \n\t\t</w:r>\n\t</w:p>");
    const std::wstring last = CSectionWriter::writeGraphSect(kLetter, false, 2);
    EXPECT_EQ(last.substr(last.size() - 15), L"\n\t\t\t</w:sectPr>");
    EXPECT_EQ(last.find(L"continuous"), std::wstring::npos);
    EXPECT_NE(last.find(L"\n\t\t<w:bookmarkStart w:id=\"1\" w:name=\"PageMark2\"/>"), std::wstring::npos);
}

TEST_F(SectionWriterOldTest, LineSpacingFollowsTheRoomToTheNextLine) {
    struct Case {
        float fontSize, nextTop;
        ELineMode mode;
        float value, end;
    } cases[] = {
        {10, 114, lmExact, 12.05f, 112.05f},     // room for the line: its height, raised
        {10, 111.8f, lmExact, 11.85f, 111.85f},  // less room, but more than the face's line: the room
        // Closer than the face's normal line (1.15 em): never squeezed below
        // it, so that the letters of two lines do not touch.
        {11, 109, lmExact, 12.7f, 112.7f},
        {8, 109, lmExact, 9.25f, 109.25f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTextLine> line(Line({Word(L"ab", 72, 100, 10, 12, c.fontSize)}));
        ELineMode mode = lmSingle;
        float value = 0;
        const float end = CSectionWriter::getLineEndPosWithModeValue(line.get(), c.nextTop, 12, mode, value, false);
        EXPECT_EQ(mode, c.mode) << c.fontSize;
        EXPECT_NEAR(value, c.value, 0.001) << c.fontSize;
        EXPECT_NEAR(end, c.end, 0.001) << c.fontSize;
    }
}

// With nothing to measure, getLineHeight answers -1. That is passed on as it stands, and
// getLineEndPosWithModeValue has to read it as unknown and fall back on the line's own box: 14
// points plus the usual 0.05.
TEST_F(SectionWriterOldTest, LineWithoutMeasurableWordsKeepsItsBoxHeight) {
    std::unique_ptr<CTextLine> line(Line({Word(L"x", 72, 100, 10, 14)}));
    static_cast<CTextWord*>(line->m_lstTextWords.front())->m_font.m_faceName = L"Broken";
    ConvertData::GetInstance()->m_pGetStringWidth = nullptr;  // nothing can be measured
    const float h = CSectionWriter::getLineHeight(*line);
    EXPECT_EQ(h, -1);
    ELineMode mode = lmSingle;
    float value = 0;
    CSectionWriter::getLineEndPosWithModeValue(line.get(), 200, h, mode, value, false);
    EXPECT_EQ(mode, lmExact);
    EXPECT_NEAR(value, 14.05f, 0.001);
    nsDocxWriter::RelationVector relations;
    const std::wstring text =
        CSectionWriter::writeParagraph(0, 612, *line, relations, false, 1, mode, value, -1, false, false);
    EXPECT_EQ(text.find(L"w:line=\"-"), std::wstring::npos) << text;
}

// Without the switch a gap of 2.6 spaces is already a tab, 0.6 is still a space and 0.4 is
// nothing. With it, 3.2 spaces shrink to one and 4 make a tab.
TEST_F(SectionWriterOldTest, GapsBecomeSpacesOrTabsByTheirWidth) {
    // FakeMeasure: a space of a 10-point word is 2.5 points wide.
    struct Case {
        float gapInSpaces;
        bool less;
        bool tab;
        int spaces;
    } cases[] = {{1, false, false, 1}, {2.6f, false, true, 0}, {0.6f, false, false, 1}, {0.4f, false, false, 0},
                 {2, true, false, 1},  {3.2f, true, false, 1}, {4, true, true, 0}};
    for (const Case& c : cases) {
        CDocxWriter::setUseLessWhitespace(c.less);
        std::unique_ptr<CTextLine> line(
            Line({Word(L"ab", 100, 100, 10, 12), Word(L"cd", 110 + 2.5f * c.gapInSpaces, 100, 10, 12)}));
        std::vector<long> tabs;
        nsDocxWriter::RelationVector relations;
        const std::wstring text = CSectionWriter::writeWords(40, 612, false, 1, *line, tabs, relations);
        EXPECT_EQ(tabs.size(), c.tab ? 1u : 0u) << c.gapInSpaces;
        if (c.tab) {
            EXPECT_EQ(tabs[0], POUNDS_TO_T(110 + 2.5f * c.gapInSpaces - 40));
            EXPECT_NE(text.find(L"<w:tab/>"), std::wstring::npos);
        } else {
            // The gap has a run of its own even when it is too narrow for a space; the run's text
            // is then empty, so the 0.4 case looks for an empty w:t.
            EXPECT_NE(text.find(L"<w:t>" + std::wstring(c.spaces, L' ') + L"</w:t>"), std::wstring::npos)
                << c.gapInSpaces << text;
        }
    }
}

TEST_F(SectionWriterOldTest, ALineTooWideForItsRoomIsScaledOnEveryRun) {
    // Two 10-point words of 10 characters: 50 points each, one space between.
    std::unique_ptr<CTextLine> line(
        Line({Word(L"abcdefghij", 100, 100, 50, 12), Word(L"klmnopqrst", 152.5f, 100, 50, 12)}));
    int scale = 0;
    ASSERT_TRUE(CSectionWriter::calcLineCompress(202.5f, *line, scale));
    EXPECT_EQ(scale, 100);  // it fits
    // Only the line's box is narrowed; the words keep their measured 102.5 points. 90 / 102.5 is
    // 87.8 percent, and the fraction is cut off, not rounded.
    line->m_layout.siz.sx = 90;
    ASSERT_TRUE(CSectionWriter::calcLineCompress(190, *line, scale));
    EXPECT_EQ(scale, 87);  // 90 of 102.5 points
    std::vector<long> tabs;
    nsDocxWriter::RelationVector relations;
    // The three scaled runs are the two words and the gap between them; a gap left at full width
    // would make the line too wide again.
    const std::wstring text = CSectionWriter::writeWords(0, 190, false, 1, *line, tabs, relations);
    EXPECT_EQ(Count(text, L"<w:w w:val=\"87\" />"), 3u) << text;
    // Squeezed to under half its width (30 of 102.5 points), it is written
    // at half: narrower, its letters would stand on one another.
    line->m_layout.siz.sx = 30;
    ASSERT_TRUE(CSectionWriter::calcLineCompress(130, *line, scale));
    EXPECT_EQ(scale, 50);
    // A word measured in a face without its glyphs gives the line no measure.
    nsWidthScale::SetLacksGlyphsFunc(LacksLepcha);
    std::unique_ptr<CTextLine> lepcha(
        Line({Word(L"\x1C00\x1C01\x1C02", 100, 100, 6, 12), Word(L"klmnopqrst", 108.5f, 100, 20, 12)}));
    ASSERT_TRUE(CSectionWriter::calcLineCompress(128.5f, *lepcha, scale));
    EXPECT_EQ(scale, 100);
    // Nothing measured: no ratio, the line stays unscaled.
    std::unique_ptr<CTextLine> empty(Line({Word(L"", 100, 100, 0, 12)}));
    empty->m_layout.siz.sx = 0;
    // The call before left 100 here, which would hide a call that sets nothing.
    scale = 0;
    ASSERT_TRUE(CSectionWriter::calcLineCompress(100, *empty, scale));
    EXPECT_EQ(scale, 100);
}

TEST_F(SectionWriterOldTest, GapRunsCarryNoBoldOrItalic) {
    std::unique_ptr<CTextWord> a(Word(L"a", 0, 0, 5, 12)), b(Word(L"b", 10, 0, 5, 12));
    a->m_font.m_bBold = b->m_font.m_bBold = true;
    a->m_font.m_bItalic = b->m_font.m_bItalic = true;
    a->m_font.m_bUnderline = b->m_font.m_bUnderline = true;
    const std::wstring gap = CWordWriter::writeSpaceStr(a->m_font, 2, a.get(), b.get(), 90);
    EXPECT_EQ(gap.find(L"<w:b />"), std::wstring::npos);
    EXPECT_EQ(gap.find(L"<w:i />"), std::wstring::npos);
    EXPECT_NE(gap.find(L"<w:u w:val=\"single\""), std::wstring::npos);
    EXPECT_NE(gap.find(L"<w:w w:val=\"90\" />"), std::wstring::npos);
    EXPECT_NE(gap.find(L"<w:t>  </w:t>"), std::wstring::npos);
    // Without a word before it: fonts, size and scale only; next is not read.
    const std::wstring bare = CWordWriter::writeSpaceStr(a->m_font, 0, nullptr, nullptr, 100);
    // The font passed is still marked bold, italic and underlined, and none of it appears. The
    // size is in half-points, 10 points as 20, and a scale of 100 writes no w:w.
    EXPECT_EQ(bare,
              L"\n\t\t<w:r>\n\t\t\t<w:rPr>\n\t\t\t\t<w:rFonts w:ascii=\"Body\" w:hAnsi=\"Body\" w:cs=\"Body\" "
              L"w:eastAsia=\"Body\"/>\n\t\t\t\t<w:sz w:val=\"20\" />\n\t\t\t\t<w:szCs w:val=\"20\" />\n\t\t\t</w:rPr>"
              L"\n\t\t\t<w:t></w:t>\n\t\t</w:r>");
}

TEST_F(SectionWriterOldTest, TableCellsOutsideTheGridAreSkipped) {
    // Three row lines and three column lines make a grid of two by two. Cells count from 1 and
    // name their first and last row and column, both included.
    std::unique_ptr<CLogicTable> table(new CLogicTable({100, 120, 140}, {50, 150, 250}));
    table->m_layout = Rect(50, 100, 200, 40);
    auto cell = [&](int r0, int c0, int r1, int c1, const wchar_t* text) {
        CLogicUnitCell* c = new CLogicUnitCell();
        c->m_firstRow = r0;
        c->m_firstCol = c0;
        c->m_lastRow = r1;
        c->m_lastCol = c1;
        if (text) c->m_pContent = Node(CTextBase::emBlock, {Line({Word(text, 60 + 100 * (c0 - 1), 104, 10, 12)})});
        table->m_vecCells.push_back(c);
    };
    cell(1, 1, 1, 1, L"in");
    cell(1, 2, 1, 2, nullptr);
    cell(2, 1, 2, 2, L"wide");
    cell(3, 1, 3, 1, L"below");  // row 3 has no lower grid line
    // Its last row lies in the grid, but row 0 has no line above it, so the whole cell is left out
    // rather than cut down to row 1.
    cell(0, 1, 1, 1, L"above");
    nsDocxWriter::RelationVector relations;
    const std::wstring text =
        CSectionWriter::writeParagraph(0, 612, *table, relations, true, 1, lmExact, 40, -1, false, false);
    EXPECT_NE(text.find(L"<w:tbl>"), std::wstring::npos);
    EXPECT_NE(text.find(L">in</w:t>"), std::wstring::npos);
    EXPECT_NE(text.find(L">wide</w:t>"), std::wstring::npos);
    EXPECT_EQ(text.find(L"below"), std::wstring::npos);
    EXPECT_EQ(text.find(L"above"), std::wstring::npos);
    // The cell without content still gets an empty paragraph, as Word requires at least one in
    // every table cell.
    EXPECT_NE(text.find(L"<w:p><w:pPr/></w:p>"), std::wstring::npos);
    // The spacer after the table carries the bookmark.
    EXPECT_NE(text.find(L"</w:tbl>\n\t<w:p>"), std::wstring::npos);
    EXPECT_NE(text.find(L"PageMark1"), std::wstring::npos);
}
