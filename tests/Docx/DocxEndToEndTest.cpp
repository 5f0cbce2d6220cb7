// The fixture PDFs of tests/fixtures/docx go through the whole road (engine,
// layout, Word writer, package) with the command-line converter; the package
// is checked as a zip and part by part, then opened in LibreOffice, whose
// printout must read the source's words in order, blanks and all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_DOCX_FIXTURES;
// Each fixture in the flowing layout, then in the positioned layout (every
// line an absolutely placed text box).
const char* const kCases[] = {"plain",
                              "columns",
                              "headings",
                              "links",
                              "rotated",
                              "turned",
                              "cells",
                              "plain/positioned",
                              "columns/positioned",
                              "headings/positioned",
                              "links/positioned",
                              "rotated/positioned",
                              "turned/positioned",
                              "cells/positioned"};

// Each test converts its own fixture into a folder of its own (the tests
// run as separate processes, in parallel).
class CDocxEndToEndTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/end-to-end-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        const std::string& param = GetParam();
        name = param.substr(0, param.find('/'));
        positioned = param.find("/positioned") != std::string::npos;
        int status = 0;
        const std::string output =
            testsupport::Run(Quote(FOLVANE_CONVERT_TOOL) + " --type docx" + (positioned ? " --word-option 3" : "") +
                                 " --out " + Quote(folder) + " " + Quote(Source()),
                             status);
        ASSERT_EQ(status, 0) << output;
        ASSERT_TRUE(testsupport::Exists(Package())) << output;
    }
    void TearDown() override {
        if (!folder.empty()) deletePathDir(Utf8ToWide(folder));
    }

    std::string Source() const { return kFixtures + "/" + name + ".pdf"; }
    std::string Package() const { return folder + "/" + name + ".docx"; }
    std::string Part(const std::string& part) const {
        std::string text;
        Shell("unzip -p " + Quote(Package()) + " " + Quote(part), &text);
        return text;
    }

    std::string folder;
    std::string name;
    bool positioned = false;
};

// Where pdftotext -bbox puts the first occurrence of each word (left, top).
std::map<std::string, std::pair<double, double>> WordCorners(const std::string& pdf) {
    std::string xml;
    testsupport::Shell("pdftotext -q -bbox " + Quote(pdf) + " - 2>/dev/null", &xml);
    std::map<std::string, std::pair<double, double>> corners;
    for (size_t at = xml.find("<word "); at != std::string::npos; at = xml.find("<word ", at + 1)) {
        const size_t open = xml.find('>', at);
        const size_t close = xml.find("</word>", open);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string tag = xml.substr(at, open - at);
        auto number = [&](const char* name) {
            const size_t p = tag.find(name);
            return p == std::string::npos ? 0.0 : std::atof(tag.c_str() + p + std::strlen(name));
        };
        corners.emplace(xml.substr(open + 1, close - open - 1),
                        std::make_pair(number("xMin=\""), number("yMin=\"")));
    }
    return corners;
}

// The <v:textbox> tag of the text box that writes text, or "".
std::string TextboxOf(const std::string& document, const std::string& text) {
    const size_t at = document.find("<w:t>" + text + "</w:t>");
    if (at == std::string::npos) return std::string();
    const size_t start = document.rfind("<v:textbox", at);
    if (start == std::string::npos) return std::string();
    const size_t end = document.find("</v:textbox>", start);
    if (end == std::string::npos || end < at) return std::string();  // not inside that box
    return document.substr(start, document.find('>', start) + 1 - start);
}

// The run (from its <w:r>) that writes text, or "" when no run does.
std::string RunOf(const std::string& document, const std::string& text) {
    const size_t at = document.find("<w:t>" + text + "</w:t>");
    if (at == std::string::npos) return std::string();
    const size_t start = document.rfind("<w:r>", at);
    return start == std::string::npos ? std::string() : document.substr(start, at - start);
}

// The paragraph (from its <w:p> to its </w:p>) that writes text.
std::string ParagraphOf(const std::string& document, const std::string& text) {
    const size_t at = document.find("<w:t>" + text + "</w:t>");
    if (at == std::string::npos) return std::string();
    const size_t start = document.rfind("<w:p>", at);
    const size_t end = document.find("</w:p>", at);
    if (start == std::string::npos || end == std::string::npos) return std::string();
    return document.substr(start, end - start);
}

TEST_P(CDocxEndToEndTest, PackageIsASoundZipOfWellFormedParts) {
    int status = 0;
    const std::string test = testsupport::Run("unzip -t " + Quote(Package()), status);
    EXPECT_EQ(status, 0) << test;

    const std::string parts = folder + "/parts";
    ASSERT_EQ(Shell("unzip -q -o " + Quote(Package()) + " -d " + Quote(parts)), 0);
    std::string list;
    ASSERT_EQ(Shell("cd " + Quote(parts) + " && find . -type f \\( -name '*.xml' -o -name '*.rels' \\) | sort", &list), 0);
    const std::vector<std::string> files = testsupport::Words(list);
    for (const char* required : {"./[Content_Types].xml", "./_rels/.rels", "./word/document.xml",
                                 "./word/_rels/document.xml.rels", "./word/styles.xml"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), required), files.end()) << required << " missing";
    }
    for (const std::string& file : files) {
        const std::string lint = testsupport::Run("xmllint --noout " + Quote(parts + "/" + file), status);
        EXPECT_EQ(status, 0) << file << ": " << lint;
    }
}

TEST_P(CDocxEndToEndTest, OfficePrintsTheSourceWordsInOrder) {
    const std::string printed = folder + "/printed/" + name + ".pdf";
    testsupport::ConvertInOffice({Package()}, "MS Word 2007 XML", "pdf", folder, folder + "/printed");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load " << name << ".docx";
    std::string info;
    ASSERT_EQ(Shell("pdfinfo " + Quote(printed), &info), 0);
    EXPECT_NE(testsupport::Collapse(info).find("Pages: 1 "), std::string::npos) << info;

    // Equal word lists: a lost blank would join two words, a stray one split
    // a word, and a misplaced block would change the order.
    const std::string source = testsupport::PdfText(Source());
    const std::string printedText = testsupport::PdfText(printed);
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(testsupport::Words(source), testsupport::Words(printedText))
        << "source:\n" << source << "\nprinted:\n" << printedText;

    // Turned text must run the way it runs in the source: from each first
    // word to a later one the printout moves the same way across and down.
    const std::vector<std::pair<std::string, std::string>> pairs =
        name == "rotated"  ? std::vector<std::pair<std::string, std::string>>{{"Downward", "third"},
                                                                              {"Upward", "gamma"},
                                                                              {"Upright", "line"}}
        : name == "turned" ? std::vector<std::pair<std::string, std::string>>{{"Turned", "first"},
                                                                              {"first", "second"}}
                           : std::vector<std::pair<std::string, std::string>>{};
    if (pairs.empty()) return;
    const auto from = WordCorners(Source());
    const auto to = WordCorners(printed);
    auto sign = [](double d) { return d > 5 ? 1 : d < -5 ? -1 : 0; };
    for (const auto& pair : pairs) {
        ASSERT_TRUE(from.count(pair.first) && from.count(pair.second) && to.count(pair.first) && to.count(pair.second))
            << pair.first << " / " << pair.second;
        const auto a = from.at(pair.first), b = from.at(pair.second);
        const auto c = to.at(pair.first), d = to.at(pair.second);
        EXPECT_EQ(sign(b.first - a.first), sign(d.first - c.first)) << pair.first << " to " << pair.second << " across";
        EXPECT_EQ(sign(b.second - a.second), sign(d.second - c.second)) << pair.first << " to " << pair.second << " down";
    }
}

TEST_P(CDocxEndToEndTest, KeepsTheSourceStructure) {
    const std::string document = Part("word/document.xml");
    ASSERT_FALSE(document.empty());
    if (positioned) {
        // One text box per source line, each holding that line's words.
        const std::vector<std::string> lines = [&] {
            std::vector<std::string> kept;
            std::istringstream in(testsupport::PdfText(Source()));
            std::string line;
            while (std::getline(in, line))
                if (!testsupport::Collapse(line).empty()) kept.push_back(testsupport::Collapse(line));
            return kept;
        }();
        size_t boxes = 0;
        for (size_t at = document.find("<w:txbxContent>"); at != std::string::npos;
             at = document.find("<w:txbxContent>", at + 1)) {
            const size_t end = document.find("</w:txbxContent>", at);
            ASSERT_NE(end, std::string::npos);
            EXPECT_NE(document.substr(at, end - at).find("<w:t>"), std::string::npos) << "an empty text box";
            ++boxes;
        }
        EXPECT_EQ(boxes, lines.size());
        EXPECT_EQ(document.find("<w:cols "), std::string::npos);
    } else if (name == "rotated" || name == "turned") {
        // Text read down the page in a top-to-bottom box, read upward in a
        // bottom-to-top one; upright text in a plain box or paragraph.
        const std::string down = "<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical\">";
        const std::string up =
            "<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">";
        const std::vector<std::pair<std::string, std::string>> boxes =
            name == "rotated" ? std::vector<std::pair<std::string, std::string>>{{"Downward", down}, {"Upward", up}}
                              : std::vector<std::pair<std::string, std::string>>{{"first", down}, {"second", down}};
        for (const auto& box : boxes) EXPECT_EQ(TextboxOf(document, box.first), box.second) << box.first;
        if (name == "rotated") {
            EXPECT_EQ(TextboxOf(document, "Upright").find("layout-flow"), std::string::npos);
        }
    } else if (name == "plain") {
        // Three lines of the first paragraph in one Word paragraph; the next
        // paragraph on its own.
        const std::string first = ParagraphOf(document, "Paper");
        EXPECT_NE(first.find("<w:t>weekly.</w:t>"), std::string::npos);
        EXPECT_EQ(first.find("<w:t>second</w:t>"), std::string::npos);
        EXPECT_NE(ParagraphOf(document, "second").find("<w:t>recycling.</w:t>"), std::string::npos);
        EXPECT_NE(RunOf(document, "Paper").find("w:ascii=\"Times New Roman\""), std::string::npos);
        EXPECT_NE(RunOf(document, "Paper").find("<w:sz w:val=\"24\" />"), std::string::npos);
    } else if (name == "columns") {
        EXPECT_NE(document.find("<w:cols w:num=\"2\""), std::string::npos);
        // The right column starts with a column break.
        const std::string right = ParagraphOf(document, "carries");
        EXPECT_NE(right.find("<w:br w:type=\"column\" />"), std::string::npos);
        EXPECT_LT(right.find("<w:br w:type=\"column\" />"), right.find("<w:t>carries</w:t>"));
        EXPECT_EQ(right.find("<w:t>opens</w:t>"), std::string::npos);
    } else if (name == "headings") {
        // Fonts, styles, sizes and colours of each heading and body font.
        const std::string title = RunOf(document, "Annual");
        for (const char* property : {"w:ascii=\"Arial\"", "<w:b />", "<w:color w:val=\"bf0000\" />",
                                     "<w:sz w:val=\"48\" />"}) {
            EXPECT_NE(title.find(property), std::string::npos) << property << " in " << title;
        }
        const std::string sub = RunOf(document, "Results");
        for (const char* property : {"w:ascii=\"Times New Roman\"", "<w:i />", "<w:color w:val=\"0000cc\" />",
                                     "<w:sz w:val=\"32\" />"}) {
            EXPECT_NE(sub.find(property), std::string::npos) << property << " in " << sub;
        }
        EXPECT_EQ(sub.find("<w:b />"), std::string::npos);
        const std::string outlook = RunOf(document, "Outlook");
        EXPECT_NE(outlook.find("<w:color w:val=\"008000\" />"), std::string::npos) << outlook;
        EXPECT_NE(outlook.find("<w:sz w:val=\"36\" />"), std::string::npos) << outlook;
        const std::string body = RunOf(document, "Orders");
        EXPECT_NE(body.find("w:ascii=\"Courier New\""), std::string::npos) << body;
        EXPECT_NE(body.find("<w:sz w:val=\"20\" />"), std::string::npos) << body;
    } else if (name == "links") {
        const std::string relations = Part("word/_rels/document.xml.rels");
        // The web link, its query kept and escaped for the attribute.
        const std::string web = "Target=\"http://www.example.org/report?year=2026&amp;part=2\" TargetMode=\"External\"";
        const size_t at = relations.find(web);
        ASSERT_NE(at, std::string::npos) << relations;
        const size_t idStart = relations.rfind("Id=\"", at) + 4;
        const std::string id = relations.substr(idStart, relations.find('"', idStart) - idStart);
        const size_t link = document.find("<w:hyperlink r:id=\"" + id + "\"");
        ASSERT_NE(link, std::string::npos) << id;
        EXPECT_EQ(document.find("<w:t>www.example.org/report</w:t>", link),
                  document.find("<w:t>", link)) << "the link does not hold the address";
        EXPECT_NE(relations.find("Target=\"mailto:team@example.org\" TargetMode=\"External\""), std::string::npos);
        // Words outside the annotations stay plain text.
        EXPECT_EQ(document.rfind("<w:hyperlink", document.find("<w:t>website</w:t>")),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CDocxEndToEndTest,
                         ::testing::ValuesIn(std::vector<std::string>(std::begin(kCases), std::end(kCases))));

}  // namespace
