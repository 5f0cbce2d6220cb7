// The fixtures of tests/fixtures/spacing converted to Word and printed by
// LibreOffice: the print reads the tracked, condensed and Type 3 words whole
// and apart, as the PDFs do.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kFixtures = FOLVANE_SPACING_FIXTURES;

}  // namespace

TEST(CSpacingOfficeTest, PrintedWordsAreWholeAndApart) {
    char pattern[] = "/tmp/folvane-spacing-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const char* const names[] = {"tracked", "drawn", "type3"};
    std::string command = Quote(kTool) + " --type docx --out " + Quote(dir);
    for (const char* name : names) command += " " + Quote(kFixtures + "/" + name + ".pdf");
    ASSERT_EQ(Shell(command + " >/dev/null 2>&1"), 0);
    std::vector<std::string> documents;
    for (const char* name : names) documents.push_back(dir + "/" + name + ".docx");
    // The Word filter forced: a document that did not load leaves no print.
    testsupport::ConvertInOffice(documents, "MS Word 2007 XML", "pdf", dir, dir + "/out");
    // The words of each print in order: whole (no letter standing apart)
    // and apart (no two run together). LibreOffice prints the tracked
    // lines' wide word gaps so wide that pdftotext reads them as columns,
    // so the words are checked, not the lines.
    const struct {
        const char* name;
        const char* words;
    } cases[] = {
        {"tracked", "Come and see the garden this spring Welcome back next year See bats flying"},
        {"drawn", "LibreOffice New Code Committers (Source: Ohloh) Jan 11 76 36 30"},
        {"type3", "Account messages For customers who qualify"},
    };
    for (const auto& c : cases) {
        const std::string print = dir + "/out/" + c.name + ".pdf";
        ASSERT_TRUE(testsupport::Exists(print)) << c.name;
        const std::string text = testsupport::PdfText(print);
        std::vector<std::string> printed = testsupport::Words(text);
        std::vector<std::string> expected = testsupport::Words(c.words);
        std::sort(printed.begin(), printed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(printed, expected) << c.name << "\n" << text;
    }
    Shell("rm -rf " + Quote(dir));
}
