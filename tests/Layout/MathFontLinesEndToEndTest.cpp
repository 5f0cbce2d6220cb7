// tests/fixtures/mathfont/algorithm.pdf (a numbered listing of nine lines,
// 10 pt set 15 pt apart, its brackets and operators in a math font whose
// font-wide box is over four ems tall) through the command-line converter:
// every writer reads the lines top to bottom, and those that write
// paragraphs keep each line one; Word keeps them in the flow, with no text
// box and no empty paragraph between, and LibreOffice prints them on one
// page in that order. The lines are the document's (algorithm.lines.txt,
// written with the fixture).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using testsupport::Collapse;
using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_MATHFONT_FIXTURES;
const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kDocumentWords = FOLVANE_DOCUMENT_WORDS;

struct Road {
    const char* type;
    bool paragraphs;  // whether the document's paragraphs are read, else its words
};

const Road kRoads[] = {{"txt", false}, {"rtf", true}, {"doc", true}, {"pages", true}, {"pptx", false}, {"key", false}};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = Collapse(line);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The text of each paragraph of a Word body, a tab read as a blank; text
// boxes' paragraphs count as their own.
std::vector<std::string> Paragraphs(const std::string& document) {
    std::vector<std::string> out;
    const std::regex paragraph("<w:p[ >][\\s\\S]*?</w:p>");
    const std::regex piece("<w:t(?: [^>]*)?>([^<]*)</w:t>|<w:tab/>");
    for (auto p = std::sregex_iterator(document.begin(), document.end(), paragraph); p != std::sregex_iterator();
         ++p) {
        const std::string xml = p->str();
        std::string text;
        for (auto t = std::sregex_iterator(xml.begin(), xml.end(), piece); t != std::sregex_iterator(); ++t)
            text += (*t)[1].matched ? (*t)[1].str() : std::string(" ");
        text = std::regex_replace(text, std::regex("&lt;"), "<");
        out.push_back(Collapse(std::regex_replace(text, std::regex("&amp;"), "&")));
    }
    return out;
}

class CMathFontLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/mathfont-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        expected = Lines(testsupport::ReadAll(kFixtures + "/algorithm.lines.txt"));
        ASSERT_EQ(expected.size(), 9u);
    }
    void TearDown() override {
        if (!folder.empty()) deletePathDir(Utf8ToWide(folder));
    }
    std::string Convert(const std::string& type) {
        int status = 0;
        const std::string output = testsupport::Run(
            Quote(kTool) + " --type " + type + " --out " + Quote(folder) + " " + Quote(kFixtures + "/algorithm.pdf"),
            status);
        EXPECT_EQ(status, 0) << output;
        return folder + "/algorithm." + type;
    }
    std::string folder;
    std::vector<std::string> expected;
};

TEST_F(CMathFontLinesTest, EveryWriterReadsTheLinesTopToBottom) {
    std::vector<std::string> words;
    for (const std::string& line : expected)
        for (const std::string& word : testsupport::Words(line)) words.push_back(word);
    for (const Road& road : kRoads) {
        const std::string document = Convert(road.type);
        std::string read;
        ASSERT_EQ(Shell(Quote(kDocumentWords) + (road.paragraphs ? " --paragraphs " : " ") + road.type + " " +
                            Quote(document),
                        &read),
                  0)
            << road.type;
        if (road.paragraphs)
            EXPECT_EQ(Lines(read), expected) << road.type;
        else
            EXPECT_EQ(testsupport::Words(read), words) << road.type;
    }
}

TEST_F(CMathFontLinesTest, WordKeepsEachLineAParagraphInOrderAndPrintsOnOnePage) {
    const std::string document = Convert("docx");
    std::string xml;
    ASSERT_EQ(Shell("unzip -p " + Quote(document) + " word/document.xml", &xml), 0);
    // No line, nor a bracket of one, stands apart in a text box.
    EXPECT_EQ(xml.find("<w:txbxContent>"), std::string::npos);
    EXPECT_EQ(xml.find("<w:framePr"), std::string::npos);
    std::vector<std::string> paragraphs = Paragraphs(xml);
    // The page's own empty paragraphs come before its text.
    while (!paragraphs.empty() && paragraphs.front().empty()) paragraphs.erase(paragraphs.begin());
    while (!paragraphs.empty() && paragraphs.back().empty()) paragraphs.pop_back();
    EXPECT_EQ(paragraphs, expected);

    ASSERT_EQ(testsupport::ConvertInOffice({document}, "MS Word 2007 XML", "pdf", folder + "/work", folder + "/print"),
              0);
    const std::string printed = folder + "/print/algorithm.pdf";
    ASSERT_TRUE(testsupport::Exists(printed));
    std::string info;
    Shell("pdfinfo " + Quote(printed) + " 2>/dev/null", &info);
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_EQ(Lines(testsupport::PdfText(printed, 1, 0, true)), expected);
}

}  // namespace
