// The covered-text fixture (tests/fixtures/covered) through the command-line
// converter to Word: the title that the poster's boxes hide is written as a
// text box behind them, out of the body, and the words that still show stay
// in the body; the ordinary page keeps every word in the body. LibreOffice's
// print of the document keeps the PDF's page count.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_COVERED_FIXTURES;
const std::string kTool = FOLVANE_CONVERT_TOOL;

class CCoveredTextEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/covered-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        s_folder = pattern;
        int status = 0;
        const std::string output = testsupport::Run(
            Quote(kTool) + " --type docx --out " + Quote(s_folder) + " " + Quote(kFixtures + "/poster.pdf"), status);
        ASSERT_EQ(status, 0) << output;
        Shell("unzip -p " + Quote(s_folder + "/poster.docx") + " word/document.xml", &s_document);
        const size_t second = s_document.find("PageMark2");
        ASSERT_NE(second, std::string::npos);
        s_pages[0] = s_document.substr(0, second);
        s_pages[1] = s_document.substr(second);
    }
    static void TearDownTestSuite() {
        if (!s_folder.empty()) deletePathDir(Utf8ToWide(s_folder));
    }

    static std::string s_folder;
    static std::string s_document;
    static std::string s_pages[2];
};

std::string CCoveredTextEndToEndTest::s_folder;
std::string CCoveredTextEndToEndTest::s_document;
std::string CCoveredTextEndToEndTest::s_pages[2];

struct Floating {
    int zIndex;
    bool textBox;
    std::string text;  // the w:t contents of a text box, blank-joined
};

// The floating objects of a page part in document order: each v:shape or
// v:group that carries a z-index, with the words of a text box.
std::vector<Floating> FloatingOf(const std::string& part) {
    std::vector<Floating> out;
    const std::regex z("<v:(shape|group) style=\"[^\"]*z-index:(-?[0-9]+)");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), z); it != std::sregex_iterator(); ++it) {
        Floating f{std::stoi((*it)[2]), false, ""};
        const size_t at = static_cast<size_t>(it->position());
        const size_t end = part.find("</w:pict>", at);
        const std::string body = part.substr(at, end - at);
        if (body.find("<w:txbxContent>") != std::string::npos) {
            f.textBox = true;
            const std::regex t("<w:t[^>]*>([^<]*)</w:t>");
            for (auto w = std::sregex_iterator(body.begin(), body.end(), t); w != std::sregex_iterator(); ++w) {
                const std::string word = (*w)[1];
                if (word.find_first_not_of(' ') == std::string::npos) continue;
                f.text += (f.text.empty() ? "" : " ") + word;
            }
        }
        out.push_back(f);
    }
    return out;
}

// The page part without its text boxes: the body's own text.
std::string BodyOf(const std::string& part) {
    return std::regex_replace(part, std::regex("<w:txbxContent>[\\s\\S]*?</w:txbxContent>"), "");
}

TEST_F(CCoveredTextEndToEndTest, HiddenTitleStandsBehindTheBoxesPaintedOverIt) {
    const std::vector<Floating> floating = FloatingOf(s_pages[0]);
    std::vector<int> shapes;
    int title = 0, titles = 0;
    for (const Floating& f : floating) {
        if (f.textBox) {
            EXPECT_EQ(f.text, "Hidden Title");
            title = f.zIndex;
            ++titles;
        } else {
            shapes.push_back(f.zIndex);
        }
    }
    ASSERT_EQ(titles, 1);
    ASSERT_FALSE(shapes.empty());
    std::sort(shapes.begin(), shapes.end());
    // Above the background painted before it, below every box painted after.
    EXPECT_LT(title, 0);
    EXPECT_EQ(shapes.front(), title - 1);
    EXPECT_GT(shapes[1], title);
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), title), 0);
}

TEST_F(CCoveredTextEndToEndTest, WordsThatShowStayInTheBody) {
    const std::string body = BodyOf(s_pages[0]);
    EXPECT_EQ(body.find(">Hidden<"), std::string::npos);
    EXPECT_EQ(body.find(">Title<"), std::string::npos);
    for (const char* word : {">Faint<", ">Framed<", ">heading<", ">Closing<"})
        EXPECT_NE(body.find(word), std::string::npos) << word;
}

TEST_F(CCoveredTextEndToEndTest, OrdinaryPageHasNoCoveredText) {
    EXPECT_EQ(s_pages[1].find("<w:txbxContent>"), std::string::npos);
    for (const char* word : {">Shaded<", ">highlighted<", ">Ordinary<"})
        EXPECT_NE(s_pages[1].find(word), std::string::npos) << word;
}

TEST_F(CCoveredTextEndToEndTest, PrintKeepsThePageCountAndEveryWord) {
    ASSERT_EQ(testsupport::ConvertInOffice({s_folder + "/poster.docx"}, "MS Word 2007 XML", "pdf",
                                           s_folder + "/work", s_folder + "/print"),
              0);
    const std::string print = s_folder + "/print/poster.pdf";
    ASSERT_TRUE(testsupport::Exists(print));
    std::string info;
    Shell("pdfinfo " + Quote(print) + " 2>/dev/null", &info);
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const std::string first = testsupport::Collapse(testsupport::PdfText(print, 1, 1));
    for (const char* words : {"Closing words of box 3.", "Body line 4 of box 2.", "Framed words inside a ring."})
        EXPECT_NE(first.find(words), std::string::npos) << words;
}

}  // namespace
