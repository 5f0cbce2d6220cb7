// The typeset pages of tests/fixtures/justify through the command-line
// converter: Word, RTF and Pages with flowing text hold the paragraphs the
// documents behind the pages hold, word for word and in order. A justified
// line's stretched gaps are blanks (no tab inside it), a gap after a note
// mark is an ordinary blank, a paragraph that runs on from one column into
// the next stays one (also when only its first line, set flush below the
// room between paragraphs, stands at the column's foot), and one that ends
// at a column's foot stays two, a one-line paragraph at a first-line indent
// stays apart from the paragraph before and after it, a
// ragged line that ends before a word that would have overshot the widest
// line ends no paragraph, while the rows of a listing and a form keep their
// tabs. A paragraph that runs from the foot of one page into the next stays
// one in Word, RTF and Pages, past the pages' running head and footer, which
// they keep apart in boxes, and LibreOffice's print of them keeps the PDF's
// pages. The
// documents' paragraphs are in NAME.paragraphs.txt, written with the
// fixtures, and the lines of the pages' furniture, where they have some, in
// NAME.furniture.txt.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::ReadAll;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_JUSTIFY_FIXTURES;
const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kDocumentWords = FOLVANE_DOCUMENT_WORDS;

struct Case {
    const char* fixture;
    const char* type;
    const char* options;
    size_t paragraphs;  // what the document holds
};

// clang-format off
const Case kCases[] = {
    {"columns3-9", "docx", "", 10}, {"columns3-9", "rtf", "", 10}, {"columns3-9", "pages", "--flowing-text", 10},
    {"columns3-10", "docx", "", 10}, {"columns3-10", "rtf", "", 10}, {"columns3-10", "pages", "--flowing-text", 10},
    {"columns2-9", "docx", "", 10}, {"columns2-9", "rtf", "", 10}, {"columns2-9", "pages", "--flowing-text", 10},
    {"columns2-10", "docx", "", 10}, {"columns2-10", "rtf", "", 10}, {"columns2-10", "pages", "--flowing-text", 10},
    {"colends3-9", "docx", "", 9}, {"colends3-9", "rtf", "", 9}, {"colends3-9", "pages", "--flowing-text", 9},
    {"colends3-10", "docx", "", 9}, {"colends3-10", "doc", "", 9}, {"colends3-10", "pages", "--flowing-text", 9},
    {"notes-11", "docx", "", 6}, {"notes-11", "rtf", "", 6}, {"notes-11", "pages", "--flowing-text", 6},
    {"notes-10", "docx", "", 6}, {"notes-10", "doc", "", 6}, {"notes-10", "pages", "--flowing-text", 6},
    {"ragged-10", "docx", "", 8}, {"ragged-10", "rtf", "", 8}, {"ragged-10", "pages", "--flowing-text", 8},
    {"ragged-9", "docx", "", 8}, {"ragged-9", "rtf", "", 8}, {"ragged-9", "pages", "--flowing-text", 8},
    {"listing", "docx", "", 13}, {"listing", "rtf", "", 13}, {"listing", "pages", "--flowing-text", 13},
    {"runon2-10", "docx", "", 8}, {"runon2-10", "rtf", "", 8}, {"runon2-10", "pages", "--flowing-text", 8},
    {"indented-10", "docx", "", 22}, {"indented-10", "doc", "", 22}, {"indented-10", "pages", "--flowing-text", 22},
    {"runpage-10", "docx", "", 19}, {"runpage-10", "rtf", "", 19}, {"runpage-10", "doc", "", 19},
    {"runpage-10", "pages", "--flowing-text", 19},
};
// clang-format on

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

// A paragraph's words and tabs: words joined by one space, a tab as a tab.
std::string Tidy(const std::string& paragraph) {
    std::string out;
    std::string word;
    char gap = 0;  // what stands before the next word
    auto flush = [&]() {
        if (word.empty()) return;
        if (!out.empty()) out += gap == '\t' ? '\t' : ' ';
        out += word;
        word.clear();
        gap = 0;
    };
    for (char c : paragraph) {
        if (c == ' ' || c == '\t') {
            flush();
            if (c == '\t' || gap == 0) gap = c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

class CJustifiedParagraphsEndToEndTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/folvane-justify-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (!m_dir.empty()) Shell("rm -rf " + Quote(m_dir));
    }
    std::string m_dir;
};

// The document's paragraphs. A paragraph that runs on into the next column
// is one, with a column break in it in Word and RTF, across the body's
// columns in Pages.
std::vector<std::string> ExpectedParagraphs(const std::string& fixture) {
    std::vector<std::string> out;
    for (const std::string& paragraph : Lines(ReadAll(kFixtures + "/" + fixture + ".paragraphs.txt")))
        out.push_back(Tidy(paragraph));
    return out;
}

TEST_P(CJustifiedParagraphsEndToEndTest, HoldsTheDocumentsParagraphs) {
    const Case& c = GetParam();
    const std::string pdf = kFixtures + "/" + c.fixture + ".pdf";
    ASSERT_EQ(Shell(Quote(kTool) + " --type " + c.type + " " + c.options + " --out " + Quote(m_dir) + " " + Quote(pdf) +
                    " >/dev/null 2>&1"),
              0);
    std::string listing;
    ASSERT_EQ(Shell("python3 " + Quote(kDocumentWords) + " --paragraphs " + c.type + " " +
                        Quote(m_dir + "/" + c.fixture + "." + c.type),
                    &listing),
              0);
    // The pages' furniture is no paragraph of the text: it may stand
    // anywhere, as paragraphs of its own.
    std::vector<std::string> furniture;
    const std::string furnitureFile = kFixtures + "/" + c.fixture + ".furniture.txt";
    if (::access(furnitureFile.c_str(), R_OK) == 0)
        for (const std::string& line : Lines(ReadAll(furnitureFile))) furniture.push_back(Tidy(line));
    std::vector<std::string> got;
    for (const std::string& p : Lines(listing)) {
        const std::string paragraph = Tidy(p);
        if (std::find(furniture.begin(), furniture.end(), paragraph) == furniture.end()) got.push_back(paragraph);
    }
    const std::vector<std::string> expected = ExpectedParagraphs(c.fixture);
    ASSERT_EQ(Lines(ReadAll(kFixtures + "/" + c.fixture + ".paragraphs.txt")).size(), c.paragraphs);
    EXPECT_EQ(got.size(), expected.size()) << c.fixture << " " << c.type;
    for (size_t k = 0; k < std::min(got.size(), expected.size()); ++k)
        EXPECT_EQ(got[k], expected[k]) << c.fixture << " " << c.type << " paragraph " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CJustifiedParagraphsEndToEndTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.fixture; *p; ++p)
                                 if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name + info.param.type;
                         });

// The text of each paragraph of a flat OpenDocument text, a line break and
// a run of blanks as a blank.
std::vector<std::string> OfficeParagraphs(const std::string& fodt) {
    std::vector<std::string> out;
    for (size_t at = fodt.find("<text:p"); at != std::string::npos; at = fodt.find("<text:p", at + 1)) {
        const size_t open = fodt.find('>', at);
        if (open == std::string::npos) break;
        if (fodt[open - 1] == '/') continue;
        const size_t close = fodt.find("</text:p>", open);
        if (close == std::string::npos) break;
        std::string text;
        for (size_t k = open + 1; k < close; ++k) {
            if (fodt[k] != '<') {
                text += fodt[k];
                continue;
            }
            const size_t end = fodt.find('>', k);
            const std::string tag = fodt.substr(k, end - k);
            if (tag.rfind("<text:s", 0) == 0 || tag.rfind("<text:line-break", 0) == 0) text += ' ';
            if (tag.rfind("<text:tab", 0) == 0) text += '\t';
            k = end;
        }
        out.push_back(Tidy(text));
    }
    return out;
}

// LibreOffice prints the Word, RTF and Pages documents of two pages whose
// paragraph runs across them on two pages, and reads the Pages document's
// paragraphs as the PDF's, the one across its pages one.
TEST(CRunOnPagePrintTest, KeepsThePdfsPages) {
    char pattern[] = "/tmp/folvane-runpage-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const struct {
        const char* type;
        const char* options;
        const char* filter;
    } kPrints[] = {{"docx", "", "MS Word 2007 XML"}, {"rtf", "", "Rich Text Format"},
                   {"pages", "--flowing-text", "Apple Pages"}};
    for (const auto& print : kPrints) {
        const std::string document = dir + "/runpage-10." + print.type;
        ASSERT_EQ(Shell(Quote(kTool) + " --type " + print.type + " " + print.options + " --out " + Quote(dir) + " " +
                        Quote(kFixtures + "/runpage-10.pdf") + " >/dev/null 2>&1"),
                  0);
        const std::string folder = dir + "/print-" + print.type;
        EXPECT_EQ(testsupport::ConvertInOffice({document}, print.filter, "pdf", dir + "/work", folder), 0);
        std::string info;
        EXPECT_EQ(Shell("pdfinfo " + Quote(folder + "/runpage-10.pdf") + " 2>/dev/null", &info), 0) << print.type;
        EXPECT_NE(testsupport::Collapse(info).find("Pages: 2 "), std::string::npos) << print.type << "\n" << info;
    }
    const std::string read = dir + "/read-pages";
    EXPECT_EQ(testsupport::ConvertInOffice({dir + "/runpage-10.pages"}, "Apple Pages", "fodt", dir + "/work", read), 0);
    const std::vector<std::string> found = OfficeParagraphs(ReadAll(read + "/runpage-10.fodt"));
    for (const std::string& paragraph : ExpectedParagraphs("runpage-10"))
        EXPECT_TRUE(std::find(found.begin(), found.end(), paragraph) != found.end()) << paragraph;
    Shell("rm -rf " + Quote(dir));
}

}  // namespace
