// tests/fixtures/links/cell-links.pdf through the command-line converter: a
// web link and a page jump over words in the cells of a ruled table reach
// Word, RTF and PowerPoint (read back by tests/Fonts/word_runs.py) and the
// workbook built from ruled tables with attributes retained.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixture = std::string(FOLVANE_LINK_FIXTURES) + "/cell-links.pdf";
const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kWordRuns = FOLVANE_WORD_RUNS;
const std::string kWeb = "https://harbour.example.org/lights";

class CCellLinksEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/folvane-cell-links-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (!m_dir.empty()) Shell("rm -rf " + Quote(m_dir));
    }
    // The converted document's path; empty when the converter failed.
    std::string Convert(const std::string& type, const std::string& options = "") {
        const std::string out = m_dir + "/" + type;
        if (Shell(Quote(kTool) + " --type " + type + " " + options + " --out " + Quote(out) + " " + Quote(kFixture) +
                  " >/dev/null 2>&1") != 0)
            return std::string();
        return out + "/cell-links." + type;
    }
    // The link target word_runs.py gives the first word with this text.
    static std::string LinkOf(const std::string& document, const std::string& word) {
        std::string listing;
        Shell("python3 " + Quote(kWordRuns) + " " + Quote(document), &listing);
        std::istringstream lines(listing);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.compare(0, word.size() + 1, word + "\t") != 0) continue;
            return line.substr(line.rfind('\t') + 1);
        }
        return "(no word " + word + ")";
    }
    static std::string Part(const std::string& package, const std::string& part) {
        std::string text;
        Shell("unzip -p " + Quote(package) + " " + Quote(part), &text);
        return text;
    }
    std::string m_dir;
};

TEST_F(CCellLinksEndToEndTest, WordRtfAndSlidesKeepBothLinksInCells) {
    const struct {
        const char* type;
        const char* jump;  // how the format names page 2
    } cases[] = {{"docx", "#PageMark2"}, {"rtf", "#PageMark2"}, {"pptx", "slide2.xml"}};
    for (const auto& c : cases) {
        const std::string document = Convert(c.type);
        ASSERT_FALSE(document.empty()) << c.type;
        EXPECT_EQ(LinkOf(document, "Website"), kWeb) << c.type;
        EXPECT_EQ(LinkOf(document, "Appendix"), c.jump) << c.type;
        EXPECT_EQ(LinkOf(document, "Harbour"), "-") << c.type;
    }
    // The words are in a table there, not beside it.
    EXPECT_NE(Part(m_dir + "/docx/cell-links.docx", "word/document.xml").find("<w:tbl>"), std::string::npos);
    EXPECT_NE(Part(m_dir + "/pptx/cell-links.pptx", "ppt/slides/slide1.xml").find("<a:tbl>"), std::string::npos);
}

TEST_F(CCellLinksEndToEndTest, WorkbookKeepsBothLinksInCells) {
    const std::string workbook = Convert("xlsx", "--detect-method 1 --retain-format");
    ASSERT_FALSE(workbook.empty());
    const std::string sheet = Part(workbook, "xl/worksheets/sheet1.xml");
    const std::string rels = Part(workbook, "xl/worksheets/_rels/sheet1.xml.rels");
    // "Website" stands in B2 and "Appendix" in B3 of the table at A1.
    EXPECT_NE(sheet.find("<hyperlink ref=\"B2\" r:id=\"rId1\"/>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<hyperlink ref=\"B3\" location=\"Page2!A1\"/>"), std::string::npos) << sheet;
    EXPECT_NE(rels.find("Target=\"" + kWeb + "\""), std::string::npos) << rels;
    EXPECT_NE(rels.find("printerSettings\" Id=\"rId2\""), std::string::npos) << rels;
    EXPECT_NE(Part(workbook, "xl/workbook.xml").find("name=\"Page2\""), std::string::npos);
}

}  // namespace
