// A slide filled by one table (tests/fixtures/slides/fulltable.pdf, typeset
// by LibreOffice Impress: 960 x 540 pt, cells over two rows) through the
// command-line converter: the table ends where the slide does in every
// writer, and in LibreOffice's print every row stays on its slide (pptx)
// and on its one page (docx). A deck page with a footer at its foot
// (deckfooter.pdf) prints as one page in Word, and so does each page whose
// table or footer reaches its foot (pagefoot.pdf), in Word and in RTF.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_SLIDES_FIXTURES;
const double kSlideHeight = 540;

class CSlideTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/slide-table-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!folder.empty()) deletePathDir(Utf8ToWide(folder));
    }

    // Converts the fixture name to type and returns the named part of the
    // package.
    std::string Convert(const std::string& type, const std::string& part, const std::string& name = "fulltable") {
        ConvertFile(type, name);
        std::string xml;
        Shell("unzip -p " + Quote(Package(type, name)) + " " + Quote(part), &xml);
        return xml;
    }

    // Converts the fixture name to type.
    void ConvertFile(const std::string& type, const std::string& name) {
        int status = 0;
        const std::string output = testsupport::Run(Quote(FOLVANE_CONVERT_TOOL) + " --type " + type + " --out " +
                                                        Quote(folder) + " " + Quote(Source(name)),
                                                    status);
        EXPECT_EQ(status, 0) << output;
    }

    // Prints the package with LibreOffice through filter; the PDF, or "".
    std::string Print(const std::string& type, const std::string& filter, const std::string& name = "fulltable") {
        testsupport::ConvertInOffice({Package(type, name)}, filter, "pdf", folder, folder + "/printed-" + type);
        const std::string printed = folder + "/printed-" + type + "/" + name + ".pdf";
        return testsupport::Exists(printed) ? printed : "";
    }

    static int PageCount(const std::string& pdf) {
        std::string info;
        if (Shell("pdfinfo " + Quote(pdf), &info) != 0) return -1;
        std::smatch m;
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
    }

    // The lowest foot of a word that pdftotext finds on the page, and the
    // words.
    static double LowestWord(const std::string& pdf, std::vector<std::string>& words, int page = 1) {
        std::string boxes;
        const std::string number = std::to_string(page);
        Shell("pdftotext -f " + number + " -l " + number + " -bbox " + Quote(pdf) + " -", &boxes);
        double lowest = 0;
        const std::regex word("yMax=\"([0-9.]+)\">([^<]+)<");
        for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it) {
            lowest = std::max(lowest, std::stod((*it)[1]));
            words.push_back((*it)[2]);
        }
        return lowest;
    }

    static std::string Source(const std::string& name = "fulltable") { return kFixtures + "/" + name + ".pdf"; }
    std::string Package(const std::string& type, const std::string& name = "fulltable") const {
        return folder + "/" + name + "." + type;
    }

    std::string folder;
};

double Sum(const std::string& xml, const std::string& pattern, double unit) {
    double sum = 0;
    const std::regex re(pattern);
    for (std::sregex_iterator it(xml.begin(), xml.end(), re), end; it != end; ++it) sum += std::stod((*it)[1]) / unit;
    return sum;
}

}  // namespace

// The rows add up to no more than the slide, the text of a cell over two
// rows stands on the cell's foot (a reader sizes such a cell by its last
// row), and the print keeps every row's words on the one slide.
TEST_F(CSlideTableTest, FullHeightTableStaysOnThePowerPointSlide) {
    const std::string slide = Convert("pptx", "ppt/slides/slide1.xml");
    ASSERT_NE(slide.find("<a:tbl>"), std::string::npos);
    const double rows = Sum(slide, "<a:tr h=\"([0-9]+)\"", 12700);
    EXPECT_GT(rows, kSlideHeight - 1);
    EXPECT_LE(rows, kSlideHeight);
    EXPECT_NE(slide.find("anchor=\"b\""), std::string::npos) << "no cell stands on its foot";

    const std::string printed = Print("pptx", "Impress MS PowerPoint 2007 XML");
    ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the package";
    EXPECT_EQ(PageCount(printed), 1);
    std::vector<std::string> words, sourceWords;
    EXPECT_LE(LowestWord(printed, words), kSlideHeight) << "a row ran off the slide";
    LowestWord(Source(), sourceWords);
    std::sort(words.begin(), words.end());
    std::sort(sourceWords.begin(), sourceWords.end());
    EXPECT_EQ(words, sourceWords);
}

// Keynote's table is as tall as the slide, never taller.
TEST_F(CSlideTableTest, FullHeightTableEndsWithTheKeynoteSlide) {
    const std::string index = Convert("key", "index.apxl");
    ASSERT_NE(index.find("<sf:tabular-model"), std::string::npos);
    const double rows = Sum(index, "<sf:grid-row sf:height=\"([0-9.]+)\"", 1);
    EXPECT_GT(rows, kSlideHeight - 1);
    EXPECT_LE(rows, kSlideHeight + 0.01);
}

// In Word the table leaves room for the page's first paragraph and its own
// bottom border: the page prints as one, its last row on it.
TEST_F(CSlideTableTest, FullHeightTablePrintsAsOneWordPage) {
    const std::string xml = Convert("docx", "word/document.xml");
    const double rows = Sum(xml, "<w:trHeight  w:val=\"([0-9]+)\"", 20);
    EXPECT_GT(rows, kSlideHeight - 5);
    EXPECT_LE(rows, kSlideHeight - 1);
    const std::string printed = Print("docx", "MS Word 2007 XML");
    ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the package";
    EXPECT_EQ(PageCount(printed), 1);
}

// A deck page whose body reaches below the middle and whose footer stands
// at its foot prints as one page: no word of the body is set off its line
// (a lowered quote mark opening a word), so the flow keeps the PDF's height
// and the footer stays on the page with the body.
TEST_F(CSlideTableTest, DeckPageKeepsItsFooterOnItsPage) {
    const std::string xml = Convert("docx", "word/document.xml", "deckfooter");
    ASSERT_NE(xml.find("Spotlight"), std::string::npos);
    EXPECT_EQ(xml.find("<w:position"), std::string::npos) << "a word was set off its line";
    const std::string printed = Print("docx", "MS Word 2007 XML", "deckfooter");
    ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the package";
    EXPECT_EQ(PageCount(printed), 1);
    std::vector<std::string> words;
    LowestWord(printed, words);
    EXPECT_NE(std::find(words.begin(), words.end(), "Fiedler"), words.end()) << "the footer left the page";
}

// A form whose ruled table ends at the page's foot, and a page whose footer
// stands in its last point below blank room, print as their two pages, in
// Word and in RTF: the paragraph after the table that carries its section,
// the paragraph above a table that starts a section, and the page's first
// paragraph above the blank room, push nothing past the foot.
TEST_F(CSlideTableTest, ContentAtThePageFootStaysOnItsWordPage) {
    const std::string xml = Convert("docx", "word/document.xml", "pagefoot");
    ASSERT_NE(xml.find("<w:tbl>"), std::string::npos);
    ASSERT_NE(xml.find("Powered"), std::string::npos);
    ConvertFile("rtf", "pagefoot");
    const struct {
        const char* type;
        const char* filter;
    } formats[] = {{"docx", "MS Word 2007 XML"}, {"rtf", "Rich Text Format"}};
    for (const auto& format : formats) {
        const std::string printed = Print(format.type, format.filter, "pagefoot");
        ASSERT_FALSE(printed.empty()) << "LibreOffice could not load the " << format.type;
        EXPECT_EQ(PageCount(printed), 2) << format.type;
        std::vector<std::string> first, second;
        LowestWord(printed, first, 1);
        LowestWord(printed, second, 2);
        EXPECT_NE(std::find(first.begin(), first.end(), "16.6.2006"), first.end())
            << format.type << ": the table's last row left its page";
        EXPECT_NE(std::find(second.begin(), second.end(), "Powered"), second.end())
            << format.type << ": the footer left its page";
    }
}
