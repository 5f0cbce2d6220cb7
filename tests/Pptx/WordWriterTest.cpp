// Slide runs: size, colour, typeface, text and the click action of links.
#include <gtest/gtest.h>

#include <memory>

#include "PptxLib/WordWriter.h"

using namespace PptxWriter;
using nsPDFData::CTextWord;

namespace {

// Makes an opaque word in Arial without a link. The family name is left unset, so the runs built
// from it name the face itself; tests that need a family, a style or a link set those fields
// afterwards.
std::unique_ptr<CTextWord> MakeWord(const std::wstring& text, float size, double r, double g, double b) {
    auto word = std::make_unique<CTextWord>();
    word->m_text = text;
    word->m_font.m_faceName = L"Arial";
    word->m_font.m_size = size;
    word->m_color = {r, g, b, 1};
    return word;
}

// Spells out a complete run, so the tests compare all of the markup and not just fragments. style
// is put inside the still open sz attribute: L"\" b=\"1" closes the size and leaves its own last
// quote to the text that follows. click goes after the typefaces, inside the run's properties.
std::wstring Expected(const std::wstring& size, const std::wstring& colour, const std::wstring& face,
                      const std::wstring& click, const std::wstring& text, const std::wstring& style = L"") {
    return L"\n\t\t\t\t\t\t<a:r>\n\t\t\t\t\t\t\t<a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"" + size + style +
           L"\" dirty=\"0\" smtClean=\"0\">\n\t\t\t\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t\t\t\t<a:srgbClr val=\"" + colour +
           L"\"/>\n\t\t\t\t\t\t\t\t</a:solidFill>\n\t\t\t\t\t\t\t\t<a:latin typeface=\"" + face +
           L"\" charset=\"0\"/>\n\t\t\t\t\t\t\t\t<a:cs typeface=\"" + face + L"\" charset=\"0\"/>" + click +
           L"\n\t\t\t\t\t\t\t</a:rPr>\n\t\t\t\t\t\t\t<a:t>" + text + L"</a:t>\n\t\t\t\t\t\t</a:r>";
}

}  // namespace

TEST(CWordWriterTest, WritesEscapedTextInItsSizeColourAndFace) {
    SlideRelations relations;
    EXPECT_EQ(CWordWriter::letsGetWordDocxString(*MakeWord(L"R&D", 12, 0, 0, 0), relations),
              Expected(L"1200", L"000000", L"Arial", L"", L"R&amp;D"));
    // A word without a link must not add a relationship.
    EXPECT_TRUE(relations.entries.empty());
}

TEST(CWordWriterTest, SizesAreTruncatedAndColoursRoundedAndClamped) {
    // Sizes are in hundredths of a point and kept between 100 and 400000: 10.5 gives 1050, 0 and
    // 0.5 give 100, 9000 gives 400000. Colour parts are clamped to 0..1, multiplied by 255 and
    // rounded: 0.5 is 127.5, so 128 or 80 in hex, and 0.99 is 252.45, so fc.
    const struct {
        float size;
        double r, g, b;
        const wchar_t* sz;
        const wchar_t* colour;
    } cases[] = {{10.5f, 1, 0, 0, L"1050", L"ff0000"},   {12, 0.5, 0.5, 0.5, L"1200", L"808080"},
                 {12, 0.2, 0.2, 0.2, L"1200", L"333333"}, {0, 2, -1, 0, L"100", L"ff0000"},
                 {0.5f, 0, 0, 0, L"100", L"000000"},      {9000, 0, 0, 0, L"400000", L"000000"},
                 {12, 0.99, 1.0 / 255, 0.498, L"1200", L"fc017f"}};
    for (const auto& c : cases) {
        SlideRelations relations;
        EXPECT_EQ(CWordWriter::letsGetWordDocxString(*MakeWord(L"x", c.size, c.r, c.g, c.b), relations),
                  Expected(c.sz, c.colour, L"Arial", L"", L"x"))
            << c.size;
    }
}

TEST(CWordWriterTest, RunsNameTheFamilyWithBoldAndItalicAsAttributes) {
    // No reader has a family named after a face: the weight and slant are
    // the run's own attributes, the typeface the matched family.
    const struct {
        bool bold, italic;
        const wchar_t* family;
        const wchar_t* face;
        const wchar_t* typeface;
        const wchar_t* style;
    } cases[] = {{false, false, L"Arial", L"Arial", L"Arial", L""},
                 {true, false, L"Arial", L"Arial Bold", L"Arial", L"\" b=\"1"},
                 {false, true, L"Times New Roman", L"Times New Roman Italic", L"Times New Roman", L"\" i=\"1"},
                 {true, true, L"Courier New", L"Courier New Bold Italic", L"Courier New", L"\" b=\"1\" i=\"1"},
                 // Without a matched family the face name is all there is.
                 {true, false, L"", L"Mystery Bold", L"Mystery Bold", L"\" b=\"1"}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextWord> word = MakeWord(L"x", 12, 0, 0, 0);
        word->m_font.m_bBold = c.bold;
        word->m_font.m_bItalic = c.italic;
        // The family wins over the face where there is one, so "Arial Bold" is written as Arial
        // with b="1". In the last case the family is empty and the face goes out unchanged, still
        // with its bold attribute.
        word->m_font.m_familyName = c.family;
        word->m_font.m_faceName = c.face;
        SlideRelations relations;
        EXPECT_EQ(CWordWriter::letsGetWordDocxString(*word, relations),
                  Expected(L"1200", L"000000", c.typeface, L"", L"x", c.style))
            << c.face;
        // Blanks between words go through the same font handling, so a gap has the size, typeface
        // and style of the word it belongs to.
        EXPECT_EQ(CWordWriter::letsGetNullString(*word, 1), Expected(L"1200", L"000000", c.typeface, L"", L" ", c.style))
            << c.face;
    }
}

TEST(CWordWriterTest, FaceNamesAreEscapedForTheAttribute) {
    std::unique_ptr<CTextWord> wordPtr = MakeWord(L"x", 12, 0, 0, 0);
    CTextWord& word = *wordPtr;
    word.m_font.m_faceName = L"A&B \"C\"";
    // The typeface stands in a quoted attribute, so the quotes have to be escaped as well as the
    // ampersand. A count of 0 still gives a complete run, with empty text.
    EXPECT_EQ(CWordWriter::letsGetNullString(word, 0),
              Expected(L"1200", L"000000", L"A&amp;B &quot;C&quot;", L"", L""));
}

TEST(CWordWriterTest, LinkedWordsReferToTheirNewRelationship) {
    // The id is the number of entries already there plus 2, since rId1 is the layout: none before
    // gives rId2, three before give rId5. Type 3, a jump to another slide, also needs the action
    // attribute.
    const struct {
        int type;
        size_t before;
        const wchar_t* click;
    } cases[] = {{1, 0, L"\n\t\t\t\t\t\t\t\t<a:hlinkClick r:id=\"rId2\"/>"},
                 {1, 3, L"\n\t\t\t\t\t\t\t\t<a:hlinkClick r:id=\"rId5\"/>"},
                 {3, 0, L"\n\t\t\t\t\t\t\t\t<a:hlinkClick r:id=\"rId2\" action=\"ppaction://hlinksldjump\"/>"}};
    for (const auto& c : cases) {
        SlideRelations relations;
        // Jumps are checked against the number of slides, so 5 keeps the jump to slide 4 within
        // the job.
        relations.slideCount = 5;
        // The entries already there are images: links and pictures share one list and so one run
        // of ids.
        relations.entries.assign(c.before, {0UL, L"1image"});
        std::unique_ptr<CTextWord> wordPtr = MakeWord(L"go", 12, 0, 0, 0);
        CTextWord& word = *wordPtr;
        word.m_hyperLink.m_linkType = c.type;
        word.m_hyperLink.m_target = L"4";
        EXPECT_EQ(CWordWriter::letsGetWordDocxString(word, relations), Expected(L"1200", L"000000", L"Arial", c.click, L"go"));
        ASSERT_EQ(relations.entries.size(), c.before + 1);
        EXPECT_EQ(relations.entries.back().first, static_cast<unsigned long>(c.type));
        // The target is stored as it was given; schemes and file names are added when the
        // relationships are written out.
        EXPECT_EQ(relations.entries.back().second, L"4");
    }
}

TEST(CWordWriterTest, BlankRunsAreNeverLinked) {
    std::unique_ptr<CTextWord> wordPtr = MakeWord(L"go", 12, 0, 0, 0);
    CTextWord& word = *wordPtr;
    word.m_hyperLink.m_linkType = 1;
    word.m_hyperLink.m_target = L"a.com";
    // letsGetNullString is not given any relations, so it has nowhere to record a link, and a
    // linked word's blanks come out plain. The second argument is the number of spaces; a negative
    // one counts as none.
    EXPECT_EQ(CWordWriter::letsGetNullString(word, 3), Expected(L"1200", L"000000", L"Arial", L"", L"   "));
    EXPECT_EQ(CWordWriter::letsGetNullString(word, -2), Expected(L"1200", L"000000", L"Arial", L"", L""));
}
