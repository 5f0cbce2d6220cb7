// tests/fixtures/glyphs/glyphtext.pdf as Word, printed by LibreOffice: the
// glyphs that take their text from their names and font programs print as
// their words, and the Type 1 line whose program advances every glyph one em
// prints with its words apart and whole.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kFixtures = FOLVANE_GLYPH_FIXTURES;

TEST(CGlyphTextOfficeTest, RecoveredTextPrintsAsWords) {
    char pattern[] = "/tmp/folvane-glyphtext-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(Shell(Quote(kTool) + " --type docx --out " + Quote(dir) + " " + Quote(kFixtures + "/glyphtext.pdf") +
                    " >/dev/null 2>&1"),
              0);
    testsupport::ConvertInOffice({dir + "/glyphtext.docx"}, "MS Word 2007 XML", "pdf", dir, dir + "/out");
    const std::string printout = dir + "/out/glyphtext.pdf";
    ASSERT_TRUE(testsupport::Exists(printout));
    std::set<std::string> printed;
    std::istringstream lines(testsupport::PdfText(printout, 1, 0, true));
    for (std::string line; std::getline(lines, line);) printed.insert(testsupport::Collapse(line));
    for (const char* line : {"G1 optional find select", "G2 caf\u00e9", "G3 cmap text", "G4 ink here", "G5 hidden map",
                             "G7 find"})
        EXPECT_EQ(printed.count(line), 1u) << line;
    const std::string all = testsupport::Collapse(testsupport::PdfText(printout));
    EXPECT_NE(all.find("G6 encore une fois un essai de dessin sur des serifs, cette collection offre une lisibilite "
                       "claire et une lecture agreable"),
              std::string::npos)
        << all;
    Shell("rm -rf " + Quote(dir));
}

}  // namespace
