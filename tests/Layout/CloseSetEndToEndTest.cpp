// The fixtures of tests/fixtures/closeset through the command-line converter
// to every output type: lines set solid or nearly so (baselines closer than
// the font's box is tall) keep every word and stay lines of their paragraph,
// while a line really printed over another keeps its text box. The words of
// each document are read back by tests/Support/document_words.py.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::PdfText;
using testsupport::Quote;
using testsupport::Shell;
using testsupport::Words;

namespace {

const std::string kFixtures = FOLVANE_CLOSESET_FIXTURES;
const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kReleaseTool = FOLVANE_RELEASE_CONVERT_TOOL;
const std::string kDocumentWords = FOLVANE_DOCUMENT_WORDS;

struct Road {
    const char* name;     // for messages
    const char* type;     // --type
    const char* options;  // more options
};

const Road kRoads[] = {
    {"docx", "docx", ""},
    {"doc", "doc", ""},
    {"rtf", "rtf", ""},
    {"txt", "txt", ""},
    {"pptx", "pptx", ""},
    {"xlsx by ruled tables", "xlsx", "--detect-method 1"},
    {"xlsx by text positions", "xlsx", "--detect-method 2"},
    {"csv by ruled tables", "csv", "--detect-method 1"},
    {"csv by text positions", "csv", "--detect-method 2"},
    {"pages in text boxes", "pages", ""},
    {"pages flowing", "pages", "--flowing-text"},
    {"numbers", "numbers", ""},
    {"key", "key", ""},
};

struct Document {
    int status = -1;
    std::vector<std::string> words;
    int textBoxes = -1;  // Word only
    std::string raw;     // RTF only: the file itself
};

class CCloseSetEndToEndTest : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/folvane-closeset-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (!m_dir.empty()) Shell("rm -rf " + Quote(m_dir));
    }

    // Converts fixture with tool on this road and reads the words back.
    Document Convert(const std::string& fixture, const std::string& tool) {
        const Road& road = GetParam();
        const std::string out = m_dir + "/" + fixture;
        Document document;
        document.status = Shell(Quote(tool) + " --type " + road.type + " " + road.options + " --out " + Quote(out) +
                                " " + Quote(kFixtures + "/" + fixture + ".pdf") + " >/dev/null 2>&1");
        const std::string ext = std::string(road.type) == "csv" ? "" : std::string(".") + road.type;
        const std::string path = out + "/" + fixture + ext;
        std::string listing;
        if (Shell("python3 " + Quote(kDocumentWords) + " " + road.type + " " + Quote(path), &listing) != 0)
            return document;
        std::istringstream lines(listing);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.compare(0, 10, "textboxes ") == 0)
                document.textBoxes = std::stoi(line.substr(10));
            else
                document.words.push_back(line);
        }
        if (std::string(road.type) == "rtf" || std::string(road.type) == "doc") document.raw = testsupport::ReadAll(path);
        return document;
    }

    // Every word of the fixture's pages is in the document as often.
    void ExpectEveryWord(const std::string& fixture, const Document& document) {
        std::map<std::string, int> missing;
        for (const std::string& w : Words(PdfText(kFixtures + "/" + fixture + ".pdf"))) ++missing[w];
        ASSERT_FALSE(missing.empty()) << fixture;
        for (const std::string& w : document.words) {
            auto it = missing.find(w);
            if (it != missing.end() && --it->second == 0) missing.erase(it);
        }
        std::string lost;
        for (const auto& m : missing) lost += " " + m.first + (m.second > 1 ? " x" + std::to_string(m.second) : "");
        EXPECT_TRUE(missing.empty()) << GetParam().name << " of " << fixture << " lost" << lost;
    }

    std::string m_dir;
};

std::string LineMarks(const std::vector<std::string>& words) {
    static const std::regex mark("L[0-9]+");
    std::string marks;
    for (const std::string& w : words)
        if (std::regex_match(w, mark)) marks += (marks.empty() ? "" : " ") + w;
    return marks;
}


// 5,000 words in rows at 7 pt on 7 and 7.5 pt and at 9 pt on 9.5 pt: a
// question for the release converter, as the sanitizers' cost on such pages
// says nothing.
TEST_P(CCloseSetEndToEndTest, KeepsEveryWordOfADensePage) {
    const Document document = Convert("dense", kReleaseTool);
    ASSERT_EQ(document.status, 0) << GetParam().name;
    ExpectEveryWord("dense", document);
}

// Prose, a word grid and a heading set solid or nearly so keep every word;
// the ten prose pages (twelve lines at 10 pt on baselines 10, 10.5, 11, 11.5
// and 12 pt apart, in Helvetica and in Times) each read L0 ... L11, and
// Word and RTF hold no text box.
TEST_P(CCloseSetEndToEndTest, KeepsCloseSetPagesWholeAndInOrder) {
    const Document document = Convert("close-set", kTool);
    ASSERT_EQ(document.status, 0);
    ExpectEveryWord("close-set", document);
    std::string expected;
    for (int page = 0; page < 10; ++page)
        for (int line = 0; line < 12; ++line) expected += (expected.empty() ? "L" : " L") + std::to_string(line);
    EXPECT_EQ(LineMarks(document.words), expected) << GetParam().name;
    if (document.textBoxes >= 0) {
        EXPECT_EQ(document.textBoxes, 0) << "Word put close lines in text boxes";
    }
    if (!document.raw.empty()) {
        EXPECT_EQ(document.raw.find("{\\shp"), std::string::npos) << "RTF put close lines in shapes";
    }
}

// A line printed over another one point lower is text over text: Word keeps
// it in a text box of its own, as before; every type keeps its words.
TEST_P(CCloseSetEndToEndTest, KeepsAPrintedOverLineAndItsWords) {
    const Document document = Convert("overlap", kTool);
    ASSERT_EQ(document.status, 0);
    ExpectEveryWord("overlap", document);
    if (document.textBoxes >= 0) {
        EXPECT_GT(document.textBoxes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, CCloseSetEndToEndTest, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (*c == ' ') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(::toupper(*c)) : *c;
                                 upper = false;
                             }
                             return name;
                         });

}  // namespace
