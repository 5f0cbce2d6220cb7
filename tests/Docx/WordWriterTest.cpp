/*
 * Checks the WordprocessingML that CWordWriter's static functions return for a single word, for
 * the blanks after it and for tabs. The word tests build one or two words, change a few fields and
 * compare the returned string, either whole or by searching it for elements. writeWordCharacters
 * also takes a relation list, to which external links add entries while page jumps leave it alone.
 * It reads the colour mode from the ConvertData singleton too, so its result depends on shared
 * state and not on the arguments alone. Sizes come out in half-points, spacing in twentieths of a
 * point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DocxLib/DocxGenerate/WordWriter.h"
#include "DocxTestPages.h"

using namespace nsDocxWriter;
using namespace nsPDFData;
using docxtest::Count;

namespace {

// Keeps the singleton's word option at a known value around each test. WritesTextColours switches
// it to woBlack halfway, and without the reset in TearDown that value would outlive the test.
class CWordWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ConvertData::GetInstance()->m_wordOption = woFlow; }
    void TearDown() override { ConvertData::GetInstance()->m_wordOption = woNone; }

    // docxtest::Word hands back a raw pointer; the unique_ptr takes it over, so the word is freed
    // even when an ASSERT leaves the test early. The writer only borrows it through get().
    std::unique_ptr<CTextWord> MakeWord(const std::wstring& text) {
        return std::unique_ptr<CTextWord>(docxtest::Word(text, L"Arial", 12));
    }
    // gtest builds a new fixture for each test, so this list starts empty there. Within one test
    // it keeps its entries from call to call, which the numbering of links relies on.
    RelationVector relations;
};

TEST_F(CWordWriterTest, WritesRunOfBoldRedTwelvePointWord) {
    auto word = MakeWord(L"Alpha");
    word->m_font.m_bBold = true;
    // Text colour components run from 0 to 1, so 1 becomes ff. Highlight and underline colours are
    // given on a 0 to 255 scale instead, and the two must not be mixed up.
    word->m_color = CColor(1, 0, 0, 1);
    // The whole string is compared, so line breaks, tabs and element order count too. The 12 point
    // size appears as 24 in both size elements, and default scale, spacing and link add nothing to
    // the run.
    EXPECT_EQ(CWordWriter::writeWordCharacters(word.get(), relations),
              L"\n\t\t<w:r>"
              L"\n\t\t\t<w:rPr>"
              L"\n\t\t\t\t<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" w:eastAsia=\"Arial\"/>"
              L"<w:b />"
              L"\n\t\t\t\t<w:color w:val=\"ff0000\" />"
              L"\n\t\t\t\t<w:sz w:val=\"24\" />"
              L"\n\t\t\t\t<w:szCs w:val=\"24\" />"
              L"\n\t\t\t</w:rPr>"
              L"\n\t\t\t<w:t>Alpha</w:t>"
              L"\n\t\t</w:r>");
    EXPECT_TRUE(relations.empty());
}

// Right-to-left text is complex script in Word: its run is marked so, and
// its bold and italic are the complex script ones too.
TEST_F(CWordWriterTest, MarksRightToLeftRunWithComplexScriptBoldAndItalic) {
    auto word = MakeWord(L"\u05E9\u05DC\u05D5\u05DD");
    word->m_font.m_bBold = word->m_font.m_bItalic = true;
    word->m_bRightToLeft = true;
    const std::wstring run = CWordWriter::writeWordCharacters(word.get(), relations);
    const wchar_t* order[] = {L"<w:b />", L"<w:bCs />", L"<w:i />", L"<w:iCs />", L"<w:sz ", L"<w:rtl />",
                              L"</w:rPr>"};
    // Each element is looked up from the start of the run and must not stand before the previous
    // one. The schema fixes the order of run properties, so a moved element can make the document
    // invalid though its text is right.
    size_t last = 0;
    for (const wchar_t* element : order) {
        const size_t at = run.find(element);
        ASSERT_NE(at, std::wstring::npos) << element;
        EXPECT_GE(at, last) << element;
        last = at;
    }
    word->m_bRightToLeft = false;
    const std::wstring plain = CWordWriter::writeWordCharacters(word.get(), relations);
    EXPECT_EQ(plain.find(L"<w:rtl />"), std::wstring::npos);
    // Matches the complex script elements for bold and italic but not szCs, whose name is followed
    // by a w:val attribute. Bold and italic are still set at this point; only the direction has
    // changed.
    EXPECT_EQ(plain.find(L"Cs />"), std::wstring::npos);
}

TEST_F(CWordWriterTest, WritesPropertiesInRunOrder) {
    auto word = MakeWord(L"x");
    word->m_font.m_bBold = word->m_font.m_bItalic = word->m_font.m_bStrike = word->m_font.m_bUnderline = true;
    word->m_font.m_underlineType = 1;
    word->m_bHighlight = true;
    word->m_highlightColor = CColor(255, 255, 0, 255);
    word->m_scale = 90;
    // Spacing is converted to twentieths of a point: -0.5 * 20 = -10, the value expected below.
    // The scale of 90 is a percentage and goes out unchanged.
    word->m_charSpacing = -0.5f;
    const std::wstring run = CWordWriter::writeWordCharacters(word.get(), relations);
    const wchar_t* order[] = {L"<w:rFonts", L"<w:b />",     L"<w:i />",  L"<w:strike />",  L"<w:color",
                              L"<w:w w:val=\"90\" />", L"<w:spacing w:val=\"-10\" />", L"<w:sz ", L"<w:u ",
                              L"<w:highlight w:val=\"yellow\" />"};
    size_t last = 0;
    for (const wchar_t* element : order) {
        const size_t at = run.find(element);
        ASSERT_NE(at, std::wstring::npos) << element;
        EXPECT_GE(at, last) << element;
        last = at;
    }
}

// A run over a fill takes the fill's own colour as its shading; only a
// fill of exactly one of Word's highlight colours is that highlight (a light
// grey fill was written as Word's much darker lightGray).
TEST_F(CWordWriterTest, FilledRunIsShadedInTheFillsColour) {
    // In the first row 229.5 rounds up to 230, hex e6. In the second, 204 gives cc and 51 gives
    // 33. The last two rows equal a highlight colour exactly and so are written by its name.
    const struct {
        CColor fill;
        const wchar_t* expected;
    } cases[] = {{CColor(229.5f, 229.5f, 229.5f, 255), L"<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"e6e6e6\" />"},
                 {CColor(204, 204, 51, 255), L"<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"cccc33\" />"},
                 {CColor(192, 192, 192, 255), L"<w:highlight w:val=\"lightGray\" />"},
                 {CColor(0, 128, 128, 255), L"<w:highlight w:val=\"darkCyan\" />"}};
    for (const auto& c : cases) {
        auto word = MakeWord(L"x");
        word->m_bHighlight = true;
        word->m_highlightColor = c.fill;
        const std::wstring run = CWordWriter::writeWordCharacters(word.get(), relations);
        EXPECT_NE(run.find(c.expected), std::wstring::npos) << run;
        // For a row that expects shading, no highlight may appear at all. For the others the first
        // highlight in the run must be the expected one, so both searches have to give the same
        // position.
        EXPECT_EQ(run.find(L"<w:highlight"), std::wstring(c.expected).find(L"<w:shd") == 0 ? std::wstring::npos
                                                                                            : run.find(c.expected));
    }
}

TEST_F(CWordWriterTest, WritesSizesScalesAndSpacings) {
    // Each row names one string the run must contain and one it must not. Sizes are doubled and
    // lose their fraction: 10.7 gives 21.4, written as 21, and 7.25 gives 14.5, written as 14.
    // Scale 100 and spacing 0 write no element. A spacing of 0.05 points makes 1, and a NaN
    // spacing is left out while the size is still written.
    struct Case {
        float size;
        int scale;
        float spacing;
        const wchar_t* expected;
        const wchar_t* absent;
    } cases[] = {
        {10.5f, 100, 0, L"<w:sz w:val=\"21\" />\n\t\t\t\t<w:szCs w:val=\"21\" />", L"<w:w "},
        {10.7f, 100, 0, L"<w:sz w:val=\"21\" />", L"<w:spacing"},
        {7.25f, 100, 0, L"<w:szCs w:val=\"14\" />", L"<w:w "},
        {12, 90, 0, L"<w:w w:val=\"90\" />", L"<w:spacing"},
        {12, 100, -0.5f, L"<w:spacing w:val=\"-10\" />", L"<w:w "},
        {12, 100, 0.05f, L"<w:spacing w:val=\"1\" />", L"<w:w "},
        {12, 100, std::nanf(""), L"<w:sz w:val=\"24\" />", L"<w:spacing"},
    };
    for (const Case& c : cases) {
        auto word = MakeWord(L"w");
        word->m_font.m_size = c.size;
        word->m_scale = c.scale;
        word->m_charSpacing = c.spacing;
        const std::wstring run = CWordWriter::writeWordCharacters(word.get(), relations);
        // The inputs are streamed into the message because all rows share this line, and a failure
        // would not otherwise tell which row it came from.
        EXPECT_NE(run.find(c.expected), std::wstring::npos) << c.size << " " << c.scale << " " << c.spacing;
        EXPECT_EQ(run.find(c.absent), std::wstring::npos) << c.size << " " << c.scale << " " << c.spacing;
    }
}

TEST_F(CWordWriterTest, WritesTextColours) {
    auto word = MakeWord(L"w");
    // Rounded half up: truncating would give half grey as 7f7f7f.
    word->m_color = CColor(0.5, 0.5, 0.5, 1);
    // 0.5 * 255 = 127.5, which becomes 128, hex 80.
    EXPECT_NE(CWordWriter::writeWordCharacters(word.get(), relations).find(L"<w:color w:val=\"808080\" />"),
              std::wstring::npos);
    word->m_color = CColor(1, 0, 0, 1);
    EXPECT_NE(CWordWriter::writeWordCharacters(word.get(), relations).find(L"<w:color w:val=\"ff0000\" />"),
              std::wstring::npos);
    word->m_color = CColor(1, 1, 1, 1);
    EXPECT_NE(CWordWriter::writeWordCharacters(word.get(), relations).find(L"\"ffffff\""), std::wstring::npos);
    // Out-of-range components from a damaged file still give six digits.
    word->m_color = CColor(2, -1, std::nan(""), 1);
    // The 2 is limited to full intensity, ff; -1 and NaN both end as 00.
    EXPECT_NE(CWordWriter::writeWordCharacters(word.get(), relations).find(L"\"ff0000\""), std::wstring::npos);
    // The option is read while a run is being written, so the change takes effect with the next
    // call. The word is still red, but black is written in its place.
    ConvertData::GetInstance()->m_wordOption = woBlack;
    word->m_color = CColor(1, 0, 0, 1);
    EXPECT_NE(CWordWriter::writeWordCharacters(word.get(), relations).find(L"\"000000\""), std::wstring::npos);
}

TEST_F(CWordWriterTest, WritesUnderlineKinds) {
    auto word = MakeWord(L"w");
    word->m_font.m_bUnderline = true;
    word->m_font.m_underlineColor = CColor(255, 0, 0, 255);
    word->m_font.m_underlineType = 2;
    EXPECT_EQ(CWordWriter::getUnderlineStr(*word), L"<w:u w:val=\"double\" w:color=\"ff0000\" />");
    // A type other than double still has to draw a line: 3 falls back to single and keeps its
    // colour.
    word->m_font.m_underlineType = 3;
    EXPECT_EQ(CWordWriter::getUnderlineStr(*word), L"<w:u w:val=\"single\" w:color=\"ff0000\" />");
}

TEST_F(CWordWriterTest, WritesDoubleStrikeAsSingle) {
    auto word = MakeWord(L"w");
    word->m_font.m_bStrike = true;
    word->m_font.m_strikeType = 2;
    const std::wstring run = CWordWriter::writeWordCharacters(word.get(), relations);
    // The count proves that a double strike is not imitated by writing the element twice.
    EXPECT_EQ(Count(run, L"<w:strike />"), 1u);
    EXPECT_EQ(run.find(L"dstrike"), std::wstring::npos);
}

TEST_F(CWordWriterTest, EscapesFontNamesAndText) {
    auto word = MakeWord(L"a<b");
    word->m_font.m_familyName = L"A&B \"Pro\"";
    const std::wstring run = CWordWriter::writeWordCharacters(word.get(), relations);
    // The name fills four attributes: ascii, hAnsi, cs and eastAsia. A raw quote in any of them
    // would end the attribute early, and a raw ampersand would make the XML malformed.
    EXPECT_EQ(Count(run, L"\"A&amp;B &quot;Pro&quot;\""), 4u);
    EXPECT_NE(run.find(L"<w:t>a&lt;b</w:t>"), std::wstring::npos);
}

TEST_F(CWordWriterTest, LinksPageJumpToBookmark) {
    auto word = MakeWord(L"see");
    word->m_hyperLink.m_linkType = 3;
    word->m_hyperLink.m_target = L"4";
    const std::wstring text = CWordWriter::writeWordCharacters(word.get(), relations);
    // rfind from position 0 can match only at the very start, so this tests a prefix: the link has
    // to open before the run. Together with the suffix check below it shows that the link encloses
    // the run.
    EXPECT_EQ(text.rfind(L"\n\t\t<w:hyperlink w:anchor=\"PageMark4\" w:history=\"1\">\n\t\t<w:r>", 0), 0u);
    EXPECT_TRUE(docxtest::EndsWith(text, L"\n\t\t</w:hyperlink>"));
    // A jump inside the document finds its target by the anchor name and carries no r:id, so
    // nothing is added to the list.
    EXPECT_TRUE(relations.empty());
}

TEST_F(CWordWriterTest, NumbersWebLinksAfterEarlierEntries) {
    // Fills indexes 0 to 2. The first link then lands at index 3 and gets rId10, the second at
    // index 4 and gets rId11, so the id is the index plus 7. As the id follows from the position,
    // entries must not be moved or removed once a run refers to them.
    relations.assign(3, std::make_pair(0UL, std::wstring(L"image")));
    auto first = MakeWord(L"one");
    first->m_hyperLink.m_linkType = 1;
    first->m_hyperLink.m_target = L"http://a.example/?x=1&y=2";
    auto second = MakeWord(L"two");
    second->m_hyperLink.m_linkType = 2;
    second->m_hyperLink.m_target = L"someone@example.org";
    EXPECT_NE(CWordWriter::writeWordCharacters(first.get(), relations).find(L"<w:hyperlink r:id=\"rId10\" w:history=\"1\">"),
              std::wstring::npos);
    EXPECT_NE(CWordWriter::writeWordCharacters(second.get(), relations).find(L"r:id=\"rId11\""), std::wstring::npos);
    ASSERT_EQ(relations.size(), 5u);
    // An entry pairs the link type with the target as given; its ampersand is not yet escaped at
    // this stage.
    EXPECT_EQ(relations[3], std::make_pair(1UL, std::wstring(L"http://a.example/?x=1&y=2")));
    EXPECT_EQ(relations[4], std::make_pair(2UL, std::wstring(L"someone@example.org")));
}

// A link type the package cannot name would leave an r:id without its
// relationship, which makes the document unreadable.
TEST_F(CWordWriterTest, UnknownLinkTypeLeavesRunUnlinked) {
    auto word = MakeWord(L"odd");
    word->m_hyperLink.m_linkType = 7;
    word->m_hyperLink.m_target = L"x";
    const std::wstring text = CWordWriter::writeWordCharacters(word.get(), relations);
    EXPECT_EQ(text.find(L"hyperlink"), std::wstring::npos);
    EXPECT_TRUE(relations.empty());
}

TEST_F(CWordWriterTest, WritesSpaceRunAfterLastWord) {
    auto word = MakeWord(L"w");
    word->m_font.m_bBold = word->m_font.m_bItalic = word->m_font.m_bStrike = word->m_font.m_bUnderline = true;
    word->m_bHighlight = true;
    word->m_spaceCount = 3;
    word->m_color = CColor(1, 0, 0, 1);
    // Without a next word there is nothing to share strike, underline or highlight with, so these
    // are dropped although the word has them. Bold and italic are kept, and the red text colour is
    // not written for blanks.
    EXPECT_EQ(CWordWriter::writeSpaceCharacter(word.get(), nullptr),
              L"\n\t\t<w:r>"
              L"\n\t\t\t<w:rPr>"
              L"\n\t\t\t\t<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" w:eastAsia=\"Arial\"/>"
              L"\n\t\t\t\t<w:sz w:val=\"24\" />"
              L"\n\t\t\t\t<w:szCs w:val=\"24\" />"
              L"<w:b /><w:i />"
              L"\n\t\t\t</w:rPr>"
              L"\n\t\t\t<w:t>   </w:t>"
              L"\n\t\t</w:r>");
}

TEST_F(CWordWriterTest, SpaceRunSharesAttributesOfBothNeighbours) {
    auto word = MakeWord(L"a");
    auto next = MakeWord(L"b");
    for (CTextWord* w : {word.get(), next.get()}) {
        w->m_font.m_bStrike = w->m_font.m_bUnderline = w->m_bHighlight = true;
        w->m_font.m_underlineType = 1;
    }
    word->m_highlightColor = CColor(0, 255, 0, 255);
    next->m_highlightColor = CColor(255, 0, 0, 255);
    word->m_spaceScale = 80;
    word->m_spaceSpacing = 1;
    // Both words are struck, underlined and highlighted, so the blank between them is too. Where
    // the highlights differ the previous word's wins, here green over red. The spacing of 1 point
    // becomes 20.
    const std::wstring run = CWordWriter::writeSpaceCharacter(word.get(), next.get());
    EXPECT_NE(run.find(L"<w:strike /><w:u w:val=\"single\" w:color=\"000000\" /><w:highlight w:val=\"green\" />"
                       L"<w:w w:val=\"80\" /><w:spacing w:val=\"20\" />"),
              std::wstring::npos);
    EXPECT_EQ(run.find(L"<w:color"), std::wstring::npos);
    // One neighbour without the strike is enough to end it, so the line does not run out into the
    // gap.
    next->m_font.m_bStrike = false;
    EXPECT_EQ(CWordWriter::writeSpaceCharacter(word.get(), next.get()).find(L"<w:strike />"), std::wstring::npos);
}

// Blanks whose spacing a scale carries are written with that scale alone:
// LibreOffice spaces no blank that ends its run.
TEST_F(CWordWriterTest, SpaceRunWritesItsBlankScaleInsteadOfSpacing) {
    auto word = MakeWord(L"a");
    word->m_spaceScale = 100;
    word->m_spaceSpacing = -0.65f;
    // Takes the place of both values above: 74 is written instead of the scale of 100, and the
    // spacing of -0.65 is not written at all.
    word->m_blankScale = 74;
    const std::wstring run = CWordWriter::writeSpaceCharacter(word.get(), nullptr);
    EXPECT_NE(run.find(L"<w:w w:val=\"74\" />"), std::wstring::npos) << run;
    EXPECT_EQ(run.find(L"<w:spacing"), std::wstring::npos) << run;
    EXPECT_NE(run.find(L"<w:t> </w:t>"), std::wstring::npos) << run;
}

// A word whose letter spacing a scale carries is written with that scale
// alone, for the same reason.
TEST_F(CWordWriterTest, WordRunWritesItsLetterScaleInsteadOfSpacing) {
    auto word = MakeWord(L"abc");
    word->m_charSpacing = -0.25f;
    const std::wstring spaced = CWordWriter::writeWordCharacters(word.get(), relations);
    EXPECT_NE(spaced.find(L"<w:spacing w:val=\"-5\" />"), std::wstring::npos) << spaced;
    // The spacing of -0.25, written as -5 a moment ago, is still set on the word; a letter scale
    // alone is enough to suppress it.
    word->m_letterScale = 95;
    const std::wstring run = CWordWriter::writeWordCharacters(word.get(), relations);
    EXPECT_NE(run.find(L"<w:w w:val=\"95\" />"), std::wstring::npos) << run;
    EXPECT_EQ(run.find(L"<w:spacing"), std::wstring::npos) << run;
    EXPECT_NE(run.find(L"<w:t>abc</w:t>"), std::wstring::npos) << run;
}

TEST_F(CWordWriterTest, SpaceCountZeroStillWritesRun) {
    auto word = MakeWord(L"a");
    word->m_spaceCount = 0;
    EXPECT_NE(CWordWriter::writeSpaceCharacter(word.get(), nullptr).find(L"<w:t></w:t>"), std::wstring::npos);
}

TEST_F(CWordWriterTest, SpaceStrTakesBoldFromNextAndSharedFromPrevious) {
    auto next = MakeWord(L"b");
    next->m_font.m_bBold = next->m_font.m_bStrike = true;
    // The strike needs a word on both sides and is dropped when the previous one is null. Bold
    // does not need a pair and stays.
    const std::wstring alone = CWordWriter::writeSpaceStr(next->m_font, 2, nullptr, next.get(), 100);
    EXPECT_NE(alone.find(L"<w:b />"), std::wstring::npos);
    EXPECT_EQ(alone.find(L"<w:strike />"), std::wstring::npos);
    EXPECT_NE(alone.find(L"<w:t>  </w:t>"), std::wstring::npos);
    auto prev = MakeWord(L"a");
    prev->m_font.m_bStrike = true;
    EXPECT_NE(CWordWriter::writeSpaceStr(prev->m_font, 1, prev.get(), next.get(), 95).find(L"<w:strike /><w:w w:val=\"95\" />"),
              std::wstring::npos);
}

TEST_F(CWordWriterTest, WritesTabRuns) {
    // Zero and negative counts give an empty string. Above that, each tab gets a run of its own.
    EXPECT_EQ(CWordWriter::writeTab(0), L"");
    EXPECT_EQ(CWordWriter::writeTab(-1), L"");
    EXPECT_EQ(CWordWriter::writeTab(2), L"\n\t\t<w:r>\n\t\t\t<w:tab/>\n\t\t</w:r>\n\t\t<w:r>\n\t\t\t<w:tab/>\n\t\t</w:r>");
}

}  // namespace
