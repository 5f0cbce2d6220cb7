// The fixtures of tests/fixtures/typeset through the command-line converter
// and, for Word, through LibreOffice's print:
// - a page LibreOffice set in DejaVu Serif and DejaVu Sans Mono keeps those
//   families, and no run of Word, RTF or Pages spaces its letters by more than
//   a few hundredths of an em; the print has every word whole;
// - fonts named as TeX names them, flagged Symbolic alone, are set in the
//   family the name states;
// - every entry of a table of contents ends at a right-aligned stop with a
//   dot leader, its dots not written as text, and prints on one line ending
//   in its page number.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kFixtures = FOLVANE_TYPESET_FIXTURES;
// The most letter spacing a run may have, in ems (with a twentieth of a
// point for rounding).
constexpr double kMaxSpreadEm = 0.04;

// (title, page) of the entries of contents.pdf, as its script writes them.
const std::pair<const char*, const char*> kEntries[] = {
    {"Introduction", "1"},         {"Starting the program", "3"},   {"Command line options", "4"},
    {"Plotting functions and data", "7"}, {"Axes, ranges and scales", "12"}, {"Labels and legends", "15"},
    {"Terminals", "21"},           {"Output to files", "23"},       {"Interactive windows", "28"},
    {"Index", "131"}};

// (number and title as patterns of what pdftotext reads of a print, page)
// of contents-logo.pdf's entries; the logo may come apart at its raised
// and lowered letters.
const std::pair<const char*, const char*> kLogoEntries[] = {
    {"1\\.1 +Getting started", "1"},
    {"1\\.1\\.1 +The name L ?ATE ?X", "2"},
    {"1\\.1\\.2 +Input files", "4"},
    {"1\\.1\\.3 +Commands of L ?ATE ?X", "5"},
    {"1\\.2 +Typesetting with L ?ATE ?X today", "7"},
    {"1\\.2\\.1 +Document classes", "9"},
    {"1\\.2\\.2 +Packages", "10"}};

class CTypesetFontsEndToEndTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-typeset-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const char* type : {"docx", "rtf", "pages"}) {
            ASSERT_EQ(Shell(Quote(kTool) + " --type " + type + " --out " + Quote(s_dir) + " " +
                            Quote(kFixtures + "/dejavu.pdf") + " " + Quote(kFixtures + "/contents.pdf") + " " +
                            Quote(kFixtures + "/contents-logo.pdf") + " " +
                            Quote(kFixtures + "/tex.pdf") + " >/dev/null 2>&1"),
                      0)
                << type;
        }
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }

    // A part of a converted package, or the file itself for RTF.
    static std::string Part(const std::string& document, const std::string& part) {
        std::string text;
        if (part.empty())
            text = testsupport::ReadAll(s_dir + "/" + document);
        else
            Shell("unzip -p " + Quote(s_dir + "/" + document) + " " + Quote(part), &text);
        return text;
    }

    static std::string s_dir;
};

std::string CTypesetFontsEndToEndTest::s_dir;

// How often what stands in text.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The font of the Word run whose text is word.
std::string DocxFontOf(const std::string& xml, const std::string& word) {
    std::smatch m;
    const std::regex run("<w:r>(?:(?!</w:r>)[\\s\\S])*?w:ascii=\"([^\"]+)\"(?:(?!</w:r>)[\\s\\S])*?<w:t[^>]*>" + word + "</w:t>");
    return std::regex_search(xml, m, run) ? m[1].str() : std::string();
}

}  // namespace

TEST_F(CTypesetFontsEndToEndTest, WideUnknownFontKeepsItsFamilyAndLettersTogether) {
    const std::string docx = Part("dejavu.docx", "word/document.xml");
    ASSERT_FALSE(docx.empty());
    EXPECT_EQ(DocxFontOf(docx, "Query"), "DejaVu Serif");
    EXPECT_EQ(DocxFontOf(docx, "autoremove"), "DejaVu Sans Mono");
    // Word: w:spacing in twentieths of a point, beside w:sz in half points.
    const std::regex props("<w:rPr>((?:(?!</w:rPr>)[\\s\\S])*)</w:rPr>");
    const std::regex spacing("<w:spacing w:val=\"(-?[0-9]+)\"");
    const std::regex size("<w:sz w:val=\"([0-9]+)\"");
    // Runs fitted to the PDF's widths: by spacing, or (blanks) by a scale.
    const std::regex scale("<w:w w:val=\"[0-9]+\"");
    int runs = 0;
    for (auto it = std::sregex_iterator(docx.begin(), docx.end(), props); it != std::sregex_iterator(); ++it) {
        const std::string rpr = (*it)[1].str();
        std::smatch s, z;
        if (std::regex_search(rpr, scale)) ++runs;
        if (!std::regex_search(rpr, s, spacing) || !std::regex_search(rpr, z, size)) continue;
        ++runs;
        EXPECT_LE(std::stod(s[1]) / 20, kMaxSpreadEm * std::stod(z[1]) / 2 + 0.05) << rpr;
    }
    EXPECT_GT(runs, 10);
    // RTF: \expndtw in twips, for the size the last \fs (half points) set.
    const std::string rtf = Part("dejavu.rtf", "");
    const std::regex rtfWord("\\\\(fs|expndtw)(-?[0-9]+)");
    runs = 0;
    double halfPoints = 24;
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), rtfWord); it != std::sregex_iterator(); ++it) {
        if ((*it)[1] == "fs") {
            halfPoints = std::stod((*it)[2]);
            continue;
        }
        ++runs;
        EXPECT_LE(std::stod((*it)[2]) / 20, kMaxSpreadEm * halfPoints / 2 + 0.05) << (*it)[0].str();
    }
    EXPECT_GT(runs, 10);
    // Pages: tracking is a fraction of the font size.
    const std::string pages = Part("dejavu.pages", "index.xml");
    const std::regex tracking("<sf:tracking><sf:number sfa:number=\"(-?[0-9.e-]+)\"");
    runs = 0;
    for (auto it = std::sregex_iterator(pages.begin(), pages.end(), tracking); it != std::sregex_iterator(); ++it) {
        ++runs;
        EXPECT_LE(std::stod((*it)[1]), kMaxSpreadEm + 0.006) << (*it)[0].str();
    }
    EXPECT_GT(runs, 0);
}

TEST_F(CTypesetFontsEndToEndTest, TexFontsAreSetInTheFamilyTheirNamesState) {
    const std::string docx = Part("tex.docx", "word/document.xml");
    ASSERT_FALSE(docx.empty());
    EXPECT_EQ(DocxFontOf(docx, "Roman"), "Times New Roman");
    EXPECT_EQ(DocxFontOf(docx, "Bold"), "Times New Roman");
    EXPECT_EQ(DocxFontOf(docx, "Sans"), "Arial");
    EXPECT_EQ(DocxFontOf(docx, "typewriter"), "Courier New");
    EXPECT_EQ(DocxFontOf(docx, "Latin"), "Times New Roman");
}

TEST_F(CTypesetFontsEndToEndTest, ContentsEntriesEndAtARightStopWithADotLeader) {
    const std::string docx = Part("contents.docx", "word/document.xml");
    ASSERT_FALSE(docx.empty());
    const std::regex paragraph("<w:p>((?:(?!</w:p>)[\\s\\S])*)</w:p>");
    int entries = 0;
    for (auto it = std::sregex_iterator(docx.begin(), docx.end(), paragraph); it != std::sregex_iterator(); ++it) {
        const std::string p = (*it)[1].str();
        if (p.find("<w:t>") == std::string::npos) continue;
        ++entries;
        // One stop, right-aligned and dotted, and the page number after the tab.
        EXPECT_NE(p.find("<w:tab w:val=\"right\" w:leader=\"dot\""), std::string::npos) << p;
        EXPECT_EQ(p.find("<w:tab w:val=\"left\""), std::string::npos) << p;
        EXPECT_EQ(p.find("<w:t>."), std::string::npos) << p;
        const size_t tab = p.rfind("<w:tab/>");
        ASSERT_NE(tab, std::string::npos) << p;
        EXPECT_TRUE(std::regex_search(p.substr(tab), std::regex("^<w:tab/>(?:(?!<w:t>)[\\s\\S])*<w:t>[0-9]+</w:t>"))) << p;
    }
    EXPECT_EQ(entries, static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0])));
    const std::string rtf = Part("contents.rtf", "");
    size_t stops = 0;
    for (size_t at = rtf.find("\\tqr\\tldot\\tx"); at != std::string::npos; at = rtf.find("\\tqr\\tldot\\tx", at + 1))
        ++stops;
    EXPECT_EQ(stops, sizeof(kEntries) / sizeof(kEntries[0]));
    EXPECT_EQ(rtf.find("..."), std::string::npos);
    const std::string pages = Part("contents.pages", "index.xml");
    EXPECT_NE(pages.find("sf:align=\"right\" sf:leader=\".\"/>"), std::string::npos);
}

TEST_F(CTypesetFontsEndToEndTest, ContentsEntriesSetApartInBoxesKeepTheirLeaders) {
    // The entries of TeX's contents that the layout sets in boxes of their
    // own (a logo's lowered letter reaches into the next line) end at the
    // same dotted stop as the others, in every writer.
    const size_t entries = sizeof(kLogoEntries) / sizeof(kLogoEntries[0]);
    const std::string docx = Part("contents-logo.docx", "word/document.xml");
    ASSERT_FALSE(docx.empty());
    EXPECT_NE(docx.find("<v:textbox"), std::string::npos);
    EXPECT_EQ(Occurrences(docx, "<w:tab w:val=\"right\" w:leader=\"dot\""), entries);
    EXPECT_EQ(docx.find("<w:t>.</w:t>"), std::string::npos);
    const std::string rtf = Part("contents-logo.rtf", "");
    EXPECT_EQ(Occurrences(rtf, "\\tqr\\tldot\\tx"), entries);
    // No dot stands as text but inside a section number.
    EXPECT_FALSE(std::regex_search(rtf, std::regex("[^0-9]\\.[^0-9]")));
    const std::string pages = Part("contents-logo.pages", "index.xml");
    EXPECT_GE(Occurrences(pages, "sf:leader=\".\""), entries);
    EXPECT_FALSE(std::regex_search(pages, std::regex(">\\. *</sf:span>")));
}

// LibreOffice prints the Word documents (and the contents' RTF): no word of
// the DejaVu page split into letters, every entry on one line ending in its
// page number.
TEST_F(CTypesetFontsEndToEndTest, PrintKeepsWordsWholeAndEntriesOnTheirLines) {
    testsupport::ConvertInOffice({s_dir + "/dejavu.docx", s_dir + "/contents.docx", s_dir + "/contents-logo.docx"},
                                 "MS Word 2007 XML", "pdf", s_dir, s_dir + "/print");
    ASSERT_TRUE(testsupport::Exists(s_dir + "/print/dejavu.pdf"));
    ASSERT_TRUE(testsupport::Exists(s_dir + "/print/contents.pdf"));
    const std::vector<std::string> printed = testsupport::Words(testsupport::PdfText(s_dir + "/print/dejavu.pdf"));
    for (const std::string& word : testsupport::Words(testsupport::PdfText(kFixtures + "/dejavu.pdf")))
        EXPECT_NE(std::find(printed.begin(), printed.end(), word), printed.end()) << word;
    EXPECT_EQ(Shell("test \"$(pdfinfo " + Quote(s_dir + "/print/contents.pdf") + " | awk '/^Pages:/ {print $2}')\" = 1"),
              0);
    // The RTF document too, printed under another name.
    ASSERT_EQ(Shell("cp " + Quote(s_dir + "/contents.rtf") + " " + Quote(s_dir + "/contents-rtf.rtf")), 0);
    testsupport::ConvertInOffice({s_dir + "/contents-rtf.rtf"}, "Rich Text Format", "pdf", s_dir, s_dir + "/print");
    for (const char* printout : {"contents.pdf", "contents-rtf.pdf"}) {
        ASSERT_TRUE(testsupport::Exists(s_dir + "/print/" + printout)) << printout;
        const std::string text = testsupport::PdfText(s_dir + "/print/" + printout, 1, 0, true);
        for (const auto& entry : kEntries) {
            const std::regex line(std::string("(^|\\n) *") + entry.first + " *\\.{3,} *" + entry.second + " *(\\n|$)");
            EXPECT_TRUE(std::regex_search(text, line)) << printout << ": " << entry.first;
        }
    }
    ASSERT_TRUE(testsupport::Exists(s_dir + "/print/contents-logo.pdf"));
    const std::string logo = testsupport::PdfText(s_dir + "/print/contents-logo.pdf", 1, 0, true);
    for (const auto& entry : kLogoEntries) {
        const std::regex line(std::string("(^|\\n) *") + entry.first + " *\\.{3,} *" + entry.second + " *(\\n|$)");
        EXPECT_TRUE(std::regex_search(logo, line)) << entry.first << "\n" << logo;
    }
}
