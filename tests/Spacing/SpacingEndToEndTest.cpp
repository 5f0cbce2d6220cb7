// The fixtures of tests/fixtures/spacing through the command-line converter
// to plain text, Word, PowerPoint, Excel, Keynote and Numbers: every type
// holds each word whole, its doubled letters kept, and a blank wherever the
// page has a word gap, as document_words.py reads them back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kFixtures = FOLVANE_SPACING_FIXTURES;
const char* const kTypes[] = {"txt", "docx", "pptx", "xlsx", "key", "numbers"};
const char* const kDocuments[] = {"tracked", "drawn", "type3"};

class CSpacingEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-spacing-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const char* type : kTypes) {
            std::string command = Quote(kTool) + " --type " + type + " --out " + Quote(s_dir);
            for (const char* name : kDocuments) command += " " + Quote(kFixtures + "/" + name + ".pdf");
            // All the fixtures in one run per output type.
            ASSERT_EQ(Shell(command + " >/dev/null 2>&1"), 0) << type;
        }
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }
    // The document's words joined by one blank, in the order it stores them.
    static std::string WordsOf(const std::string& name, const std::string& type) {
        std::string listing;
        Shell("python3 " + Quote(kRoot + "/tests/Support/document_words.py") + " " + type + " " +
                  Quote(s_dir + "/" + name + "." + type) + " | grep -v '^textboxes '",
              &listing);
        return testsupport::Collapse(listing);
    }
    static std::string s_dir;
};

std::string CSpacingEndToEndTest::s_dir;

}  // namespace

// Scribus's tracked letters (one text object each) are whole words with
// blanks between the words, under the line of ordinary text before them;
// LibreOffice's condensed glyphs keep their doubled letters and their drawn
// spaces; the Type 3 words keep their gaps in every type alike.
TEST_F(CSpacingEndToEndTest, EveryTypeHoldsTheWordsWholeAndApart) {
    const struct {
        const char* name;
        const char* words;
    } cases[] = {
        {"tracked", "Come and see the garden this spring Welcome back next year See bats flying"},
        {"drawn", "LibreOffice New Code Committers (Source: Ohloh) Jan 11 76 36 30"},
        {"type3", "Account messages For customers who qualify"},
    };
    for (const char* type : kTypes)
        for (const auto& c : cases) EXPECT_EQ(WordsOf(c.name, type), c.words) << c.name << "." << type;
}

// The tracked line is a paragraph of its own, not run into the line before.
TEST_F(CSpacingEndToEndTest, TheTrackedLineStandsApartFromTheLineBefore) {
    std::string listing;
    Shell("python3 " + Quote(kRoot + "/tests/Support/document_words.py") + " --paragraphs docx " +
              Quote(s_dir + "/tracked.docx"),
          &listing);
    EXPECT_NE(listing.find("Come and see the garden this spring\nWelcome back next year\n"), std::string::npos)
        << listing;
}
