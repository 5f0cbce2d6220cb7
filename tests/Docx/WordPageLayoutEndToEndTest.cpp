// The page-layout fixtures of tests/fixtures/wordpage through the command-line
// converter to Word, checked in document.xml and in LibreOffice's print: a
// two-column paper stays one page with its columns, and small text in a page
// margin is a text box where it stands, not a column of the flow, and a rule
// between two text blocks moves with the paragraph after it, an end
// mark a character of its line.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_WORDPAGE_FIXTURES;

class CWordPageLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/word-page-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!folder.empty()) deletePathDir(Utf8ToWide(folder));
    }

    // Converts the fixture and returns its document.xml.
    std::string Convert(const std::string& name) {
        int status = 0;
        const std::string output = testsupport::Run(
            Quote(FOLVANE_CONVERT_TOOL) + " --type docx --out " + Quote(folder) + " " + Quote(Source(name)), status);
        EXPECT_EQ(status, 0) << output;
        std::string xml;
        Shell("unzip -p " + Quote(Package(name)) + " word/document.xml", &xml);
        return xml;
    }

    // Prints the package with LibreOffice; the printed PDF's path, or "".
    std::string Print(const std::string& name) {
        testsupport::ConvertInOffice({Package(name)}, "MS Word 2007 XML", "pdf", folder, folder + "/printed");
        const std::string printed = folder + "/printed/" + name + ".pdf";
        return testsupport::Exists(printed) ? printed : "";
    }

    static int PageCount(const std::string& pdf) {
        std::string info;
        if (Shell("pdfinfo " + Quote(pdf), &info) != 0) return -1;
        std::smatch m;
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
    }

    std::string Source(const std::string& name) const { return kFixtures + "/" + name + ".pdf"; }
    std::string Package(const std::string& name) const { return folder + "/" + name + ".docx"; }

    std::string folder;
};

}  // namespace

// A preliminary two-column article (columns of unequal widths, a turned
// watermark across both): no paragraph gets a negative or zero-sized line
// height from what starts beside it, and the print is one page in two columns.
TEST_F(CWordPageLayoutTest, TwoColumnPaperPrintsWithThePdfsPageCount) {
    const std::string xml = Convert("two-column-draft");
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml.find("w:line=\"-"), std::string::npos);
    EXPECT_NE(xml.find("<w:cols w:num=\"2\""), std::string::npos);
    const std::string printed = Print("two-column-draft");
    ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the package";
    EXPECT_EQ(PageCount(printed), 1);
}

// A thumb tab in the right margin holding the page number: a text box where
// it stands; the page keeps one column, and the print shows the number in
// the margin on the one page.
TEST_F(CWordPageLayoutTest, MarginObjectIsATextBoxNotAColumn) {
    const std::string xml = Convert("thumb-tab");
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml.find("<w:cols"), std::string::npos);
    const size_t tab = xml.find("<w:t>111</w:t>");
    ASSERT_NE(tab, std::string::npos);
    const size_t boxStart = xml.rfind("<w:txbxContent>", tab);
    const size_t boxEnd = xml.rfind("</w:txbxContent>", tab);
    EXPECT_TRUE(boxStart != std::string::npos && (boxEnd == std::string::npos || boxEnd < boxStart))
        << "the page number is not in a text box";

    const std::string printed = Print("thumb-tab");
    ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the package";
    EXPECT_EQ(PageCount(printed), 1);
    std::string boxes;
    ASSERT_EQ(Shell("pdftotext -bbox " + Quote(printed) + " -", &boxes), 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(boxes, m, std::regex("xMin=\"([0-9.]+)\"[^>]*>111<"))) << boxes;
    EXPECT_GT(std::stod(m[1]), 540) << "the number left the margin";
}

namespace {

// The rules of a page as lines anchored to the paragraphs after them, each
// drawn from where its rule starts to where it ends, with no line left on the
// page that stays put while the text flows.
struct AnchoredRule {
    std::string firstWord;
    long left, right;  // whole points
    bool operator==(const AnchoredRule& o) const {
        return firstWord == o.firstWord && left == o.left && right == o.right;
    }
};

std::vector<AnchoredRule> AnchoredRules(const std::string& xml) {
    std::vector<AnchoredRule> rules;
    const std::regex line("<v:line [^>]*mso-position-vertical-relative:text\" from=\"([-0-9.]+)pt,[^\"]*\" "
                          "to=\"([-0-9.]+)pt,(?:.|\\n)*?<w:t>([^<]*)</w:t>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), line); it != std::sregex_iterator(); ++it)
        rules.push_back({(*it)[3], std::lround(std::stod((*it)[1])), std::lround(std::stod((*it)[2]))});
    return rules;
}

}  // namespace

// A footnote separator a third of the column long, and a rule between the
// body and a closing note that stops short of the text's right edge: each is
// a line of its own length anchored to the first paragraph after it (its
// first word is that block's first word), not a border, which would span the
// paragraph's whole width, nor a drawing that stays put while the text flows;
// the page prints as one.
TEST_F(CWordPageLayoutTest, RulesBelongToTheTextAfterThem) {
    const std::string xml = Convert("footnote-rule");
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml.find("mso-position-vertical-relative:page"), std::string::npos);
    EXPECT_EQ(xml.find("<w:pBdr>"), std::string::npos);
    EXPECT_EQ(AnchoredRules(xml), (std::vector<AnchoredRule>{{"fepapaka", 72, 200}, {"nodederu", 72, 540}}));
    const std::string printed = Print("footnote-rule");
    ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the package";
    EXPECT_EQ(PageCount(printed), 1);
}

namespace {

// Where pdftotext -bbox puts the first word called text on page 1: its top,
// or -1.
double WordTop(const std::string& pdf, const std::string& text) {
    std::string boxes;
    Shell("pdftotext -f 1 -l 1 -bbox " + Quote(pdf) + " - 2>/dev/null", &boxes);
    std::smatch m;
    const std::regex word("yMin=\"([0-9.]+)\"[^>]*>" + text + "<");
    return std::regex_search(boxes, m, word) ? std::stod(m[1]) : -1;
}

}  // namespace

// A newspaper page as LibreOffice sets it: each article's rule stands well
// above a short kicker line, with a large headline below the kicker. The rule
// is no border of the headline (whose room came out of the wrong gap and
// pushed the page down: papertex's example printed 8 pages for 5, and its
// "WEATHER FORECAST" onto its weather box), and the footnote separator keeps
// its quarter of the width. The print keeps one page, with each headline where
// the PDF has it.
TEST_F(CWordPageLayoutTest, KickerRulesKeepTheHeadlinesInPlace) {
    const std::string facts = testsupport::ReadAll(kFixtures + "/news.json");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(facts, m, std::regex("\"separator\": \\[([0-9.]+), ([0-9.]+)\\]")));
    const double separatorLeft = std::stod(m[1]), separatorRight = std::stod(m[2]);
    std::vector<std::string> headlines;
    ASSERT_TRUE(std::regex_search(facts, m, std::regex("\"headlines\": \\[([^\\]]*)\\]")));
    const std::string list = m[1];
    const std::regex quoted("\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted); it != std::sregex_iterator(); ++it)
        headlines.push_back((*it)[1]);
    ASSERT_EQ(headlines.size(), 2u);

    const std::string xml = Convert("news");
    ASSERT_FALSE(xml.empty());
    for (const std::string& word : headlines) {
        const size_t at = xml.find("<w:t>" + word + "</w:t>");
        ASSERT_NE(at, std::string::npos) << word;
        const size_t paragraph = xml.rfind("<w:p>", at);
        EXPECT_EQ(xml.substr(paragraph, at - paragraph).find("<w:pBdr>"), std::string::npos) << word;
        EXPECT_EQ(xml.substr(paragraph, at - paragraph).find("<v:line"), std::string::npos) << word;
    }
    const std::vector<AnchoredRule> rules = AnchoredRules(xml);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_NEAR(rules[0].left, separatorLeft, 1.5);
    EXPECT_NEAR(rules[0].right, separatorRight, 1.5);

    const std::string printed = Print("news");
    ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the package";
    EXPECT_EQ(PageCount(printed), 1);
    for (const std::string& word : headlines) {
        const double source = WordTop(Source("news"), word), print = WordTop(printed, word);
        ASSERT_GT(source, 0) << word;
        EXPECT_NEAR(print, source, 5) << word;
    }
}

// An end-of-article square after a column's last word: a character of that
// line, so the print shows it right after the word on the word's line.
TEST_F(CWordPageLayoutTest, EndMarkIsACharacterOfItsLine) {
    const std::string xml = Convert("end-mark");
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml.find("<w:pict"), std::string::npos);
    EXPECT_NE(xml.find("<w:t>\u25A0</w:t>"), std::string::npos);
    const std::string printed = Print("end-mark");
    ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the package";
    EXPECT_EQ(PageCount(printed), 1);
    const std::string words = testsupport::Collapse(testsupport::PdfText(printed));
    EXPECT_NE(words.find("guvovolo \u25A0"), std::string::npos) << words;
}
