/*
 * Builds a four-page document in memory, writes it as a .docx package and judges the writer by
 * what LibreOffice makes of it. The fixture writes the sample before each test, so a test body
 * only picks an export format through Convert and reads the result. The PDF shows which words land
 * on which page and in what order; the flat XML shows attributes such as column counts, fonts and
 * link targets. The expected strings mirror the values set in WriteSample, so the two must change
 * together.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxTestPages.h"

// These tests open the written package in LibreOffice: it must load, print
// every page, and read back the words, columns, fonts, colours and links.
// LibreOffice reports success even when it cannot load a file, so the tests
// look at what it wrote.

using namespace nsDocxWriter;
using namespace nsPDFData;
using docxtest::Quote;
using docxtest::Rect;
using docxtest::Shell;

namespace {

using testsupport::Collapse;
using testsupport::ReadAll;

CTextWord* Styled(const std::wstring& text, const std::wstring& family, float size, CColor color, bool bold,
                  bool italic, int spaces) {
    CTextWord* word = docxtest::Word(text, family, size, spaces);
    word->m_color = color;
    word->m_font.m_bBold = bold;
    word->m_font.m_bItalic = italic;
    return word;
}

// The default indent equals the left edge of the full-width blocks, x = 72. The column page and
// the sideways note set m_leftIndent back to 0 afterwards.
CTextLine* Paragraph(std::initializer_list<CTextLine*> lines, float before = 6) {
    CTextLine* section = docxtest::Section(lines);
    section->m_spaceBefore = before;
    section->m_leftIndent = 72;
    return section;
}

// Words of one line, one blank after each: the blank after a line's last
// word joins it to the next line of the paragraph.
CTextLine* Words(const std::wstring& text, const std::wstring& family = L"Liberation Serif", float size = 12) {
    CTextLine* line = docxtest::Line({});
    // Reading with >> swallows any run of white space, so extra blanks in the text are lost here;
    // a wider gap has to be set through m_spaceCount, as page one does.
    std::wistringstream in(text);
    std::wstring word;
    while (in >> word) line->m_lstTextWords.push_back(docxtest::Word(word, family, size, 1));
    return line;
}

class CDocxWriterOfficeTest : public ::testing::Test {
protected:
    // WriteSample comes last because its ASSERT only leaves that function; the failure it records
    // still keeps the test body from running.
    void SetUp() override {
        folder = docxtest::NewFolder("office");
        ASSERT_FALSE(folder.empty());
        docx = WideToUtf8(folder) + "/sample.docx";
        WriteSample();
    }
    // The word option lives in the ConvertData singleton and initConvert changes it, so it is put
    // back for later tests in the same process.
    void TearDown() override {
        deletePathDir(folder);
        ConvertData::GetInstance()->m_wordOption = woNone;
    }

    // Four pages: plain paragraphs; two columns; headings in other fonts and
    // colours; links and a sideways text box.
    void WriteSample() {
        CDocxWriter writer;
        // The count must match the writePage calls below, which number pages from 1: the last page
        // is written differently, so the writer has to know that page 4 ends the document.
        writer.initConvert(4, ftDocx, woFlow, Utf8ToWide(docx), docxtest::SourceRoot(), GetTemporaryFolder(), false,
                           nullptr);
        CDocxWriter::setUseLessWhitespace(false);

        CTextLine* gap = Words(L"three");
        // Three blanks follow this word. The PDF test sees them collapsed to one, while the flat
        // XML test expects one literal blank plus an element that counts the other 2.
        static_cast<CTextWord*>(gap->m_lstTextWords.front())->m_spaceCount = 3;
        gap->m_lstTextWords.push_back(docxtest::Word(L"blanks", L"Liberation Serif", 12, 0));
        auto plain = docxtest::Page({docxtest::Flow({docxtest::Block(
            Rect(72, 72, 468, 100),
            {Paragraph({Words(L"The quick brown fox jumps"), Words(L"over the lazy dog.")}),
             docxtest::BlankSection(12),
             Paragraph({Words(L"Second paragraph holds"), gap})})})});
        writer.writePage(*plain, 1);

        auto columns = docxtest::Page({docxtest::Flow(
            {docxtest::Block(Rect(72, 72, 220, 100), {Paragraph({Words(L"Left column first words")}, 0)}),
             docxtest::Block(Rect(320, 72, 220, 100), {Paragraph({Words(L"Right column second words")}, 0)})})});
        // Goes from the flow through each block to its first section and undoes the 72 that
        // Paragraph set; otherwise the text would start 72 further into a column only 220 wide.
        for (CTextBase* block : static_cast<CTextLine*>(columns->m_lstTexts.front())->m_lstChildren) {
            static_cast<CTextLine*>(static_cast<CTextLine*>(block)->m_lstChildren.front())->m_leftIndent = 0;
        }
        writer.writePage(*columns, 2);

        // The red part comes back as 0.8 * 255 = 204, hex cc, which is the #cc0000 the flat XML
        // test looks for.
        CTextLine* heading = docxtest::Line({Styled(L"Heading", L"Liberation Sans", 20, CColor(0.8, 0, 0, 1), true,
                                                    false, 1),
                                             Styled(L"Red", L"Liberation Sans", 20, CColor(0.8, 0, 0, 1), true,
                                                    false, 0)});
        CTextLine* sub = docxtest::Line({Styled(L"Blue", L"DejaVu Serif", 14, CColor(0, 0, 1, 1), false, true, 1),
                                         Styled(L"subheading", L"DejaVu Serif", 14, CColor(0, 0, 1, 1), false, true,
                                                0)});
        auto headings = docxtest::Page(
            {docxtest::Flow({docxtest::Block(Rect(72, 72, 468, 100),
                                             {Paragraph({heading}), Paragraph({sub}), Paragraph({Words(L"Body text.")})})})});
        writer.writePage(*headings, 3);

        // Link type 1 keeps its target as a web address, type 2 gains a mailto: prefix, and type 3
        // names a page: target 1 becomes #PageMark1, which needs a bookmark of that name.
        CTextWord* web = docxtest::Word(L"website", L"Liberation Serif", 12, 1);
        web->m_hyperLink.m_linkType = 1;
        web->m_hyperLink.m_target = L"http://example.org/folvane?a=1&b=2";
        CTextWord* mail = docxtest::Word(L"mail", L"Liberation Serif", 12, 1);
        mail->m_hyperLink.m_linkType = 2;
        mail->m_hyperLink.m_target = L"team@example.org";
        CTextWord* jump = docxtest::Word(L"start", L"Liberation Serif", 12, 0);
        jump->m_hyperLink.m_linkType = 3;
        jump->m_hyperLink.m_target = L"1";
        auto links = docxtest::Page({docxtest::Flow({docxtest::Block(
            Rect(72, 72, 468, 100),
            {Paragraph({docxtest::Line({docxtest::Word(L"Visit"), web, docxtest::Word(L"or"), mail,
                                        docxtest::Word(L"or"), docxtest::Word(L"the"), jump})})})})});
        auto* box = new CTextBox;
        CTextLine* note = Paragraph({Words(L"Sideways note")}, 0);
        note->m_leftIndent = 0;
        // The rectangle is 14 wide and 120 high, so the 12 point note fits on one line only when
        // turned; the matrix 0, -1, 1, 0 is that quarter turn.
        box->m_pText = docxtest::Block(Rect(20, 300, 14, 120), {note});
        box->m_layout = Rect(20, 300, 14, 120);
        box->m_matrix.a = 0;
        box->m_matrix.b = -1;
        box->m_matrix.c = 1;
        box->m_matrix.d = 0;
        links->m_vecTextBoxes.push_back(box);
        writer.writePage(*links, 4);
        ASSERT_TRUE(writer.writeDocxFile(folder));
    }

    // Converts the package with LibreOffice; the path of what it wrote.
    std::string Convert(const std::string& format) {
        // ASSERT needs a function that returns void, hence EXPECT. The path is returned even after
        // a failed conversion, so callers must check the file themselves.
        const std::string dir = WideToUtf8(folder);
        EXPECT_EQ(testsupport::ConvertInOffice({docx}, "MS Word 2007 XML", format, dir, dir + "/out"), 0);
        return dir + "/out/sample." + format;
    }

    std::wstring folder;
    std::string docx;
};

TEST_F(CDocxWriterOfficeTest, PrintsEveryPageWithWordsInOrder) {
    const std::string pdf = Convert("pdf");
    ASSERT_TRUE(docxtest::Exists(Utf8ToWide(pdf))) << "LibreOffice could not load the package";
    std::string info;
    ASSERT_EQ(Shell("pdfinfo " + Quote(pdf), &info), 0);
    EXPECT_NE(Collapse(info).find("Pages: 4 "), std::string::npos) << info;

    std::string pages[4];
    // Equal -f and -l limit the reading to one page, so a word that slipped to a neighbouring page
    // fails its check.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Shell("pdftotext -f " + std::to_string(i + 1) + " -l " + std::to_string(i + 1) + " " + Quote(pdf) +
                            " -",
                        &pages[i]),
                  0);
        pages[i] = Collapse(pages[i]);
    }
    EXPECT_NE(pages[0].find("The quick brown fox jumps over the lazy dog."), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Second paragraph holds three blanks"), std::string::npos) << pages[0];
    EXPECT_LT(pages[0].find("dog."), pages[0].find("Second"));
    EXPECT_NE(pages[1].find("Left column first words"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("Right column second words"), std::string::npos) << pages[1];
    EXPECT_NE(pages[2].find("Heading Red"), std::string::npos) << pages[2];
    EXPECT_NE(pages[2].find("Blue subheading"), std::string::npos) << pages[2];
    EXPECT_NE(pages[3].find("Visit website or mail or the start"), std::string::npos) << pages[3];
    EXPECT_NE(pages[3].find("Sideways note"), std::string::npos) << pages[3];

    // Side by side: the two columns' words share lines in a layout reading.
    std::string layout;
    ASSERT_EQ(Shell("pdftotext -layout -f 2 -l 2 " + Quote(pdf) + " -", &layout), 0);
    const size_t left = layout.find("Left column");
    const size_t right = layout.find("Right column");
    // Both positions must be real before the line ends are compared: a search that starts at npos
    // gives npos, and two missing phrases would count as sharing a line.
    ASSERT_NE(left, std::string::npos);
    ASSERT_NE(right, std::string::npos);
    EXPECT_EQ(layout.find('\n', left), layout.find('\n', right)) << layout;
}

TEST_F(CDocxWriterOfficeTest, ReadsColumnsFontsColoursSpacesAndLinks) {
    const std::string fodt = Convert("fodt");
    const std::string text = ReadAll(fodt);
    ASSERT_FALSE(text.empty()) << "LibreOffice could not load the package";
    EXPECT_NE(text.find("fo:column-count=\"2\""), std::string::npos);
    EXPECT_NE(text.find("fo:color=\"#cc0000\""), std::string::npos);
    EXPECT_NE(text.find("fo:color=\"#0000ff\""), std::string::npos);
    EXPECT_NE(text.find("fo:font-size=\"20pt\""), std::string::npos);
    EXPECT_NE(text.find("fo:font-weight=\"bold\""), std::string::npos);
    EXPECT_NE(text.find("fo:font-style=\"italic\""), std::string::npos);
    EXPECT_NE(text.find("style:font-name=\"Liberation Sans\""), std::string::npos);
    EXPECT_NE(text.find("style:font-name=\"DejaVu Serif\""), std::string::npos);
    EXPECT_NE(text.find("xlink:href=\"http://example.org/folvane?a=1&amp;b=2\""), std::string::npos);
    EXPECT_NE(text.find("xlink:href=\"mailto:team@example.org\""), std::string::npos);
    EXPECT_NE(text.find("xlink:href=\"#PageMark1\""), std::string::npos);
    EXPECT_NE(text.find("text:bookmark text:name=\"PageMark1\""), std::string::npos);
    // The three blanks between two words survive as written.
    EXPECT_NE(text.find("three</text:span><text:span text:style-name="), std::string::npos);
    EXPECT_NE(text.find("> <text:s text:c=\"2\"/>"), std::string::npos);
    // The span closes right after the word, so the blank behind it stands outside the word's own
    // run.
    EXPECT_NE(text.find("Sideways</text:span>"), std::string::npos);
    EXPECT_NE(text.find("draw:text-box"), std::string::npos);
}

}  // namespace
