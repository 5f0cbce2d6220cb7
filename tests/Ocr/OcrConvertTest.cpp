// The command-line converter on the recognition and plain-text roads: the
// text file's exact bytes, page headers, recognised text, missing language
// data or recogniser, the same document on one core and on all, the sizes
// and spacing of a scanned typeset page's lines, and Word documents of scans
// opened in LibreOffice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <sched.h>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Ocr/OcrTestSupport.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kStars(28, '*');

// The lines of a fixture's source page, top to bottom: their words' bare
// texts and their type size.
struct SourceLine {
    std::vector<std::string> words;
    float size = 0;
};
std::vector<SourceLine> SourceLines(const std::string& name) {
    std::vector<SourceLine> lines;
    float baseline = -1;
    for (const ocrtest::SourceWord& w : ocrtest::SourceWords(name, 1)) {
        if (lines.empty() || w.baseline != baseline) lines.emplace_back();
        baseline = w.baseline;
        lines.back().words.push_back(ocrtest::Bare(w.text));
        lines.back().size = w.size;
    }
    return lines;
}

// The share of a source line's words a text holds in their order.
double LineRecall(const SourceLine& line, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& w : testsupport::Words(text)) found.push_back(ocrtest::Bare(w));
    return ocrtest::Recall(line.words, found);
}

class COcrConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/ocr-convert-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override { testsupport::Shell("rm -rf " + Quote(folder)); }

    // Runs the converter with OMP_THREAD_LIMIT=1 and the arguments; returns
    // its exit status, with standard output and error in output.
    int Convert(const std::string& arguments, const std::string& environment = "") {
        output = testsupport::Run("env OMP_THREAD_LIMIT=1 " + environment + " " + Quote(FOLVANE_CONVERT_TOOL) +
                                      " --out " + Quote(folder) + " " + arguments,
                                  status);
        return status;
    }
    std::string Out(const std::string& name) { return folder + "/" + name; }

    std::string folder;
    std::string output;
    int status = 0;
};

#ifndef FOLVANE_OCR_OFFICE

TEST_F(COcrConvertTest, TextFileHasTheMarkAndOneLinePerBlock) {
    ASSERT_EQ(Convert("--type txt " + Quote(ocrtest::Fixture("text.pdf"))), 0) << output;
    EXPECT_EQ(testsupport::ReadAll(Out("text.txt")),
              kBom + "First line of text goes on here Another flow\r\n\r\nSecond page\r\n\r\nThird page\r\n\r\n");
}

TEST_F(COcrConvertTest, PageHeadersCountTheSelectedPages) {
    ASSERT_EQ(Convert("--type txt --page-numbers --pages 2-3 " + Quote(ocrtest::Fixture("text.pdf"))), 0) << output;
    EXPECT_EQ(testsupport::ReadAll(Out("text.txt")), kBom + kStars + " Page 1" + kStars + "\r\nSecond page\r\n\r\n" +
                                                         kStars + " Page 2" + kStars + "\r\nThird page\r\n\r\n");
}

TEST_F(COcrConvertTest, PagesWithoutTextGiveTheMarkAloneAndConvert) {
    // A scan read without recognition, and a blank scan read with it.
    for (const char* options : {"--type txt --pages 1", "--type txt --ocr --lang eng --pages 4"}) {
        ASSERT_EQ(Convert(std::string(options) + " " + Quote(ocrtest::Fixture("scans.pdf"))), 0) << output;
        EXPECT_EQ(testsupport::ReadAll(Out("scans.txt")), kBom) << options;
        testsupport::Shell("rm -f " + Quote(Out("scans.txt")));
    }
}

TEST_F(COcrConvertTest, RecognisedTextKeepsTheEnginesParagraphs) {
    ASSERT_EQ(Convert("--type txt --ocr --lang eng --pages 1 " + Quote(ocrtest::Fixture("scans.pdf"))), 0) << output;
    const std::string text = testsupport::ReadAll(Out("scans.txt"));
    ASSERT_EQ(text.compare(0, kBom.size(), kBom), 0);
    // The title is a paragraph of its own, every line ends in CR LF, and a
    // paragraph's lines are joined into one.
    EXPECT_EQ(text.compare(kBom.size(), 24, "Annual Garden Report\r\n\r\n"), 0) << text;
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) EXPECT_EQ(text[i - 1], '\r');
    EXPECT_NE(text.find("plenty of rain. Most of the young"), std::string::npos) << text;
    std::vector<std::string> source;
    for (const ocrtest::SourceWord& w : ocrtest::SourceWords("scans", 1)) source.push_back(w.text);
    EXPECT_GE(ocrtest::Recall(source, testsupport::Words(text)), 0.95) << text;
}

// Every type takes OCR, so every type's job stops at its start without the
// language data (the types here stand for the command line's handling: one
// that always took OCR, one that takes it now, and the two it used to run
// without it; every road is checked in the driver by the OCR roads test);
// page images are the page as it is and run without it.
TEST_F(COcrConvertTest, MissingLanguageDataFailsTheJobBeforeItStarts) {
    const std::string empty = folder + "/no-data";
    ASSERT_EQ(testsupport::Shell("mkdir " + Quote(empty)), 0);
    const struct {
        const char* type;
        const char* output;
    } cases[] = {{"docx", "scans.docx"},       {"pptx", "scans.pptx"}, {"numbers", "scans.numbers"},
                 {"key", "scans.key"},         {"png", "scans"}};
    for (const auto& c : cases) {
        const bool image = std::string(c.type) == "png";
        EXPECT_EQ(Convert(std::string("--ocr --lang swe --pages 4 --type ") + c.type + " " +
                              Quote(ocrtest::Fixture("scans.pdf")),
                          "TESSDATA_PREFIX=" + Quote(empty)),
                  image ? 0 : 1)
            << c.type << output;
        EXPECT_EQ(output.find("OCR language data for swe is not installed (package tesseract-ocr-swe)") !=
                      std::string::npos,
                  !image)
            << c.type << output;
        EXPECT_EQ(testsupport::Exists(Out(c.output)), image) << c.type;
        // No working folder was made: the job stops before the temporary
        // folder's path is printed.
        EXPECT_EQ(output.find("VexlornPDFTempDir"), std::string::npos);
        EXPECT_EQ(output.find(WideToUtf8(GetTemporaryFolder()).substr(0, 5) + "/folvane-"), std::string::npos) << output;
        testsupport::Shell("rm -rf " + Quote(Out(c.output)));
    }
}

// A converter without the recogniser module beside it converts what needs
// no recognition, and fails a recognising job at its start with the reason.
TEST_F(COcrConvertTest, MissingRecogniserFailsTheJobBeforeItStarts) {
    const std::string lone = folder + "/lone";
    const std::string tool = lone + "/folvane-convert";
    ASSERT_EQ(testsupport::Shell("mkdir " + Quote(lone) + " && (ln " + Quote(FOLVANE_CONVERT_TOOL) + " " + Quote(tool) +
                                 " 2>/dev/null || cp " + Quote(FOLVANE_CONVERT_TOOL) + " " + Quote(tool) + ")"),
              0);
    const std::string run = "env OMP_THREAD_LIMIT=1 " + Quote(tool) + " --out " + Quote(folder) + " --type txt ";
    output = testsupport::Run(run + "--pages 1 " + Quote(ocrtest::Fixture("text.pdf")), status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(testsupport::Exists(Out("text.txt")));
    output = testsupport::Run(run + "--ocr --lang eng --pages 1 " + Quote(ocrtest::Fixture("scans.pdf")), status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("text recognition is not available: the recogniser module folvane-recogniser.so is not "
                          "installed"),
              std::string::npos)
        << output;
    EXPECT_FALSE(testsupport::Exists(Out("scans.txt")));
}

// Pages recognised on every core come out as on one: the same document
// bytes (through the release converter: the recogniser is slow under the
// sanitizers).
TEST_F(COcrConvertTest, EveryCoreGivesTheDocumentOfOneCore) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    if (CPU_COUNT(&set) < 2) GTEST_SKIP() << "one core only";
    int first = 0;
    while (!CPU_ISSET(first, &set)) ++first;
    std::string xml[2];
    for (int pinned = 0; pinned < 2; ++pinned) {
        const std::string out = folder + (pinned ? "/one" : "/every");
        ASSERT_EQ(testsupport::Shell("mkdir " + Quote(out)), 0);
        const std::string command = (pinned ? "taskset -c " + std::to_string(first) + " " : std::string()) +
                                    Quote(FOLVANE_RELEASE_CONVERT_TOOL) + " --ocr --lang eng --out " + Quote(out) +
                                    " " + Quote(ocrtest::Fixture("scans.pdf"));
        output = testsupport::Run("env -u OMP_THREAD_LIMIT " + command, status);
        ASSERT_EQ(status, 0) << output;
        ASSERT_EQ(testsupport::Shell("unzip -p " + Quote(out + "/scans.docx") + " word/document.xml", &xml[pinned]), 0);
    }
    EXPECT_GT(xml[0].size(), 1000u);
    EXPECT_NE(xml[0].find("Garden"), std::string::npos);
    EXPECT_TRUE(xml[0] == xml[1]);
}

// A scanned page of a heading and five 11-point lines: each recognised line
// is written at the size of its type, read from its letters' heights, the
// heading larger, and no line is spaced closer than its face's own line.
TEST_F(COcrConvertTest, ScannedLinesKeepTheirTypeSizeAndLineSpacing) {
    ASSERT_EQ(Convert("--ocr --lang eng " + Quote(ocrtest::Fixture("typeset.pdf"))), 0) << output;
    std::string xml;
    ASSERT_EQ(testsupport::Shell("unzip -p " + Quote(Out("typeset.docx")) + " word/document.xml", &xml), 0);
    const std::vector<SourceLine> source = SourceLines("typeset");
    ASSERT_EQ(source.size(), 6u);
    const std::regex text("<w:t[^>]*>([^<]*)</w:t>"), size("<w:sz w:val=\"(\\d+)\""),
        spacing("w:line=\"(\\d+)\" w:lineRule=\"(\\w+)\"");
    size_t next = 0;
    float headingSize = 0, largestBody = 0;
    for (size_t at = xml.find("<w:p>"); at != std::string::npos; at = xml.find("<w:p>", at + 1)) {
        const size_t end = xml.find("</w:p>", at);
        ASSERT_NE(end, std::string::npos);
        const std::string body = xml.substr(at, end - at);
        std::string words;
        for (auto t = std::sregex_iterator(body.begin(), body.end(), text); t != std::sregex_iterator(); ++t)
            words += (*t)[1].str() + " ";
        if (next >= source.size() || LineRecall(source[next], words) < 0.8) continue;
        float largest = 0;
        for (auto z = std::sregex_iterator(body.begin(), body.end(), size); z != std::sregex_iterator(); ++z)
            largest = std::max(largest, std::stof((*z)[1].str()) / 2);
        ASSERT_GT(largest, 0) << body;
        std::smatch line;
        ASSERT_TRUE(std::regex_search(body, line, spacing)) << body;
        const float value = std::stof(line[1].str());
        if (line[2].str() == "auto")
            EXPECT_GE(value, 240) << words;
        else
            EXPECT_GE(value / 20, 1.15f * largest - 0.01f) << words;
        if (next == 0) {
            headingSize = largest;
        } else {
            EXPECT_NEAR(largest, source[next].size, 1.5) << words;
            largestBody = std::max(largestBody, largest);
        }
        ++next;
    }
    // Every line, in the page's order.
    EXPECT_EQ(next, source.size()) << xml;
    EXPECT_GT(headingSize, largestBody + 2);
}

#else  // the LibreOffice test, labelled "office"

// Word documents of the English and German scans, checked as packages and
// printed by LibreOffice (one run for both): one page per scanned page, and
// each page's words read back.
TEST_F(COcrConvertTest, WordDocumentsOfScansPrintTheirWordsPageByPage) {
    struct Case {
        const char* name;
        const char* language;
        int pages;
    } cases[] = {{"scans", "eng", 5}, {"german", "deu", 1}, {"typeset", "eng", 1}};
    std::vector<std::string> documents;
    for (const Case& c : cases) {
        ASSERT_EQ(Convert(std::string("--ocr --lang ") + c.language + " " + Quote(ocrtest::Fixture(std::string(c.name) + ".pdf"))),
                  0)
            << output;
        const std::string docx = Out(std::string(c.name) + ".docx");
        ASSERT_TRUE(testsupport::Exists(docx)) << output;
        EXPECT_EQ(testsupport::Shell("unzip -tq " + Quote(docx) + " >/dev/null"), 0);
        for (const char* part : {"word/document.xml", "word/_rels/document.xml.rels", "\\[Content_Types\\].xml"})
            EXPECT_EQ(testsupport::Shell("unzip -p " + Quote(docx) + " " + Quote(part) + " | xmllint --noout -"), 0)
                << c.name << " " << part;
        documents.push_back(docx);
    }
    const std::string work = folder + "/office";
    ASSERT_EQ(testsupport::Shell("mkdir " + Quote(work)), 0);
    testsupport::ConvertInOffice(documents, "MS Word 2007 XML", "pdf", work, work);
    for (const Case& c : cases) {
        const std::string pdf = work + "/" + c.name + ".pdf";
        ASSERT_TRUE(testsupport::Exists(pdf)) << c.name;
        std::string info;
        testsupport::Shell("pdfinfo " + Quote(pdf), &info);
        const size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        EXPECT_EQ(std::atoi(info.c_str() + at + 6), c.pages) << c.name;
        for (int page = 1; page <= c.pages; ++page) {
            std::map<std::string, int> printed;
            for (const std::string& w : testsupport::Words(testsupport::PdfText(pdf, page, page)))
                ++printed[ocrtest::Bare(w)];
            const std::vector<ocrtest::SourceWord> source = ocrtest::SourceWords(c.name, page);
            int found = 0;
            for (const ocrtest::SourceWord& w : source)
                if (printed[ocrtest::Bare(w.text)]-- > 0) ++found;
            if (!source.empty()) {
                EXPECT_GE(found, static_cast<int>(source.size()) * 95 / 100) << c.name << " page " << page;
            }
        }
    }
    // The typeset page's lines print apart, one under another in its order:
    // each line's top stands below the one above by at least that one's
    // normal line, which is 0.88 of the box pdftotext gives it (the font's
    // box, 1.3 em of Liberation Serif against its 1.15-em line).
    std::string boxes;
    ASSERT_EQ(testsupport::Shell("pdftotext -bbox-layout " + Quote(work + "/typeset.pdf") + " -", &boxes), 0);
    const std::regex lineBox("<line xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">"),
        word(">([^<]*)</word>");
    struct Printed {
        float top, bottom;
        std::string text;
    };
    std::vector<Printed> printed;
    for (size_t at = boxes.find("<line "); at != std::string::npos; at = boxes.find("<line ", at + 1)) {
        const std::string line = boxes.substr(at, boxes.find("</line>", at) - at);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, lineBox)) << line;
        Printed p{std::stof(m[1].str()), std::stof(m[2].str()), std::string()};
        for (auto w = std::sregex_iterator(line.begin(), line.end(), word); w != std::sregex_iterator(); ++w)
            p.text += (*w)[1].str() + " ";
        printed.push_back(p);
    }
    std::sort(printed.begin(), printed.end(), [](const Printed& a, const Printed& b) { return a.top < b.top; });
    for (size_t i = 1; i < printed.size(); ++i)
        EXPECT_GE(printed[i].top - printed[i - 1].top, 0.85f * (printed[i - 1].bottom - printed[i - 1].top))
            << printed[i - 1].text << "/ " << printed[i].text;
    const std::vector<SourceLine> source = SourceLines("typeset");
    size_t next = 0;
    for (const Printed& p : printed)
        if (next < source.size() && LineRecall(source[next], p.text) >= 0.8) ++next;
    EXPECT_EQ(next, source.size()) << boxes;
}

#endif

}  // namespace
