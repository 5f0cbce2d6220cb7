// Real-world text faults, each on a small fixture: the PDF goes through the
// command-line converter to .docx, LibreOffice prints the package to PDF, and
// pdftotext reads the words back. Bullets must stay U+2022, gaps made only by
// glyph moves must stay word gaps, a fixed-pitch font the font table lacks
// must come out in Courier New without letter-spacing, a listing's lines must
// stay lines with their blanks, and CJK lines must keep their width.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;
using testsupport::Words;

namespace {

const std::string kFixtures = FOLVANE_TEXT_FIXTURES;
// Each test converts its own fixture and prints it in LibreOffice once, in a
// folder of its own (the tests run as separate processes, in parallel).
class CTextRoadOfficeTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (!s_folder.empty()) deletePathDir(Utf8ToWide(s_folder));
        s_folder.clear();
    }

    static void Prepare(const std::string& name) {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/text-road-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        s_folder = pattern;
        int status = 0;
        s_log = testsupport::Run(Quote(FOLVANE_CONVERT_TOOL) + " --type docx --out " + Quote(s_folder) + " " +
                                     Quote(Source(name)),
                                 status);
        ASSERT_EQ(status, 0) << s_log;
        ASSERT_TRUE(testsupport::Exists(Package(name))) << s_log;
        testsupport::ConvertInOffice({Package(name)}, "MS Word 2007 XML", "pdf", s_folder, s_folder);
    }

    static std::string Source(const std::string& name) { return kFixtures + "/" + name + ".pdf"; }
    static std::string Package(const std::string& name) { return s_folder + "/" + name + ".docx"; }
    static std::string Printout(const std::string& name) { return s_folder + "/" + name + ".pdf"; }

    // word/document.xml of a converted fixture; fails the test when missing.
    static std::string DocumentXml(const std::string& name) {
        std::string xml;
        Shell("unzip -p " + Quote(Package(name)) + " word/document.xml 2>/dev/null", &xml);
        EXPECT_FALSE(xml.empty()) << name << ": no package";
        return xml;
    }

    // The words of the printout; fails the test when LibreOffice made none.
    static std::vector<std::string> PrintedWords(const std::string& name) {
        EXPECT_TRUE(testsupport::Exists(Printout(name))) << name << ": LibreOffice printed nothing";
        return Words(testsupport::PdfText(Printout(name)));
    }

    static std::string s_folder;
    static std::string s_log;
};

std::string CTextRoadOfficeTest::s_folder;
std::string CTextRoadOfficeTest::s_log;

// The text of the document's runs: tabs and breaks as blanks, paragraphs on
// lines of their own, character references decoded as the writer uses them.
std::string DocumentText(const std::string& xml) {
    static const std::regex piece("<w:t(?: [^>]*)?>([^<]*)</w:t>|<w:tab/>|<w:br/>|</w:p>");
    std::string text;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), piece); it != std::sregex_iterator(); ++it) {
        const std::string whole = (*it)[0];
        if (whole == "</w:p>")
            text += '\n';
        else if (whole[1] == 'w' && whole.compare(0, 4, "<w:t") == 0 && whole.compare(0, 6, "<w:tab") != 0)
            text += (*it)[1];
        else
            text += ' ';
    }
    for (const auto& entity : {std::make_pair(std::string("&lt;"), std::string("<")),
                               std::make_pair(std::string("&gt;"), std::string(">")),
                               std::make_pair(std::string("&amp;"), std::string("&"))}) {
        for (size_t at = text.find(entity.first); at != std::string::npos; at = text.find(entity.first, at + 1))
            text.replace(at, entity.first.size(), entity.second);
    }
    return text;
}

std::string WithoutBlanks(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += word;
    return joined;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace

TEST_F(CTextRoadOfficeTest, BulletsStayBullets) {
    ASSERT_NO_FATAL_FAILURE(Prepare("bullets"));
    const std::string bullet = "\xE2\x80\xA2", middleDot = "\xC2\xB7";
    const std::string xml = DocumentXml("bullets");
    EXPECT_EQ(Count(xml, bullet), 3);
    EXPECT_EQ(Count(xml, middleDot), 0);
    EXPECT_EQ(Count(xml, "&#183;"), 0);
    const std::vector<std::string> source = Words(testsupport::PdfText(Source("bullets")));
    ASSERT_EQ(Count(WithoutBlanks(source), bullet), 3);
    EXPECT_EQ(PrintedWords("bullets"), source);
}

// No line of the fixture holds a space character: Latin, Cyrillic and Greek
// words are parted by glyph moves of 0.15 to 0.33 em, and kerned by up to
// 0.1 em inside words.
TEST_F(CTextRoadOfficeTest, PositionalGapsStayWordGaps) {
    ASSERT_NO_FATAL_FAILURE(Prepare("gaps"));
    const std::vector<std::string> source = Words(testsupport::PdfText(Source("gaps")));
    ASSERT_EQ(source.size(), 28u);
    EXPECT_EQ(Words(DocumentText(DocumentXml("gaps"))), source);
    EXPECT_EQ(PrintedWords("gaps"), source);
}

TEST_F(CTextRoadOfficeTest, FixedPitchListingComesOutInCourierNewWithoutLetterSpacing) {
    ASSERT_NO_FATAL_FAILURE(Prepare("fixed-pitch"));
    const std::string xml = DocumentXml("fixed-pitch");
    static const std::regex run("<w:r>([\\s\\S]*?)</w:r>");
    static const std::regex font("w:ascii=\"([^\"]*)\"");
    static const std::regex spacing("<w:spacing w:val=\"(-?[0-9]+)\"");
    int runs = 0, courier = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1];
        std::smatch m;
        if (!std::regex_search(body, m, font)) continue;
        ++runs;
        if (m[1] != "Courier New") continue;
        ++courier;
        // The PDF's glyphs are narrower than Courier New's: spacing may
        // only take away.
        if (std::regex_search(body, m, spacing)) EXPECT_LE(std::atoi(m[1].str().c_str()), 0) << body;
    }
    // Every run but the page number's ("2026", in a proportional face).
    EXPECT_EQ(courier, runs - 1);
    EXPECT_GT(courier, 0);
    const std::vector<std::string> source = Words(testsupport::PdfText(Source("fixed-pitch")));
    EXPECT_EQ(Words(DocumentText(xml)), source);
    // Courier New is wider than the PDF's face: LibreOffice may wrap a
    // listing line at an operator, so compare the characters, not the blanks.
    EXPECT_EQ(WithoutBlanks(PrintedWords("fixed-pitch")), WithoutBlanks(source));
}

// A listing of consecutive Courier lines under a paragraph of prose, as the
// fixture script writes them: each line is one paragraph of the package, its
// inner blanks kept and none justified; the text conversion keeps each line
// with its blanks and its indent as they are printed.
TEST_F(CTextRoadOfficeTest, ListingLinesKeepTheirBreaksAndBlanks) {
    const std::vector<std::string> listing = {
        "## Global options such as the border colour and the",
        "## number format can be set once for the whole workbook",
        "options(\"openxlsx.borderColour\" = \"#4F80BD\")",
        "wb <- createWorkbook()",
        "for (i in 1:3) {",
        "    addWorksheet(wb, paste(\"Sheet\", i))   # one per run",
        "}",
    };
    ASSERT_NO_FATAL_FAILURE(Prepare("listing"));
    const std::string xml = DocumentXml("listing");
    EXPECT_EQ(Count(xml, "w:val=\"both\""), 0);
    std::vector<std::string> paragraphs;
    const std::string text = DocumentText(xml);
    for (size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        paragraphs.push_back(text.substr(from, end - from));
    for (const std::string& line : listing) {
        const std::string shown = line.substr(line.find_first_not_of(' '));
        EXPECT_EQ(std::count(paragraphs.begin(), paragraphs.end(), shown), 1) << shown << "\n" << text;
    }
    int status = 0;
    const std::string log = testsupport::Run(
        Quote(FOLVANE_CONVERT_TOOL) + " --type txt --out " + Quote(s_folder) + " " + Quote(Source("listing")), status);
    ASSERT_EQ(status, 0) << log;
    std::string plain;
    Shell("cat " + Quote(s_folder + "/listing.txt"), &plain);
    std::vector<std::string> lines;
    for (size_t from = 0, end; from < plain.size(); from = end + 1) {
        end = plain.find('\n', from);
        if (end == std::string::npos) end = plain.size();
        std::string line = plain.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    for (const std::string& line : listing)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n" << plain;
    // LibreOffice keeps the lines apart: the printout's words are the source's.
    EXPECT_EQ(PrintedWords("listing"), Words(testsupport::PdfText(Source("listing"))));
}

// pdftotext reads CJK fonts only with poppler-data, which the tests do not
// need, so the source lines are the fixture
// script's; at 12 points and 1000 units a character each, a line is 12
// points a character wide.
TEST_F(CTextRoadOfficeTest, CjkLinesKeepTheirWordsAndWidth) {
    ASSERT_NO_FATAL_FAILURE(Prepare("cjk"));
    const std::string lines[] = {
        "\xE6\x96\x87\xE5\xAD\x97\xE8\xAF\x86\xE5\x88\xAB\xE6\x98\xAF\xE6\x8A\x8A\xE5\x9B\xBE\xE5\x83\x8F\xE4\xB8\xAD"
        "\xE7\x9A\x84\xE6\x96\x87\xE5\xAD\x97\xE8\xBD\xAC\xE6\x8D\xA2\xE6\x88\x90\xE8\xAE\xA1\xE7\xAE\x97\xE6\x9C\xBA"
        "\xE5\x8F\xAF\xE4\xBB\xA5\xE7\xBC\x96\xE8\xBE\x91\xE7\x9A\x84\xE6\x96\x87\xE6\x9C\xAC\xE3\x80\x82",
        "\xE8\xBD\xAC\xE6\x8D\xA2\xE4\xBB\xA5\xE5\x90\x8E\xE7\x9A\x84\xE6\x96\x87\xE6\xA1\xA3\xE4\xBF\x9D\xE7\x95\x99"
        "\xE5\x8E\x9F\xE6\x9D\xA5\xE7\x9A\x84\xE6\xAE\xB5\xE8\x90\xBD\xE5\x92\x8C\xE8\xA1\xA8\xE6\xA0\xBC\xE3\x80\x82",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x82\x92\xE3\x81\x9D\xE3\x81\xAE"
        "\xE3\x81\xBE\xE3\x81\xBE\xE8\xAA\xAD\xE3\x82\x81\xE3\x82\x8B\xE3\x82\x88\xE3\x81\x86\xE3\x81\xAB\xE5\xA4\x89"
        "\xE6\x8F\x9B\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82",
        "\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA\xE3\x81\xA8\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A"
        "\xE3\x81\xA8\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8C\xE3\x81\xBE\xE3\x81\x96\xE3\x81\xA3\xE3\x81\xA6\xE3\x81\x84"
        "\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82",
    };
    std::string bbox;
    ASSERT_TRUE(testsupport::Exists(Printout("cjk")));
    ASSERT_EQ(Shell("pdftotext -q -bbox " + Quote(Printout("cjk")) + " -", &bbox), 0);
    static const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    std::vector<std::string> printed;
    for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator(); ++it) {
        printed.push_back((*it)[3]);
        const double width = std::atof((*it)[2].str().c_str()) - std::atof((*it)[1].str().c_str());
        const double characters = static_cast<double>(Utf8ToWide((*it)[3]).size());
        EXPECT_NEAR(width, 12 * characters, 0.05 * 12 * characters) << (*it)[3];
    }
    EXPECT_EQ(printed, std::vector<std::string>(std::begin(lines), std::end(lines)));
}
