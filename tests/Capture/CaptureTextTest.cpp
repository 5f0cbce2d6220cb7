#include "CaptureTestSupport.h"

#include "PdfLib/Capture/CaptureText.h"

#include "Common/WordGap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace nsCapture;
using namespace nsCaptureTest;

namespace {

class CTextCaptureTest : public ::testing::Test {
protected:
    CTextCaptureTest() : m_doc("text.pdf"), m_capture(m_doc.ctx(), m_doc.doc()), m_result(m_doc.ctx()) {}

    // Captures a page of text.pdf (1-based) and returns its spans.
    std::vector<const fz_text_span_s*> Capture(int page)
    {
        CCaptureOptions options;
        options.renderRaster = false;
        EXPECT_EQ(m_capture.CapturePage(page - 1, options, m_result), kCaptureOk);
        if (!m_result.text_page)
            return {};
        return AllSpans(*m_result.text_page);
    }

    CFixtureDoc m_doc;
    CDocumentCapture m_capture;
    CPageCaptureResult m_result;
};

}  // namespace

TEST_F(CTextCaptureTest, SpaceGlyphSplitsOneTextObjectIntoThreeSpans)
{
    auto spans = Capture(1);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(SpanText(*spans[0]), U"Hello");
    EXPECT_EQ(spans[0]->seq_num, 0);
    EXPECT_EQ(SpanText(*spans[1]), U" ");
    EXPECT_EQ(spans[1]->seq_num, -1);
    EXPECT_EQ(SpanText(*spans[2]), U"world");
    EXPECT_EQ(spans[2]->seq_num, 1);
    // Page points, y downward: the baseline at 100 from the bottom of a 200 pt page.
    EXPECT_NEAR(spans[0]->bbox.x0, 10, 0.01);
    EXPECT_LT(spans[0]->bbox.y0, 100);
    EXPECT_GT(spans[0]->bbox.y1, 100);
    EXPECT_FLOAT_EQ(spans[0]->style->size, 12);
    EXPECT_EQ(spans[0]->style->rgb[0], 0);
}

TEST_F(CTextCaptureTest, TouchingTextObjectsGiveTwoNumberedWords)
{
    auto spans = Capture(2);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(SpanText(*spans[0]), U"Hel");
    EXPECT_EQ(SpanText(*spans[1]), U"lo");
    EXPECT_EQ(spans[0]->seq_num, 0);
    EXPECT_EQ(spans[1]->seq_num, 1);
    EXPECT_EQ(m_result.text_page->blocks.size(), 1u);
    EXPECT_EQ(m_result.text_page->blocks[0].lines.size(), 1u);
}

TEST_F(CTextCaptureTest, SmallGapAddsSpaceAndLargeGapStartsLine)
{
    auto spans = Capture(3);
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(SpanText(*spans[0]), U"ab");
    EXPECT_EQ(SpanText(*spans[1]), U" ");
    EXPECT_EQ(spans[1]->seq_num, -1);
    // The inserted space covers the fifth of an em before the next glyph.
    EXPECT_NEAR(spans[1]->bbox.x1 - spans[1]->bbox.x0, 2.0, 0.01);
    EXPECT_EQ(SpanText(*spans[2]), U"cd");
    EXPECT_EQ(SpanText(*spans[3]), U"ef");
    size_t lines = 0;
    for (const auto& b : m_result.text_page->blocks)
        lines += b.lines.size();
    EXPECT_EQ(lines, 2u);
}

TEST_F(CTextCaptureTest, ControlCharactersAndNoBreakSpaceBecomeSpaceSpans)
{
    auto spans = Capture(4);
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(SpanText(*spans[0]), U"x");
    EXPECT_EQ(SpanText(*spans[1]), U" ");  // tab
    EXPECT_EQ(SpanText(*spans[2]), U"y");
    EXPECT_EQ(SpanText(*spans[3]), U" ");  // no-break space
    // The soft hyphen stays inside the word; the page model turns it into "-".
    EXPECT_EQ(SpanText(*spans[4]), U"z\u00ADw");
}

TEST_F(CTextCaptureTest, LigaturesSplitIntoLettersWithEqualShares)
{
    auto spans = Capture(5);
    ASSERT_GE(spans.size(), 1u);
    const fz_text_span_s& lig = *spans[0];
    EXPECT_EQ(SpanText(lig), U"fixffi");
    ASSERT_EQ(lig.char_width.size(), 6u);
    EXPECT_NEAR(lig.char_width[0], lig.char_width[1], 1e-4);
    EXPECT_NEAR(lig.char_width[3], lig.char_width[4], 1e-4);
    EXPECT_NEAR(lig.char_width[4], lig.char_width[5], 1e-4);
    EXPECT_NEAR(lig.text[3].bbox.x1, lig.text[4].bbox.x0, 1e-4);
}

TEST_F(CTextCaptureTest, OneGlyphForTwoCharactersHalvesItsBox)
{
    auto spans = Capture(5);
    const fz_text_span_s* word = nullptr;
    for (const auto* s : spans)
        if (SpanText(*s) == U"aABb")
            word = s;
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->char_width[1], word->char_width[2], 1e-4);
    EXPECT_NEAR(word->text[1].bbox.x1, word->text[2].bbox.x0, 1e-4);
}

TEST_F(CTextCaptureTest, ToUnicodeValueZeroReadsAsSpace)
{
    auto spans = Capture(5);
    std::vector<std::u32string> texts;
    for (const auto* s : spans)
        texts.push_back(SpanText(*s));
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[2], U"c");
    EXPECT_EQ(texts[3], U" ");
    EXPECT_EQ(texts[4], U"d");
}

TEST_F(CTextCaptureTest, InvisibleTextIsCapturedWithoutColourAndWithoutNaN)
{
    auto spans = Capture(6);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(SpanText(*spans[0]), U"Hidden");
    EXPECT_EQ(spans[0]->style->rgb[0], -2);
    for (const auto* s : spans) {
        EXPECT_TRUE(std::isfinite(s->bbox.x0) && std::isfinite(s->bbox.y0) && std::isfinite(s->bbox.x1) &&
                    std::isfinite(s->bbox.y1));
        for (const auto& c : s->text)
            EXPECT_TRUE(std::isfinite(c.bbox.x0) && std::isfinite(c.bbox.y1));
        EXPECT_TRUE(std::isfinite(s->style->size));
    }
}

TEST_F(CTextCaptureTest, ColoursKeepTheirExactValues)
{
    // Reds of 0, 0.004 and 0.008: no byte truncation merges the first two,
    // and each keeps the value the page gave it.
    auto spans = Capture(7);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_NE(spans[0]->style, spans[1]->style);
    EXPECT_NE(spans[1]->style, spans[2]->style);
    EXPECT_EQ(spans[0]->style->rgb[0], 0);
    EXPECT_NEAR(spans[1]->style->rgb[0], 0.004, 1e-6);
    EXPECT_NEAR(spans[2]->style->rgb[0], 0.008, 1e-6);
}

TEST_F(CTextCaptureTest, LongLineKeepsEveryCharacterSize)
{
    auto spans = Capture(9);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0]->text.size(), 60u);
    ASSERT_EQ(spans[0]->char_width.size(), 60u);
    ASSERT_EQ(spans[0]->char_height.size(), 60u);
    EXPECT_EQ(spans[0]->text[59].ucs, 0x4E00 + 59 % 90);
    EXPECT_NEAR(spans[0]->char_width[55], spans[0]->text[55].bbox.x1 - spans[0]->text[55].bbox.x0, 1e-5);
    EXPECT_GT(spans[0]->char_width[55], 0);
}

TEST_F(CTextCaptureTest, RotatedTextKeepsItsMatrixAndStrokedTextSharesStyle)
{
    auto spans = Capture(10);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(SpanText(*spans[0]), U"Up");
    // The device transform taken first, then the text matrix.
    EXPECT_FLOAT_EQ(spans[0]->trm.a, 0);
    EXPECT_FLOAT_EQ(spans[0]->trm.b, 10);
    EXPECT_FLOAT_EQ(spans[0]->trm.c, 10);
    EXPECT_FLOAT_EQ(spans[0]->trm.d, 0);
    // The glyphs run up the page: the second lies above the first.
    ASSERT_EQ(spans[0]->text.size(), 2u);
    EXPECT_LE(spans[0]->text[1].bbox.y1, spans[0]->text[0].bbox.y0 + 0.01f);
    EXPECT_NEAR(spans[0]->text[0].bbox.x0, spans[0]->text[1].bbox.x0, 0.01f);
    EXPECT_EQ(SpanText(*spans[1]), U"Out");
    EXPECT_EQ(spans[1]->style, spans[0]->style);
}

// A word stands on the baseline most of its glyphs share: a quote mark
// lowered before it in the same run of text leaves the word on its line,
// and a figure raised after a letter leaves the letter's.
TEST_F(CTextCaptureTest, WordStandsOnTheBaselineOfMostOfItsGlyphs)
{
    auto spans = Capture(11);
    ASSERT_EQ(spans.size(), 2u);
    const struct {
        std::u32string text;
        float baseline;  // down the 200-pt page
    } expected[] = {{U"\"Word", 100}, {U"x2", 60}};
    for (size_t k = 0; k < spans.size(); ++k) {
        EXPECT_TRUE(SpanText(*spans[k]) == expected[k].text) << k;
        ASSERT_TRUE(spans[k]->has_baseline) << k;
        EXPECT_NEAR(spans[k]->baseline_y, expected[k].baseline, 0.01) << k;
    }
}

TEST_F(CTextCaptureTest, NumberingRestartsOnEveryPage)
{
    auto first = Capture(1);
    ASSERT_FALSE(first.empty());
    auto second = Capture(2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0]->seq_num, 0);
}

namespace {

// The numbered spans of each captured line joined by one blank, one text per
// line in capture order.
std::vector<std::u32string> LineTexts(const fz_text_page_s& page)
{
    std::vector<std::u32string> lines;
    for (const fz_text_block& block : page.blocks)
        for (const fz_text_line_s& line : block.lines) {
            std::u32string text;
            for (const fz_text_span_s& span : line.spans) {
                if (span.seq_num < 0)
                    continue;
                if (!text.empty())
                    text += U' ';
                text += SpanText(span);
            }
            lines.push_back(text);
        }
    return lines;
}

std::vector<std::u32string> CaptureLines(const char* fixture)
{
    CFixtureDoc doc(std::string("../text/") + fixture);
    EXPECT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    EXPECT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    return result.text_page ? LineTexts(*result.text_page) : std::vector<std::u32string>();
}

}  // namespace

// The fixture's lines hold no space character: justified gaps of 0.15 to
// 0.33 em are glyph moves only, and so are kerns of up to 0.1 em inside words.
TEST(CTextCaptureGapTest, PositionalGapsAreWordGapsAndKernsAreNot)
{
    const std::u32string expected[] = {
        U"Longum iter est per praecepta,",
        U"breve et efficax per exempla!",
        U"WAVEs Today",
        U"по старой латинской поговорке:",
        U"длинный путь на ставлений",
        U"μακρά η οδός των παραγγελμάτων",
        U"σύντομη και αποτελεσματική",
    };
    std::vector<std::u32string> lines = CaptureLines("gaps.pdf");
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i] == expected[i]) << "line " << i;
}

// Headings set by LibreOffice with letter spacing of 0.15 em and of 0.12 em
// (at 14 and 20 pt): the gaps that repeat between every letter are
// tracking, and each word stays whole; the word gaps of the justified body
// text under them stay word gaps.
TEST(CTextCaptureGapTest, LetterSpacedWordsStayWhole)
{
    CFixtureDoc doc("../parstart/tracking.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    for (int page = 0; page < 2; ++page) {
        CPageCaptureResult result(doc.ctx());
        CCaptureOptions options;
        options.renderRaster = false;
        ASSERT_EQ(capture.CapturePage(page, options, result), kCaptureOk);
        ASSERT_TRUE(result.text_page);
        int headings = 0;
        for (const std::u32string& line : LineTexts(*result.text_page)) {
            if (line.compare(0, 7, U"Spaced ") != 0) continue;
            ++headings;
            EXPECT_TRUE(line.compare(0, 14, U"Spaced Heading") == 0) << "page " << page;
        }
        EXPECT_EQ(headings, 2) << "page " << page;
    }
}

namespace {

// The lines of the first page of a fixture of tests/fixtures/spacing, and
// the size of its first word's style.
std::vector<std::u32string> SpacingLines(const char* fixture, float* size = nullptr)
{
    CFixtureDoc doc(std::string("../spacing/") + fixture);
    EXPECT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    EXPECT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    if (!result.text_page)
        return {};
    const std::vector<const fz_text_span_s*> spans = AllSpans(*result.text_page);
    if (size && !spans.empty())
        *size = spans.front()->style->size;
    return LineTexts(*result.text_page);
}

}  // namespace

// Tracked text as Scribus sets it (a letter a text object, the letters a
// tracking of about a kerning step apart), condensed text as LibreOffice
// draws it (glyph by glyph, each pulled back by 0.15 em, the space glyph
// drawn) and the words of a Type 3 font whose em is a tenth of its text
// size: each word is whole, its doubled letters kept, and the words stand
// apart where they do on the page.
TEST(CTextCaptureGapTest, TrackedCondensedAndType3WordsAreWholeAndApart)
{
    const struct {
        const char* fixture;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"tracked.pdf", {U"Come and see the garden this spring", U"Welcome back next year", U"See bats flying"}},
        {"drawn.pdf", {U"LibreOffice New Code Committers (Source: Ohloh)", U"Jan 11", U"76 36 30"}},
        {"type3.pdf", {U"Account messages", U"For customers who qualify"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::u32string> lines = SpacingLines(c.fixture);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.fixture;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i] == c.lines[i]) << c.fixture << " line " << i;
    }
    // The Type 3 words print at 9 points, set at 90 in a font whose glyphs
    // fill a tenth of its em.
    float size = 0;
    SpacingLines("type3.pdf", &size);
    EXPECT_NEAR(size, 9, 0.01);
}

// A Type 3 font's em in text space: its box's height where its FontMatrix
// is not the usual thousandth and the box is far less than a unit high.
TEST(CTextCaptureGapTest, AType3FontsEmIsItsBoxWhereItsMatrixDrawsItSmaller)
{
    const struct {
        const char* name;
        fz_matrix matrix;
        fz_rect box;
        float scale;
    } cases[] = {
        {"the usual thousandth", {0.001f, 0, 0, 0.001f, 0, 0}, {0, -0.2f, 1, 0.8f}, 1},
        {"the usual thousandth, a box of one dot", {0.001f, 0, 0, 0.001f, 0, 0}, {0, 0, 0.2f, 0.2f}, 1},
        {"a ten-thousandth, a tenth high", {0.0001f, 0, 0, 0.0001f, 0, 0}, {0, -0.02f, 0.1f, 0.08f}, 0.1f},
        {"a ten-thousandth, an em high", {0.0001f, 0, 0, 0.0001f, 0, 0}, {0, -0.2f, 1, 0.8f}, 1},
        {"a ten-thousandth, no box", {0.0001f, 0, 0, 0.0001f, 0, 0}, {0, 0, 0, 0}, 1},
        {"no matrix", {0, 0, 0, 0, 0, 0}, {0, -0.02f, 0.1f, 0.08f}, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(nsTextDetail::Type3EmScale(c.matrix, c.box), c.scale, 1e-4) << c.name;
}

// The fonts are not embedded, so glyphs come from stand-ins wider than the
// PDF's 525-unit widths; the boxes follow the PDF, and the listing keeps its
// words whole.
TEST(CTextCaptureGapTest, StandInFontsMeasureByThePdfWidths)
{
    CFixtureDoc doc("../text/fixed-pitch.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    ASSERT_TRUE(result.text_page);
    auto spans = AllSpans(*result.text_page);
    ASSERT_FALSE(spans.empty());
    for (const fz_text_span_s* span : spans) {
        // The page number's face is the proportional one.
        const bool figures = std::string(span->style->font_info.base_font_name) == "GHIJKL+Sabon";
        for (float width : span->char_width)
            EXPECT_NEAR(width, figures ? 0.556f * 10 : 0.525f * 8, 0.01f);
    }
    const std::vector<std::u32string> lines = LineTexts(*result.text_page);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), U"for (int i = 0; i < 10; ++i)"), 2);
}

// One font says fixed pitch in its flags, another only has equal widths;
// a subset of equal-width digits, and the proportional fonts of the gap
// fixture (one with equal letter widths but a narrower space), are not.
TEST(CTextCaptureGapTest, FixedPitchFontsAreKnownByFlagOrEqualWidths)
{
    const std::map<std::string, int> expected = {
        {"CMTT8", 1}, {"ABCDEF+Kodemono", 1}, {"GHIJKL+Sabon", 0}, {"Helvetica", 0}, {"Times-Roman", 0}};
    for (const char* fixture : {"fixed-pitch.pdf", "gaps.pdf"}) {
        CFixtureDoc doc(std::string("../text/") + fixture);
        ASSERT_TRUE(doc.ok());
        CDocumentCapture capture(doc.ctx(), doc.doc());
        CPageCaptureResult result(doc.ctx());
        CCaptureOptions options;
        options.renderRaster = false;
        ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
        ASSERT_TRUE(result.text_page);
        std::set<std::string> seen;
        for (const fz_text_span_s* span : AllSpans(*result.text_page)) {
            const std::string name = span->style->font_info.base_font_name;
            ASSERT_EQ(expected.count(name), 1u) << name;
            EXPECT_EQ(span->style->font_info.fixed_pitch, expected.at(name)) << name;
            seen.insert(name);
        }
        EXPECT_EQ(seen.size(), std::string(fixture) == "gaps.pdf" ? 2u : 3u) << fixture;
    }
}

// Two embedded subsets of the same characters share glyph numbers but not
// widths: each line's boxes are its own font's advances (the PDF's widths
// here, as the subsets were cut from the fonts they describe), whatever font
// was measured before on the page.
TEST(CTextCaptureAdvanceTest, EachFontKeepsItsOwnAdvancesOnAPage)
{
    CFixtureDoc doc("../fonts/advances.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    ASSERT_TRUE(result.text_page);
    // Widths in thousandths of an em of "Measured width" in each face.
    const std::map<std::string, std::vector<int>> widths = {
        {"ABCDEF+LiberationSans", {833, 556, 556, 500, 556, 333, 556, 556, 278, 722, 222, 556, 278, 556}},
        {"GHIJKL+LiberationSerif", {889, 444, 444, 389, 500, 333, 444, 500, 250, 722, 278, 500, 278, 500}},
    };
    std::map<std::string, int> seen;
    for (const fz_text_span_s* span : AllSpans(*result.text_page)) {
        const std::string face = span->style->font_info.base_font_name;
        ASSERT_EQ(widths.count(face), 1u) << face;
        const std::u32string text = SpanText(*span);
        const std::u32string all = U"Measured width";
        const size_t at = all.find(text);
        ASSERT_NE(at, std::u32string::npos);
        for (size_t i = 0; i < text.size(); ++i)
            EXPECT_NEAR(span->char_width[i], widths.at(face)[at + i] * 12 / 1000.0f, 0.01f)
                << face << " " << static_cast<char>(text[i]);
        seen[face] += static_cast<int>(text.size());
    }
    EXPECT_GE(seen["ABCDEF+LiberationSans"], 2 * 13);
    EXPECT_GE(seen["GHIJKL+LiberationSerif"], 13);
}

// The glyphs of vertical writing follow one another down the page: each
// vertical line of the text fixture is one word of one line, taller than wide.
TEST(CTextCaptureVerticalTest, VerticalRunIsOneWordRunningDown)
{
    CFixtureDoc doc("../text/vertical.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    ASSERT_TRUE(result.text_page);
    const std::u32string lines[] = {U"縦書きの文章を読みます。", U"右から左へ進みます。", U"二段目の最初の行です。",
                                    U"最後の行はここです。"};
    auto spans = AllSpans(*result.text_page);
    ASSERT_EQ(spans.size(), 4u);
    size_t lineCount = 0;
    for (const fz_text_block& block : result.text_page->blocks)
        lineCount += block.lines.size();
    EXPECT_EQ(lineCount, 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(SpanText(*spans[i]), lines[i]);
        EXPECT_EQ(spans[i]->style->wmode, 1);
        // A character an em down the page: twelve points each.
        EXPECT_NEAR(spans[i]->bbox.y1 - spans[i]->bbox.y0, 12.0 * lines[i].size(), 24.0);
        EXPECT_NEAR(spans[i]->bbox.x1 - spans[i]->bbox.x0, 12.0, 0.5);
    }
}

// The word gap of text drawn without spaces is half the font's space, never
// less than the kerning step that the writers' word gap stops at, nor more
// than a narrow gap.
TEST(CWordGapThresholdTest, HalfASpaceBetweenTheKerningStepAndANarrowGap) {
    const struct {
        float spaceAdvance;  // em; 0: no space glyph
        float threshold;
    } cases[] = {
        {0.0f, 0.125f},  // the usual space
        {-1.0f, 0.125f},
        {0.1f, static_cast<float>(nsWordGap::kKerningStep)},
        {0.22f, static_cast<float>(nsWordGap::kKerningStep)},
        {0.24f, 0.12f},
        {0.28f, 0.14f},
        {0.6f, nsWordGap::kNarrowGap},  // a wide monospace space
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(nsTextDetail::WordGapThreshold(c.spaceAdvance), c.threshold) << c.spaceAdvance;
    EXPECT_FLOAT_EQ(static_cast<float>(nsWordGap::kKerningStep), 0.11f);
}

// Text painted twice at one place, as office suites fake bold: a stroke
// over filled glyphs (in one text object or in a second pass) marks their
// words filled and stroked, with the stroke's colour, and adds no text;
// text only stroked is a word in its stroke colour; of glyphs stacked at
// one spot the first stays, but a combining accent drawn at its letter's
// origin stays too.
TEST(CTextCapturePaintTest, StrokesOverFillsMarkTheirWordsAndStackedGlyphsAreOne)
{
    CFixtureDoc doc("../fonts/strokes.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    ASSERT_TRUE(result.text_page);
    std::map<std::u32string, std::vector<const fz_text_span_s*>> words;
    for (const fz_text_span_s* span : AllSpans(*result.text_page))
        if (span->seq_num >= 0)
            words[SpanText(*span)].push_back(span);
    const struct {
        const char32_t* word;
        ETextPaint paint;
        double fill[3], stroke[3];
    } cases[] = {
        {U"Labels", kTextFilledAndStroked, {0, 0, 0}, {0, 0, 0}},
        {U"twice", kTextFilledAndStroked, {0, 0, 0}, {0, 0, 0}},
        {U"then", kTextFilledAndStroked, {0.6, 0, 0}, {0.6, 0, 0}},
        {U"Stroked", kTextStroked, {0, 0, 1}, {0, 0, 1}},
        {U"outlined", kTextFilledAndStroked, {0, 1, 0}, {0, 0, 1}},
        {U"Plain", kTextFilled, {0, 0, 0}, {0, 0, 0}},
        {U"royalty-free", kTextFilled, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::string name(c.word, c.word + std::char_traits<char32_t>::length(c.word));
        ASSERT_EQ(words[c.word].size(), 1u) << name;
        const fz_text_span_s& span = *words[c.word][0];
        EXPECT_EQ(span.paint, c.paint) << name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(span.style->rgb[k], c.fill[k], 0.002) << name;
            if (c.paint != kTextFilled)
                EXPECT_NEAR(span.stroke_rgb[k], c.stroke[k], 0.002) << name;
        }
    }
    EXPECT_NEAR(words[U"Stroked"][0]->stroke_width, 1, 1e-4);
    EXPECT_NEAR(words[U"twice"][0]->stroke_width, 0.3, 1e-4);
    // K2's and K5's.
    EXPECT_EQ(words[U"Filled"].size(), 2u);
    // The accent moved back onto its e.
    size_t accents = 0;
    for (const auto& entry : words)
        accents += static_cast<size_t>(std::count(entry.first.begin(), entry.first.end(), U'\u0301')) *
                   entry.second.size();
    EXPECT_EQ(accents, 1u);
}

// Marks drawn with no advance (LibreOffice's table of script samples in
// DejaVu Sans): each stays in the word of the letter its ink lies over,
// after that letter, whether the page draws it after the letter (Latin
// accents) or before it (right-to-left text placed left to right); a mark
// on its own after a blank is a word where its ink is. Every word has a
// box on the page, none wider than its letters.
TEST(CTextCaptureMarksTest, MarksWithoutAdvanceStayInTheWordOfTheirLetter)
{
    CFixtureDoc doc("../marks/samples.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    ASSERT_TRUE(result.text_page);
    std::map<std::u32string, const fz_text_span_s*> words;
    for (const fz_text_span_s* span : AllSpans(*result.text_page)) {
        EXPECT_GT(span->bbox.x1, span->bbox.x0) << span->seq_num;
        EXPECT_GT(span->bbox.y1, span->bbox.y0) << span->seq_num;
        if (span->seq_num >= 0)
            words[SpanText(*span)] = span;
    }
    // As placed, left to right: each letter, then its marks.
    const char32_t* const placed[] = {
        U"\u0628\u064E\u062A\u064E\u0643\u064E",        // kataba
        U"\u0628\u064C\u0627\u0628\u064E",               // baabun
        U"cafe\u0301", U"n\u0303o", U"q\u0307", U"x\u0308",
        U"\u05DD\u05D5\u05B9\u05DC\u05E9\u05B8\u05C1",  // shalom
        U"\u25CC\u0651", U"\u25CC\u0301", U"\u0651",
    };
    for (const char32_t* word : placed) {
        const std::string name(word, word + std::char_traits<char32_t>::length(word));
        ASSERT_EQ(words.count(word), 1u) << name;
        const fz_text_span_s& span = *words[word];
        // The box is the letters', a mark's reaching no further.
        if (span.text.size() > 1)
            for (const fz_text_char& c : span.text) {
                EXPECT_GE(c.bbox.x0, span.bbox.x0) << name;
                EXPECT_LE(c.bbox.x1, span.bbox.x1) << name;
            }
    }
    // The shadda alone stands to the right of the dotted circles' words.
    EXPECT_GT(words[U"\u0651"]->bbox.x0, words[U"\u25CC\u0301"]->bbox.x1);
}

// A Type 1 math font whose FontBBox is over four ems tall (LibreOffice's
// embedding of an OpenType math font, the descriptor's Ascent and Descent
// 0): its glyphs reach no further than an ordinary line, so no line of the
// listing, set 15 pt apart at 10 pt, reaches into the next; the text face's
// glyphs keep their ascender and descender.
TEST(CTextCaptureMathFontTest, GlyphsOfAFontWideBoxReachNoFurtherThanTheirLine)
{
    CFixtureDoc doc("../mathfont/algorithm.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    ASSERT_TRUE(result.text_page);
    int math = 0, text = 0;
    for (const fz_text_span_s* span : AllSpans(*result.text_page)) {
        const std::string font = span->style->font_info.base_font_name;
        const float size = span->style->size;
        const float height = span->bbox.y1 - span->bbox.y0;
        if (font.find("Math") != std::string::npos) {
            ++math;
            EXPECT_LE(height, 1.2f * size) << font << " " << span->seq_num;
            EXPECT_GE(height, 0.8f * size) << font << " " << span->seq_num;
        } else if (span->seq_num >= 0) {
            ++text;
            // Liberation Sans: ascender 0.905 em, descender 0.212 em.
            EXPECT_NEAR(height, 1.117f * size, 0.01f * size) << font << " " << span->seq_num;
        }
    }
    EXPECT_GT(math, 20);
    EXPECT_GT(text, 20);
}

// A sheet printed with columns narrower than their text clips each cell's
// text at its edge: the letters outside the clip are not shown (a letter cut
// at the edge shows in part), and each text that starts where the clip of
// the one before ends starts a new word that begins a cell, also the last
// one drawn with no clip. A text short of its clip's edge leaves the next
// one an ordinary word.
TEST(CTextCaptureClipTest, TextOutsideItsClipIsHiddenAndTheNextCellStartsAWord)
{
    CFixtureDoc doc("clipped.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    struct Word {
        std::u32string text;
        bool clipStart;
        bool operator==(const Word& o) const { return text == o.text && clipStart == o.clipStart; }
    };
    auto words = [&](int page, float* right) {
        CPageCaptureResult result(doc.ctx());
        CCaptureOptions options;
        options.renderRaster = false;
        EXPECT_EQ(capture.CapturePage(page, options, result), kCaptureOk);
        std::vector<Word> out;
        if (!result.text_page)
            return out;
        for (const fz_text_span_s* span : AllSpans(*result.text_page))
            if (span->seq_num >= 0) {
                out.push_back(Word{SpanText(*span), span->clip_start});
                if (right && out.size() == 1)
                    *right = span->bbox.x1;
            }
        return out;
    };
    float firstRight = 0;
    const std::vector<Word> cells = words(0, &firstRight);
    EXPECT_TRUE((cells == std::vector<Word>{{U"Lengthies", false}, {U"Widthwis", true}, {U"Kind", true},
                                           {U"12", false}, {U"short", false}}));
    // The letter cut at the edge reaches no further than the edge.
    EXPECT_FLOAT_EQ(firstRight, 50);
    const std::vector<Word> hidden = words(1, nullptr);
    EXPECT_TRUE((hidden == std::vector<Word>{{U"hid", false}, {U"shown", false}}));
}
