// tests/fixtures/wrap/narrow.pdf (ragged lines in a face narrower than its
// substitute) through the command-line converter to Word and RTF: the
// letters and blanks carry their spacing as scales, not as letter spacing,
// which LibreOffice leaves off a run's last character; and LibreOffice's
// print ends every line at the word where the PDF's line ends (listed in
// narrow.lines.txt, written with the fixture).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_WRAP_FIXTURES;
const std::string kTool = FOLVANE_CONVERT_TOOL;

struct Case {
    const char* type;
    const char* filter;
};

const Case kCases[] = {{"docx", "MS Word 2007 XML"}, {"rtf", "Rich Text Format"}};

// The last word of each line of text.
std::vector<std::string> LineEnds(const std::string& text) {
    std::vector<std::string> ends;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, last;
        while (words >> word) last = word;
        if (!last.empty()) ends.push_back(last);
    }
    return ends;
}

class CLineWrapPrintTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/wrap-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!folder.empty()) deletePathDir(Utf8ToWide(folder));
    }
    std::string folder;
};

TEST_P(CLineWrapPrintTest, EndsEveryLineWhereThePdfDoes) {
    const Case& c = GetParam();
    int status = 0;
    const std::string output = testsupport::Run(
        Quote(kTool) + " --type " + c.type + " --out " + Quote(folder) + " " + Quote(kFixtures + "/narrow.pdf"), status);
    ASSERT_EQ(status, 0) << output;
    const std::string document = folder + "/narrow." + c.type;
    std::string written;
    if (std::string(c.type) == "docx") {
        ASSERT_EQ(Shell("unzip -p " + Quote(document) + " word/document.xml", &written), 0);
        // Every word is narrowed, and by a scale alone.
        EXPECT_NE(written.find("<w:w w:val=\"9"), std::string::npos);
        EXPECT_EQ(written.find("<w:spacing w:val="), std::string::npos);
    } else {
        written = testsupport::ReadAll(document);
        EXPECT_NE(written.find("\\charscalex9"), std::string::npos);
        EXPECT_FALSE(std::regex_search(written, std::regex("\\\\expndtw-?[1-9]")));
    }
    ASSERT_EQ(testsupport::ConvertInOffice({document}, c.filter, "pdf", folder + "/work", folder + "/print"), 0);
    const std::string printed = folder + "/print/narrow.pdf";
    ASSERT_TRUE(testsupport::Exists(printed));
    EXPECT_EQ(LineEnds(testsupport::PdfText(printed, 1, 0, true)),
              LineEnds(testsupport::ReadAll(kFixtures + "/narrow.lines.txt")));
}

INSTANTIATE_TEST_SUITE_P(Types, CLineWrapPrintTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.type); });

}  // namespace
