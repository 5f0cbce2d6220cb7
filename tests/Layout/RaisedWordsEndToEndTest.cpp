// The fixtures of tests/fixtures/raised (note marks, exponents, subscripts and
// a raised word as LibreOffice sets them) through the command-line converter
// to every type that writes styled runs: each raised or lowered word comes
// out raised or lowered in that format's own form, in order, and no other
// word does. tests/Layout/raised_runs.py reads the runs back; the Word
// document is also printed by LibreOffice, where the marks must stand above
// the line's words.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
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

const std::string kFixtures = FOLVANE_RAISED_FIXTURES;
const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kRaisedRuns = FOLVANE_RAISED_RUNS;

struct Case {
    const char* fixture;
    const char* type;
};

const Case kCases[] = {
    {"marks-11", "docx"}, {"marks-9", "docx"}, {"marks-11", "rtf"},   {"marks-9", "rtf"},
    {"marks-11", "doc"},  {"marks-11", "pptx"}, {"marks-9", "pptx"},  {"marks-11", "pages"},
    {"marks-9", "pages"}, {"marks-11", "numbers"}, {"marks-11", "key"},  {"marks-9", "key"},
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.fixture) + info.param.type;
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
}

// The (kind, text) pairs of the fixture's list, one "kind text" a line.
std::vector<std::string> Expected(const std::string& fixture, bool shifts) {
    const std::string json = testsupport::ReadAll(kFixtures + "/" + fixture + ".json");
    std::vector<std::string> pairs;
    const std::regex pair("\\[\"([^\"]*)\", \"([^\"]*)\"\\]");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pair); it != std::sregex_iterator(); ++it) {
        const std::string kind = (*it)[2];
        if (!shifts && kind != "super" && kind != "sub") continue;
        pairs.push_back(kind + " " + (*it)[1].str());
    }
    return pairs;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

class CRaisedWordsEndToEndTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/raised-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!folder.empty()) deletePathDir(Utf8ToWide(folder));
    }
    std::string Convert(const Case& c) {
        int status = 0;
        const std::string output = testsupport::Run(Quote(kTool) + " --type " + c.type + " --out " + Quote(folder) +
                                                        " " + Quote(kFixtures + "/" + c.fixture + ".pdf"),
                                                    status);
        EXPECT_EQ(status, 0) << output;
        return folder + "/" + c.fixture + "." + c.type;
    }
    std::string folder;
};

TEST_P(CRaisedWordsEndToEndTest, WritesEveryRaisedWordRaisedAndNoOther) {
    const Case& c = GetParam();
    const std::string document = Convert(c);
    ASSERT_TRUE(testsupport::Exists(document));
    // A .doc is RTF inside; slides have no same-size raise (their reader
    // shrinks every raised run), so they carry the script words only.
    const std::string reader = std::string(c.type) == "doc" ? "rtf" : c.type;
    std::string runs;
    ASSERT_EQ(Shell(Quote(kRaisedRuns) + " " + reader + " " + Quote(document), &runs), 0);
    EXPECT_EQ(Lines(runs), Expected(c.fixture, std::string(c.type) != "pptx"));
}

INSTANTIATE_TEST_SUITE_P(Types, CRaisedWordsEndToEndTest, ::testing::ValuesIn(kCases), Name);

// Where pdftotext -bbox puts each word: (text, top, bottom) in reading order.
struct Box {
    std::string text;
    double top, bottom;
};

std::vector<Box> Boxes(const std::string& pdf) {
    std::string xml;
    Shell("pdftotext -bbox " + Quote(pdf) + " - 2>/dev/null", &xml);
    std::vector<Box> boxes;
    const std::regex word("<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
        boxes.push_back(Box{(*it)[3], std::stod((*it)[1]), std::stod((*it)[2])});
    return boxes;
}

// In LibreOffice's print of the Word document, the note mark after "known"
// stands above the bottom of "known" and the subscript of "H" below it.
TEST(CRaisedWordsPrintTest, NoteMarksPrintRaisedInWord) {
    std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/raised-print-XXXXXX";
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    const std::string folder = pattern;
    int status = 0;
    const std::string output = testsupport::Run(
        Quote(kTool) + " --type docx --out " + Quote(folder) + " " + Quote(kFixtures + "/marks-11.pdf"), status);
    ASSERT_EQ(status, 0) << output;
    ASSERT_EQ(testsupport::ConvertInOffice({folder + "/marks-11.docx"}, "MS Word 2007 XML", "pdf", folder + "/work",
                                           folder + "/print"),
              0);
    const std::vector<Box> boxes = Boxes(folder + "/print/marks-11.pdf");
    bool sawMark = false, sawSubscript = false;
    for (size_t i = 0; i + 1 < boxes.size(); ++i) {
        // pdftotext may print a mark that touches its word as part of it.
        if (boxes[i].text == "known" && boxes[i + 1].text == "1") {
            sawMark = true;
            EXPECT_LT(boxes[i + 1].bottom, boxes[i].bottom - 2) << "the note mark prints on the baseline";
        }
        if (boxes[i].text == "H" && boxes[i + 1].text == "2") {
            sawSubscript = true;
            EXPECT_GT(boxes[i + 1].top, boxes[i].top + 3) << "the subscript prints on the baseline";
        }
    }
    EXPECT_TRUE(sawMark);
    EXPECT_TRUE(sawSubscript);
    deletePathDir(Utf8ToWide(folder));
}

}  // namespace
