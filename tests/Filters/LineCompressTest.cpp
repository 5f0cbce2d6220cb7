#include <gtest/gtest.h>

#include <cmath>

#include "tests/Support/PageBuilders.h"
#include "Common/WidthScale.h"
#include "PdfLib/Filters/LineCompress.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// Two words "aa" (measured 10 wide, a space 2.5) a gap apart, boxes as
// measured, so that the PDF's scale is the fonts' own.
CTextLine* TwoWords(float gap) {
    return Line({MeasuredWord(L"aa", 72, 100), MeasuredWord(L"aa", 82 + gap, 100)});
}

// Three such words with equal gaps.
CTextLine* ThreeWords(float gap) {
    return Line({MeasuredWord(L"aa", 72, 100), MeasuredWord(L"aa", 82 + gap, 100),
                 MeasuredWord(L"aa", 92 + 2 * gap, 100)});
}

// The installed face has no Lepcha: a word with a Lepcha letter is measured
// in the missing-glyph box.
bool LacksLepcha(const std::wstring& text, const std::wstring&) {
    for (wchar_t c : text)
        if (c >= 0x1C00 && c <= 0x1C4F) return true;
    return false;
}

// The installed monospace face has no visible blank (U+2423) and no
// ideographs.
bool LacksVisibleBlank(const std::wstring& text, const std::wstring&) {
    for (wchar_t c : text)
        if (c == 0x2423 || c >= 0x4E00) return true;
    return false;
}

class LineCompressTest : public testing::Test {
protected:
    void SetUp() override { g_bUseCompress = true; }
    void TearDown() override { nsWidthScale::SetLacksGlyphsFunc(nullptr); }
    CompressedFontList fonts;
};

}  // namespace

TEST_F(LineCompressTest, GapsBecomeSpacesOrTabs) {
    struct {
        float spaces;  // the gap in measured spaces
        int count;
    } cases[] = {{1.8f, 2}, {1.7f, 1}, {0.31f, 1}, {3.75f, -1}, {3.7f, 3}, {0.3f, 0}, {-0.5f, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(TwoWords(c.spaces * 2.5f));
        bool tab = false;
        preCalculateLineCompress(*line, tab, 50, fonts, FakeMeasure);
        EXPECT_EQ(WordAt(line.get(), 0)->m_spaceCount, c.count) << c.spaces;
        EXPECT_EQ(tab, c.count < 0) << c.spaces;
        if (c.count < 0) {
            EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_tabPos, 82 + 9.375f - 50);
        }
    }
}

// A sheet clips each cell's text at the cell's edge, so the next cell's
// text may touch it or stand a blank away; it is the next cell all the same.
TEST_F(LineCompressTest, AWordStartingAtTheClipOfTheOneBeforeStandsAtAStop) {
    for (float spaces : {0.1f, 1.0f}) {
        std::unique_ptr<CTextLine> line(TwoWords(spaces * 2.5f));
        static_cast<CTextWord*>(line->m_lstTextWords.back())->m_bClipStart = true;
        bool tab = false;
        preCalculateLineCompress(*line, tab, 50, fonts, FakeMeasure);
        EXPECT_EQ(WordAt(line.get(), 0)->m_spaceCount, -1) << spaces;
        EXPECT_TRUE(tab) << spaces;
        EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_tabPos, 82 + spaces * 2.5f - 50) << spaces;
    }
}

// Condensed text (LibreOffice's chart labels) draws its space glyph between
// words that touch or overlap: the drawn space is one blank, and only
// between the two words painted on either side of it.
TEST_F(LineCompressTest, ASpaceGlyphDrawnBetweenTouchingWordsIsABlank) {
    struct {
        float spaces;  // the gap in measured spaces
        bool spaceBefore;
        int secondSeq;
        int count;
    } cases[] = {{0, true, 2, 1}, {-0.5f, true, 2, 1}, {0, false, 2, 0}, {0, true, 3, 0}, {0.2f, true, 2, 1}};
    for (const auto& c : cases) {
        CTextWord* second = MeasuredWord(L"aa", 82 + c.spaces * 2.5f, 100, 10, c.secondSeq);
        second->m_spaceBefore = c.spaceBefore;
        std::unique_ptr<CTextLine> line(Line({MeasuredWord(L"aa", 72, 100, 10, 1), second}));
        bool tab = false;
        preCalculateLineCompress(*line, tab, 50, fonts, FakeMeasure);
        EXPECT_EQ(WordAt(line.get(), 0)->m_spaceCount, c.count)
            << c.spaces << " " << c.spaceBefore << " " << c.secondSeq;
        EXPECT_FALSE(tab);
    }
}

TEST_F(LineCompressTest, TouchingWordsMeetInTheMiddle) {
    std::unique_ptr<CTextLine> line(TwoWords(0.5f));
    bool tab = false;
    preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_layout.siz.sx, 10.25f);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 1)->m_layout.pos.x, 82.25f);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 1)->m_layout.siz.sx, 10.25f);
    std::unique_ptr<CTextLine> overlap(TwoWords(-0.5f));
    preCalculateLineCompress(*overlap, tab, 0, fonts, FakeMeasure);
    EXPECT_FLOAT_EQ(WordAt(overlap.get(), 0)->m_layout.siz.sx, 9.75f);
    EXPECT_FLOAT_EQ(WordAt(overlap.get(), 1)->m_layout.pos.x, 81.75f);
}

TEST_F(LineCompressTest, CompressFlagAndFontList) {
    // Measured 20 + 2.5, on the page 40 + 2.5: far beyond 30 %.
    std::unique_ptr<CTextLine> wide(Line({Word(L"aa", 72, 100, 20, 12), Word(L"aa", 94.5f, 100, 20, 12)}));
    bool tab = false;
    float ratio = preCalculateLineCompress(*wide, tab, 0, fonts, FakeMeasure);
    EXPECT_TRUE(wide->m_bCompressLine);
    EXPECT_TRUE(wide->m_bCompressGaps);
    EXPECT_NEAR(ratio, (40 + 2.5f - 0.35f) / 22.5f, 1e-5);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_TRUE(getShouldCompress(WordAt(wide.get(), 0), fonts));
    // Mixed sizes never add to the list.
    CompressedFontList other;
    std::unique_ptr<CTextLine> mixed(Line({Word(L"aa", 72, 100, 20, 12, 10), Word(L"aa", 94.5f, 100, 20, 12, 11)}));
    preCalculateLineCompress(*mixed, tab, 0, other, FakeMeasure);
    EXPECT_TRUE(mixed->m_bCompressLine);
    EXPECT_FALSE(mixed->m_bCompressGaps);
    EXPECT_TRUE(other.empty());
    // Within 30 % nothing is flagged.
    std::unique_ptr<CTextLine> close(TwoWords(2.5f));
    preCalculateLineCompress(*close, tab, 0, other, FakeMeasure);
    EXPECT_FALSE(close->m_bCompressLine);
}

TEST_F(LineCompressTest, ScaleWidensAShortLineOnlyWithCompression) {
    for (bool useCompress : {true, false}) {
        g_bUseCompress = useCompress;
        // 16 characters measure 80; the page gives 100.55 (100 plus the tolerance).
        std::unique_ptr<CTextLine> line(Line({Word(L"aaaaaaaaaaaaaaaa", 72, 100, 100.55f, 12)}));
        line->m_bCompressLine = true;
        calcLineCompress(72 + 100.55f, *line, true, fonts, 72, FakeMeasure);
        CTextWord* w = WordAt(line.get(), 0);
        EXPECT_EQ(w->m_scale, useCompress ? 125 : 100);
        EXPECT_EQ(w->m_spaceScale, w->m_scale);
        if (!useCompress) {
            // Without a scale the letters get no more than a few hundredths
            // of an em: the line is left shorter rather than spaced out.
            EXPECT_GT(w->m_charSpacing, 0);
            EXPECT_LE(w->m_charSpacing, 0.04f * w->m_font.m_size + 1e-5f);
        }
    }
}

TEST_F(LineCompressTest, LettersOfANarrowSubstituteStayTogether) {
    // Three words measured 25 wide whose PDF boxes are 20 % wider, one
    // PDF space (3.1) apart: the installed font is far narrower than the PDF's.
    std::unique_ptr<CTextLine> line(Line({Word(L"aaaaa", 72, 100, 31, 12), Word(L"aaaaa", 106.1f, 100, 31, 12),
                                          Word(L"aaaaa", 140.2f, 100, 31, 12)}));
    bool tab = false;
    preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
    ASSERT_FALSE(line->m_bCompressLine);
    calcLineCompress(171.2f, *line, true, fonts, 72, FakeMeasure);
    float written = 0;
    for (int i = 0; i < 3; ++i) {
        CTextWord* w = WordAt(line.get(), i);
        EXPECT_EQ(w->m_scale, 100);
        EXPECT_LE(w->m_charSpacing, 0.4f + 1e-5f) << i;  // 0.04 em of 10 pt
        written += 25 + 5 * w->m_charSpacing;
        if (i < 2) written += w->m_spaceCount * (2.5f + w->m_spaceSpacing);
    }
    // What the letters may not take widens the two spaces, so the line
    // keeps its width and breaks where the PDF's did.
    EXPECT_NEAR(written, 99.2f - 0.55f, 0.5f);
}

TEST_F(LineCompressTest, LastLineGetsNoTrailingSpace) {
    for (bool last : {true, false}) {
        std::unique_ptr<CTextLine> line(TwoWords(2.5f));
        bool tab = false;
        preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
        calcLineCompress(300, *line, last, fonts, 72, FakeMeasure);
        EXPECT_EQ(WordAt(line.get(), 1)->m_spaceCount, last ? 0 : 1);
    }
}

TEST_F(LineCompressTest, SmallExcessGoesIntoTheLastSpacedWord) {
    struct {
        float gap;
        float spacing;  // of the second word
    } cases[] = {{2.5f, -0.65f}, {3, 0.45f}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(ThreeWords(c.gap));
        bool tab = false;
        preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
        calcLineCompress(200, *line, true, fonts, 72, FakeMeasure);
        EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_spaceSpacing, 0) << c.gap;
        EXPECT_NEAR(WordAt(line.get(), 1)->m_spaceSpacing, c.spacing, 1e-5) << c.gap;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(WordAt(line.get(), i)->m_charSpacing, 0);
    }
}

TEST_F(LineCompressTest, LargerExcessIsSpreadOverAllSpaces) {
    std::unique_ptr<CTextLine> line(ThreeWords(3.5f));
    bool tab = false;
    preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
    calcLineCompress(200, *line, true, fonts, 72, FakeMeasure);
    float a = WordAt(line.get(), 0)->m_spaceSpacing, b = WordAt(line.get(), 1)->m_spaceSpacing;
    EXPECT_NEAR(a, 0.7f, 1e-5);
    // Whole twentieths of a point that add up to the excess of 1.45.
    EXPECT_NEAR(a + b, 1.45f, 0.051f);
    EXPECT_NEAR(b * 20, std::round(b * 20), 1e-3);
}

TEST_F(LineCompressTest, TabPositionsBecomeRelativeToTheOrigin) {
    std::unique_ptr<CTextLine> line(Line({MeasuredWord(L"aa", 72, 100), MeasuredWord(L"bb", 150, 100),
                                          MeasuredWord(L"cc", 162.5f, 100)}));
    bool tab = false;
    preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
    ASSERT_TRUE(tab);
    calcLineCompress(200, *line, true, fonts, 72, FakeMeasure);
    EXPECT_EQ(WordAt(line.get(), 0)->m_spaceCount, -1);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_tabPos, 78);
    EXPECT_EQ(WordAt(line.get(), 1)->m_spaceCount, 1);
}

TEST_F(LineCompressTest, ZeroMeasurementsGiveNeutralValues) {
    // Empty texts and a zero-size font measure 0 wide with 0-wide spaces.
    std::unique_ptr<CTextLine> line(
        Line({Word(L"", 72, 100, 0, 0, 0), Word(L"", 72, 100, 0, 0, 0), Word(L"x", 80, 100, 10, 5, 0)}));
    for (bool last : {true, false}) {
        for (bool useCompress : {true, false}) {
            g_bUseCompress = useCompress;
            bool tab = false;
            float ratio = preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
            EXPECT_TRUE(std::isfinite(ratio));
            line->m_bCompressLine = true;
            calcLineCompress(200, *line, last, fonts, 72, FakeMeasure);
            for (int i = 0; i < 3; ++i) {
                CTextWord* w = WordAt(line.get(), i);
                EXPECT_EQ(w->m_scale, 100);
                EXPECT_TRUE(std::isfinite(w->m_charSpacing));
                EXPECT_TRUE(std::isfinite(w->m_spaceSpacing));
            }
            calcTextboxCompress(*line, 90, FakeMeasure);
            EXPECT_TRUE(std::isfinite(WordAt(line.get(), 2)->m_charSpacing));
        }
    }
}

TEST_F(LineCompressTest, CompressedFontListMatchesWithinATenth) {
    std::unique_ptr<CTextWord> w(Word(L"a", 0, 0, 1, 1, 10));
    addCompressedFontInfo(w.get(), fonts);
    addCompressedFontInfo(w.get(), fonts);
    EXPECT_EQ(fonts.size(), 1u);
    std::unique_ptr<CTextWord> near(Word(L"a", 0, 0, 1, 1, 10.09f)), far(Word(L"a", 0, 0, 1, 1, 10.1f));
    EXPECT_TRUE(getShouldCompress(near.get(), fonts));
    EXPECT_FALSE(getShouldCompress(far.get(), fonts));
}

TEST_F(LineCompressTest, TextboxLineCountsSpacesAlongItsDirection) {
    // Words running down the page: gaps along y.
    std::unique_ptr<CTextLine> line(Line({Word(L"aa", 100, 72, 12, 10), Word(L"aa", 100, 84.5f, 12, 10)}));
    calcTextboxCompress(*line, 270, FakeMeasure);
    EXPECT_EQ(WordAt(line.get(), 0)->m_spaceCount, 1);
    EXPECT_EQ(WordAt(line.get(), 1)->m_spaceCount, 0);
    EXPECT_EQ(WordAt(line.get(), 0)->m_scale, 100);
}

// A note mark (a numeral at 6 pt, raised, after a word at 10 pt): a gap of
// 6 pt after it is four of its own blanks but 2.4 of the body's, so it is
// two spaces, not a tab; the sliver of 1 pt before it (0.4 blanks) is no
// word gap.
TEST_F(LineCompressTest, GapAfterANoteMarkIsMeasuredInTheBodysBlank) {
    std::unique_ptr<CTextLine> line(Line({MeasuredWord(L"aaaa", 72, 100), MeasuredWord(L"1", 93, 100, 6),
                                          MeasuredWord(L"aaaa", 102, 100), MeasuredWord(L"aaaa", 124.5f, 100)}));
    bool tab = false;
    preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
    EXPECT_FALSE(tab);
    EXPECT_EQ(WordAt(line.get(), 0)->m_spaceCount, 0);
    EXPECT_EQ(WordAt(line.get(), 1)->m_spaceCount, 2);
    EXPECT_EQ(WordAt(line.get(), 2)->m_spaceCount, 1);
}

namespace {

// Words of 4 characters (20 wide) starting at the given places.
CTextLine* WordsAt(std::initializer_list<float> lefts, float y) {
    auto* line = new CTextLine(CTextBase::emLine);
    for (float x : lefts) line->m_lstTextWords.push_back(MeasuredWord(L"aaaa", x, y));
    CombineSubRect(line);
    return line;
}

struct BlockLines {
    std::vector<std::unique_ptr<CTextLine>> owned;
    std::vector<CTextLine*> lines;
    void Add(CTextLine* line) {
        owned.emplace_back(line);
        lines.push_back(line);
    }
};

// The space counts of a line after measuring: -1 for a tab.
std::vector<int> CountsOf(CTextLine* line, CompressedFontList& fonts) {
    bool tab = false;
    preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
    std::vector<int> counts;
    for (CTextBase* b : line->m_lstTextWords) counts.push_back(static_cast<CTextWord*>(b)->m_spaceCount);
    counts.pop_back();
    return counts;
}

}  // namespace

// Lines of a block that end at its right edge (280) with gaps of five to
// eight blanks: alike, they are justification and become one blank each; a gap
// three times wider than the others of its line is a tab; so are gaps that
// start their words where the line above starts its words (a listing).
TEST_F(LineCompressTest, StretchedGapsOfAJustifiedLineAreBlanks) {
    struct {
        const char* name;
        std::initializer_list<float> lefts;
        std::vector<int> counts;
    } cases[] = {
        {"loose", {72, 110, 150, 185, 220, 260}, {1, 1, 1, 1, 1}},
        {"looser", {72, 112, 150, 190, 260}, {1, 1, 1, 1}},
        {"one wide gap", {72, 94.5f, 117, 139.5f, 260}, {1, 1, 1, -1}},
        {"edge not reached", {72, 110, 150, 185, 220}, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        BlockLines block;
        block.Add(WordsAt({72, 113, 154, 195, 219, 260}, 100));
        block.Add(WordsAt(c.lefts, 114));
        block.Add(WordsAt({72, 117, 145, 190, 260}, 128));
        markJustifiedGaps(block.lines, FakeMeasure);
        EXPECT_EQ(CountsOf(block.lines[1], fonts), c.counts) << c.name;
    }
    BlockLines listing;
    listing.Add(WordsAt({72, 150, 260}, 100));
    listing.Add(WordsAt({72, 150, 260}, 114));
    listing.Add(WordsAt({72, 150, 260}, 128));
    markJustifiedGaps(listing.lines, FakeMeasure);
    for (CTextLine* row : listing.lines) EXPECT_EQ(CountsOf(row, fonts), (std::vector<int>{-1, -1}));
    // A running head (page number, title, chapter) well above justified
    // text reaching the same edge.
    BlockLines page;
    page.Add(WordsAt({72, 150, 260}, 60));
    page.Add(WordsAt({72, 113, 154, 195, 219, 260}, 100));
    page.Add(WordsAt({72, 110, 150, 185, 220, 260}, 114));
    markJustifiedGaps(page.lines, FakeMeasure);
    EXPECT_EQ(CountsOf(page.lines[0], fonts), (std::vector<int>{-1, -1}));
    EXPECT_EQ(CountsOf(page.lines[1], fonts), (std::vector<int>{1, 1, 1, 1, 1}));
}

namespace {

struct Placed {
    const wchar_t* text;
    float left;
};

CTextLine* PlacedLine(const std::vector<Placed>& words, float y) {
    auto* line = new CTextLine(CTextBase::emLine);
    for (const Placed& p : words) line->m_lstTextWords.push_back(MeasuredWord(p.text, p.left, y));
    CombineSubRect(line);
    return line;
}

}  // namespace

// Blocks whose lines end at one right edge (280) but are no justified text
// keep their tabs, while a loose line of two words among justified lines
// is justified too. Case by case, the counts of the middle line.
TEST_F(LineCompressTest, RightFlushListingsKeepTheirTabs) {
    struct {
        const char* name;
        std::vector<std::vector<Placed>> lines;
        std::vector<int> counts;
    } cases[] = {
        // An index: leaders, and an entry whose page number stands at the
        // edge with nothing but one gap before it.
        {"index",
         {{{L"aaaa", 72}, {L".", 200}, {L".", 206}, {L".", 212}, {L"9", 275}},
          {{L"aaaa", 72}, {L"99", 270}},
          {{L"aaaa", 72}, {L".", 203}, {L".", 209}, {L"99", 270}}},
         {-1}},
        {"leaders", {{{L"aaaa", 72}, {L"99", 270}}, {{L"aaaa", 72}, {L".", 200}, {L".", 206}, {L"9", 275}},
                     {{L"aaaa", 72}, {L"99", 270}}},
         {-1, 1, -1}},
        // A listing whose last column is set flush right: the rows' first
        // wide gaps end at one tab stop, with a text line between two rows.
        {"listing", {{{L"aaaa", 72}, {L"aaaa", 150}, {L"aa", 270}}, {{L"aaaa", 72}, {L"aaaa", 150}, {L"a", 275}},
                     {{L"aaaa", 72}, {L"aa", 150}, {L"aa", 270}}},
         {-1, -1}},
        // A table's heading over its numbers, set flush right: the heading
        // has fewer columns than the row below it.
        {"heading",
         {{{L"aaaa", 72}, {L"aaaa", 113}, {L"aaaa", 154}, {L"aaaa", 195}, {L"aaaa", 260}},
          {{L"aaaa", 72}, {L"aaaa", 130}, {L"aa", 152.5f}, {L"aa", 200}, {L"aaaa", 260}},
          {{L"aa", 72}, {L"aa", 140}, {L"aaaa", 190}, {L"aa", 235}, {L"a", 275}}},
         {-1, 1, -1, -1}},
        {"two words among justified lines",
         {{{L"aaaa", 72}, {L"aaaa", 113}, {L"aaaa", 154}, {L"aaaa", 195}, {L"aaaa", 260}},
          {{L"aaaaaaaa", 72}, {L"aaaa", 260}},
          {{L"aaaa", 72}, {L"aaaa", 117}, {L"aaaa", 145}, {L"aaaa", 190}, {L"aaaa", 260}}},
         {1}},
    };
    for (const auto& c : cases) {
        BlockLines block;
        float y = 100;
        for (const auto& words : c.lines) {
            block.Add(PlacedLine(words, y));
            y += 14;
        }
        markJustifiedGaps(block.lines, FakeMeasure);
        EXPECT_EQ(CountsOf(block.lines[1], fonts), c.counts) << c.name;
    }
}

// The blanks' spacing is carried by a scale as well, for readers that give
// a run's last character no spacing (a run of one blank none at all): the
// scale gives the blanks the width their scale and spacing give, never more,
// from half their width (below it the words run together) to the 600 % a
// reader takes; a word with no spacing on its blanks gets none.
TEST_F(LineCompressTest, BlanksCarryTheirSpacingAsAScale) {
    struct {
        int scale;      // of the blanks
        float spacing;  // on each blank, points
        int count;      // blanks
        int expected;   // 0: none
    } cases[] = {
        {100, -0.65f, 1, 74},  // 2.5 - 0.65 = 1.85 of 2.5: 74 %
        {100, 0.45f, 1, 118},
        {90, -0.25f, 2, 80},  // 2.25 - 0.25 = 2.0 of 2.5 at 100 %
        {100, -0.01f, 1, 99},  // rounded down, never wider
        {100, -3.0f, 1, 50},   // narrower than nothing: half, no narrower
        {100, -1.5f, 1, 50},   // 1.0 of 2.5 would glue the words
        {100, 20.0f, 1, 600},
        {100, 0.0f, 1, 0},
        {100, -0.65f, 0, 0},  // no blank after the word
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(TwoWords(2.5f));
        CTextWord* w = WordAt(line.get(), 0);
        w->m_spaceScale = c.scale;
        w->m_spaceSpacing = c.spacing;
        w->m_spaceCount = c.count;
        calcBlankScales(*line, FakeMeasure);
        EXPECT_EQ(w->m_blankScale, c.expected) << c.scale << " " << c.spacing << " " << c.count;
        EXPECT_EQ(WordAt(line.get(), 1)->m_blankScale, 0);
    }
}

// A word's letter spacing is carried by a scale of its letters as well,
// for readers that give a run's last character no spacing: the scale gives
// the letters the width their scale and spacing give, rounded down, and
// what the rounding takes goes to the next blank (past a word that touches
// the next, never past a tab), so the line keeps its width.
TEST_F(LineCompressTest, LettersCarryTheirSpacingAsAScale) {
    struct {
        const char* name;
        int scale;       // of the first word's letters
        float spacing;   // on each of its two letters, points
        int count;       // blanks after it (-1 a tab)
        float spacing1;  // on each letter of the second word
        int letters0, blanks0, letters1, blanks1;  // expected, 0: none
    } cases[] = {
        // "aa" is 10 wide, a blank 2.5: 10 - 0.4 = 9.6 of 10.
        {"exact", 100, -0.2f, 1, 0, 96, 0, 0, 0},
        // 9.54: 95 %, and the 0.04 left goes to the blank: 2.54 of 2.5.
        {"rounded", 100, -0.23f, 1, 0, 95, 101, 0, 0},
        {"scaled and spread", 90, 0.3f, 1, 0, 96, 0, 0, 0},
        // The touching word keeps its own scale (9.56: 95 %), and its blank
        // takes both words' rounding: 2.6 of 2.5.
        {"touching", 100, -0.23f, 0, -0.22f, 95, 0, 95, 104},
        {"tab", 100, -0.23f, -1, 0, 95, 0, 0, 0},
        {"narrower than nothing", 100, -6.0f, 1, 0, 50, 0, 0, 0},
        {"under half", 100, -3.0f, 1, 0, 50, 0, 0, 0},
        {"no spacing", 100, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(ThreeWords(2.5f));
        CTextWord* first = WordAt(line.get(), 0);
        CTextWord* second = WordAt(line.get(), 1);
        first->m_scale = c.scale;
        first->m_charSpacing = c.spacing;
        first->m_spaceCount = c.count;
        second->m_charSpacing = c.spacing1;
        second->m_spaceCount = 1;
        calcBlankScales(*line, FakeMeasure);
        EXPECT_EQ(first->m_letterScale, c.letters0) << c.name;
        EXPECT_EQ(first->m_blankScale, c.blanks0) << c.name;
        EXPECT_EQ(second->m_letterScale, c.letters1) << c.name;
        EXPECT_EQ(second->m_blankScale, c.blanks1) << c.name;
        EXPECT_EQ(WordAt(line.get(), 2)->m_letterScale, 0) << c.name;
    }
}

// No line is written narrower than half its width, however much wider it
// measures than the PDF (a row a spreadsheet shrank to fit its cell): the
// letters keep half their width, take no spacing that would set them on top
// of one another, and the line runs long.
TEST_F(LineCompressTest, NoLineIsScaledBelowHalf) {
    struct {
        const char* name;
        float pdfWidth;  // of each word, measured 20
        int scale;
    } cases[] = {{"a fifth", 4, 50}, {"just over half", 12, 57}, {"just under half", 9.5f, 50}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(Line({Word(L"aaaa", 72, 100, c.pdfWidth, 12),
                                              Word(L"aaaa", 72 + c.pdfWidth + 0.6f, 100, c.pdfWidth, 12)}));
        bool tab = false;
        preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
        ASSERT_TRUE(line->m_bCompressLine) << c.name;
        calcLineCompress(Right(line->m_layout), *line, true, fonts, 72, FakeMeasure);
        calcBlankScales(*line, FakeMeasure);
        for (int i = 0; i < 2; ++i) {
            CTextWord* w = WordAt(line.get(), i);
            EXPECT_GE(w->m_scale, c.scale) << c.name << " " << i;
            EXPECT_LE(w->m_scale, c.scale + 1) << c.name << " " << i;
            if (c.scale == 50) {
                EXPECT_EQ(w->m_scale, 50) << c.name;
                EXPECT_EQ(w->m_charSpacing, 0) << c.name;
                EXPECT_EQ(w->m_spaceSpacing, 0) << c.name;
            }
            EXPECT_TRUE(w->m_letterScale == 0 || w->m_letterScale >= 50) << c.name;
            EXPECT_TRUE(w->m_blankScale == 0 || w->m_blankScale >= 50) << c.name;
        }
    }
}

// A word measured in a face that lacks its glyphs measures the missing-glyph
// box, not the word: it keeps its letters' width (no scale, no letter scale)
// and does not squeeze the words beside it, while a word the face has is
// still fitted.
TEST_F(LineCompressTest, WordMeasuredWithoutItsGlyphsKeepsItsWidth) {
    nsWidthScale::SetLacksGlyphsFunc(LacksLepcha);
    // Lepcha measured 20, 6 on the page; the Latin word measured 20, 14.
    std::unique_ptr<CTextLine> line(
        Line({Word(L"\x1C00\x1C01\x1C02\x1C03", 72, 100, 6, 12), Word(L"aaaa", 78.6f, 100, 14, 12)}));
    bool tab = false;
    preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
    line->m_bCompressLine = true;
    calcLineCompress(Right(line->m_layout), *line, true, fonts, 72, FakeMeasure);
    calcBlankScales(*line, FakeMeasure);
    CTextWord* lepcha = WordAt(line.get(), 0);
    CTextWord* latin = WordAt(line.get(), 1);
    EXPECT_EQ(lepcha->m_scale, 100);
    EXPECT_EQ(lepcha->m_letterScale, 0);
    // Measured at its PDF width, the Lepcha word leaves the Latin word's
    // share: 14 of 20 and the blank, about 70 %, not the 45 % the box gives.
    EXPECT_GE(latin->m_scale, 65);
    EXPECT_LE(latin->m_scale, 75);

    // A line of Lepcha alone is written at its own width.
    std::unique_ptr<CTextLine> alone(Line({Word(L"\x1C04\x1C05\x1C06\x1C07", 72, 100, 6, 12)}));
    preCalculateLineCompress(*alone, tab, 0, fonts, FakeMeasure);
    alone->m_bCompressLine = true;
    calcLineCompress(Right(alone->m_layout), *alone, true, fonts, 72, FakeMeasure);
    calcBlankScales(*alone, FakeMeasure);
    EXPECT_EQ(WordAt(alone.get(), 0)->m_scale, 100);
    EXPECT_EQ(WordAt(alone.get(), 0)->m_letterScale, 0);
}

// A listing line in the fixed-pitch face whose visible blanks the face lacks
// is still measured (a monospace face gives every glyph its one advance):
// set tighter than the face, its letters close up to the page's width
// instead of running past it. CJK text in that face keeps its width.
TEST_F(LineCompressTest, FixedPitchWordWithoutSomeGlyphsIsFittedToItsWidth) {
    nsWidthScale::SetLacksGlyphsFunc(LacksVisibleBlank);
    const struct {
        const wchar_t* text;
        bool fitted;
    } cases[] = {{L"ab\x2423" L"cd\x2423" L"ef", true}, {L"ab\x4E00" L"cd\x4E01" L"ef", false}};
    for (const auto& c : cases) {
        // Measured 40 wide (0.5 em a character at 10 pt), 32 on the page.
        std::unique_ptr<CTextLine> line(Line({Word(c.text, 72, 100, 32, 12)}));
        WordAt(line.get(), 0)->m_font.m_psName = L"CourierNewPSMT";
        bool tab = false;
        preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
        calcLineCompress(Right(line->m_layout), *line, true, fonts, 72, FakeMeasure);
        const CTextWord* word = WordAt(line.get(), 0);
        const float written = 40 * word->m_scale / 100.0f + 8 * word->m_charSpacing;
        if (c.fitted) {
            EXPECT_LE(written, 32.0f) << "the line runs past its width";
            EXPECT_GE(written, 31.0f);
        } else {
            EXPECT_GT(written, 39.0f) << "the letters were closed up by a measure of the missing-glyph box";
        }
    }
}
