// fonts.pdf converted to Word, RTF, PowerPoint, Pages and Keynote and printed
// by LibreOffice: every printout sets the words in the faces the files name,
// as pdffonts lists them (LibreOffice's metric-compatible faces for Arial,
// Times New Roman and Courier New, OpenSymbol for Symbol, and for the
// pictures ZapfDingbats' codes stand for the face LibreOffice finds them in,
// DejaVu Sans), and no word of letters falls back to LibreOffice's default
// face for an unknown font name.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kFixtures = FOLVANE_FONT_FIXTURES;
const char* const kTypes[] = {"docx", "rtf", "pptx", "pages", "key"};

// The face names pdffonts lists, without subset prefixes.
std::set<std::string> FacesOf(const std::string& pdf) {
    std::string listing;
    Shell("pdffonts " + Quote(pdf) + " 2>/dev/null", &listing);
    std::set<std::string> faces;
    std::istringstream lines(listing);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n < 2 || line.empty()) continue;
        std::string name = line.substr(0, line.find(' '));
        if (name.size() > 7 && name[6] == '+') name = name.substr(7);
        faces.insert(name);
    }
    return faces;
}

}  // namespace

TEST(CFontsOfficeTest, PrintoutsUseTheMatchedFaces) {
    char pattern[] = "/tmp/folvane-fonts-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    for (const char* type : kTypes) {
        const std::string folder = dir + "/" + type;
        ASSERT_EQ(Shell("mkdir " + Quote(folder) + " && " + Quote(kTool) + " --type " + type + " --out " +
                        Quote(folder) + " " + Quote(kFixtures + "/fonts.pdf") + " >/dev/null 2>&1"),
                  0)
            << type;
        // One name per document, so the printouts do not overwrite each other.
        const std::string document = dir + "/fonts-" + type + "." + type;
        ASSERT_EQ(Shell("mv " + Quote(folder + "/fonts." + type) + " " + Quote(document)), 0) << type;
    }
    // Each document through the test run's LibreOffice with its own filter
    // forced: a file that did not load leaves no printout, and one loaded
    // through the wrong filter cannot show the words and faces checked below.
    const std::map<std::string, std::string> filters = {{"docx", "MS Word 2007 XML"},
                                                        {"rtf", "Rich Text Format"},
                                                        {"pptx", "Impress MS PowerPoint 2007 XML"},
                                                        {"pages", "Apple Pages"},
                                                        {"key", "Apple Keynote"}};
    for (const char* type : kTypes)
        testsupport::ConvertInOffice({dir + "/fonts-" + type + "." + type}, filters.at(type), "pdf", dir, dir + "/out");

    const std::set<std::string> expected = {
        "LiberationSans",  "LiberationSans-Bold",  "LiberationSans-Italic",  "LiberationSans-BoldItalic",
        "LiberationSerif", "LiberationSerif-Bold", "LiberationSerif-Italic", "LiberationSerif-BoldItalic",
        "LiberationMono",  "LiberationMono-Bold",  "LiberationMono-Italic",  "LiberationMono-BoldItalic",
        "OpenSymbol",      "DejaVuSans"};
    for (const char* type : kTypes) {
        const std::string printout = dir + "/out/fonts-" + type + ".pdf";
        ASSERT_TRUE(testsupport::Exists(printout)) << type;
        EXPECT_EQ(FacesOf(printout), expected) << type;
        const std::string text = testsupport::Collapse(testsupport::PdfText(printout));
        for (const char* words : {"S02 Helvetica Bold sample", "S08 Times BoldItalic sample",
                                  "S12 Courier BoldOblique sample", "S15 Embedded subset words",
                                  "S16 Unknown sans words", "S17 Unknown serif words",
                                  // ZapfDingbats' 4 8 H: a check mark, a ballot X and a star
                                  // (which pdftotext reads without the narrow spaces between).
                                  "\u2714", "\u2718", "\u2605"})
            EXPECT_NE(text.find(words), std::string::npos) << type << ": " << words << "\n" << text;
    }
    Shell("rm -rf " + Quote(dir));
}

namespace {

// The face of the first character of each printed line that starts with
// a tag word (N1 ...), as mutool reads the printout.
std::map<std::string, std::string> FaceOfTaggedLines(const std::string& pdf) {
    std::string xml;
    Shell("mutool draw -q -F stext -o - " + Quote(pdf) + " 2>/dev/null", &xml);
    std::map<std::string, std::string> faces;
    size_t at = 0;
    while ((at = xml.find("<line ", at)) != std::string::npos) {
        const size_t end = xml.find("</line>", at);
        if (end == std::string::npos) break;
        const std::string line = xml.substr(at, end - at);
        at = end;
        std::string text, face;
        for (size_t p = 0; (p = line.find(" c=\"", p)) != std::string::npos && text.size() < 2; p += 4)
            text += line[p + 4];
        const size_t font = line.find("<font name=\"");
        if (font == std::string::npos) continue;
        face = line.substr(font + 12, line.find('"', font + 12) - font - 12);
        if (text.size() == 2 && text[0] == 'N' && !faces.count(text)) faces[text] = face;
    }
    return faces;
}

}  // namespace

// nearest.pdf as Word, printed by LibreOffice: the unknown fonts print in
// the substitutes their widths chose, and every line of the PDF prints whole
// on one line, no word spread into letters.
TEST(CFontsOfficeTest, UnknownFontsPrintInTheSubstituteOfNearestWidths) {
    char pattern[] = "/tmp/folvane-nearest-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(Shell(Quote(kTool) + " --type docx --out " + Quote(dir) + " " + Quote(kFixtures + "/nearest.pdf") +
                    " >/dev/null 2>&1"),
              0);
    testsupport::ConvertInOffice({dir + "/nearest.docx"}, "MS Word 2007 XML", "pdf", dir, dir + "/out");
    const std::string printout = dir + "/out/nearest.pdf";
    ASSERT_TRUE(testsupport::Exists(printout));

    const std::map<std::string, std::string> expected = {{"N1", "LiberationSerif"},
                                                         {"N2", "LiberationSans"},
                                                         {"N3", "LiberationSerif"},
                                                         {"N4", "LiberationSans"},
                                                         {"N5", "LiberationSerif-Italic"}};
    EXPECT_EQ(FaceOfTaggedLines(printout), expected);

    // Every word prints whole, in the PDF's order, whatever face it took.
    const std::string printedText = testsupport::PdfText(printout, 1, 0, true);
    EXPECT_EQ(testsupport::Words(testsupport::PdfText(kFixtures + "/nearest.pdf")), testsupport::Words(printedText))
        << printedText;
    // Where the widths decided, the substitute sets the line in the PDF's
    // length: it stays one line. (N4's widths lie halfway to the wider
    // Arial its flags give, so its line may wrap.)
    std::set<std::string> printed;
    std::istringstream lines(printedText);
    for (std::string line; std::getline(lines, line);) printed.insert(testsupport::Collapse(line));
    for (const char* tag : {"N1", "N2", "N3"}) {
        const std::string line =
            std::string(tag) + " The quick brown fox jumps over the lazy dog while five wizards judge";
        EXPECT_EQ(printed.count(line), 1u) << line << "\n" << printedText;
    }
    EXPECT_EQ(printed.count("boxing matches, and a sphinx of black quartz hears my solemn vow."), 1u) << printedText;
    Shell("rm -rf " + Quote(dir));
}

namespace {

// Each word of a PDF with its width in points, as pdftotext -bbox reads it.
std::vector<std::pair<std::string, double>> WordWidths(const std::string& pdf) {
    std::string xml;
    Shell("pdftotext -bbox " + Quote(pdf) + " - 2>/dev/null", &xml);
    std::vector<std::pair<std::string, double>> words;
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[3], std::stod((*it)[2]) - std::stod((*it)[1])});
    return words;
}

}  // namespace

// widthscale.pdf as Word, printed by LibreOffice: every word prints, in the
// PDF's order, and the Times row the PDF squeezed to 30 % prints at no less
// than half its width (past 1.5 times the PDF's; the PDF's own 30 % would
// leave its words standing in each other's way).
TEST(CFontsOfficeTest, SqueezedRowPrintsAtHalfItsWidth) {
    char pattern[] = "/tmp/folvane-widthscale-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(Shell(Quote(kTool) + " --type docx --out " + Quote(dir) + " " + Quote(kFixtures + "/widthscale.pdf") +
                    " >/dev/null 2>&1"),
              0);
    testsupport::ConvertInOffice({dir + "/widthscale.docx"}, "MS Word 2007 XML", "pdf", dir, dir + "/out");
    const std::string printout = dir + "/out/widthscale.pdf";
    ASSERT_TRUE(testsupport::Exists(printout));
    EXPECT_EQ(testsupport::Words(testsupport::PdfText(kFixtures + "/widthscale.pdf")),
              testsupport::Words(testsupport::PdfText(printout)));
    std::map<std::string, double> source, printed;
    for (const auto& w : WordWidths(kFixtures + "/widthscale.pdf")) source.insert(w);
    for (const auto& w : WordWidths(printout)) printed.insert(w);
    for (const char* word : {"Quarterly", "totals", "northern", "region", "stores"}) {
        ASSERT_TRUE(source.count(word) && printed.count(word)) << word;
        EXPECT_GE(printed[word], 1.5 * source[word]) << word;
    }
    Shell("rm -rf " + Quote(dir));
}

// faces.pdf as Word, printed by LibreOffice: the Wingdings and ZapfDingbats
// lines print their check marks and pointing hands (no box, nothing lost);
// the placeholder-named serif, the program-bold sans and the Symbolic mono
// face print in Liberation Serif, Liberation Sans Bold and Liberation Mono;
// the small capitals print as capitals, their words whole.
TEST(CFontsOfficeTest, SymbolsClassesAndSmallCapsPrint) {
    char pattern[] = "/tmp/folvane-faces-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(Shell(Quote(kTool) + " --type docx --out " + Quote(dir) + " " + Quote(kFixtures + "/faces.pdf") +
                    " >/dev/null 2>&1"),
              0);
    testsupport::ConvertInOffice({dir + "/faces.docx"}, "MS Word 2007 XML", "pdf", dir, dir + "/out");
    const std::string printout = dir + "/out/faces.pdf";
    ASSERT_TRUE(testsupport::Exists(printout));
    std::set<std::string> printed;
    std::istringstream lines(testsupport::PdfText(printout, 1, 0, true));
    for (std::string line; std::getline(lines, line);) printed.insert(testsupport::Collapse(line));
    for (const char* line : {"K1 done \u2713 \u261E", "K2 tick \u2713 \u261E", "K3 Quillon serif words",
                             "K4 Quillon bold words", "K5 code listing", "K6 IMPRENTA REAL",
                             "K7 INFO ABOUT THE PLACE"})
        EXPECT_EQ(printed.count(line), 1u) << line;
    std::string xml;
    Shell("mutool draw -q -F stext -o - " + Quote(printout) + " 2>/dev/null", &xml);
    // The face of each tagged line's first letter.
    std::map<std::string, std::string> faces;
    const std::regex tagged("<font name=\"([^\"]+)\"[^>]*>\\s*<char [^>]*c=\"K\"[^>]*>\\s*<char [^>]*c=\"([0-9])\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tagged); it != std::sregex_iterator(); ++it)
        faces["K" + (*it)[2].str()] = (*it)[1];
    EXPECT_EQ(faces["K3"], "LiberationSerif");
    EXPECT_EQ(faces["K4"], "LiberationSans-Bold");
    EXPECT_EQ(faces["K5"], "LiberationMono");
    Shell("rm -rf " + Quote(dir));
}

namespace {

// The bottom (yMax) of each word of a PDF as pdftotext -bbox reads it: the
// word's descent below its baseline, the same for every word of one face
// and size.
std::map<std::string, double> WordBottoms(const std::string& pdf) {
    std::string xml;
    Shell("pdftotext -bbox " + Quote(pdf) + " - 2>/dev/null", &xml);
    std::map<std::string, double> bottoms;
    const std::regex word("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
        bottoms.emplace((*it)[2], std::stod((*it)[1]));
    return bottoms;
}

}  // namespace

// strokes.pdf and leading.pdf as Word, printed by LibreOffice: text filled
// and then stroked at one place prints once, in the bold face, and three
// glyphs stacked at one spot print as one hyphen; 50-point lines set 33
// points apart print that far apart, where a multiple of the stand-in's line
// height spread them.
TEST(CFontsOfficeTest, TextPaintedTwicePrintsOnceAndTightLinesTheirDistanceApart) {
    char pattern[] = "/tmp/folvane-strokes-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(Shell(Quote(kTool) + " --type docx --out " + Quote(dir) + " " + Quote(kFixtures + "/strokes.pdf") + " " +
                    Quote(kFixtures + "/leading.pdf") + " >/dev/null 2>&1"),
              0);
    testsupport::ConvertInOffice({dir + "/strokes.docx", dir + "/leading.docx"}, "MS Word 2007 XML", "pdf", dir,
                                 dir + "/out");
    const std::string strokes = dir + "/out/strokes.pdf", leading = dir + "/out/leading.pdf";
    ASSERT_TRUE(testsupport::Exists(strokes));
    ASSERT_TRUE(testsupport::Exists(leading));

    const std::string text = testsupport::Collapse(testsupport::PdfText(strokes));
    EXPECT_EQ(text.find("K1 Labels drawn twice K2 Filled then stroked K3 royalty-free K4 Stroked in blue K5 Filled "
                        "green outlined blue K6 Plain words after K7 caf"),
              0u)
        << text;
    EXPECT_EQ(FacesOf(strokes), (std::set<std::string>{"LiberationSans", "LiberationSans-Bold"}));

    const std::map<std::string, double> source = WordBottoms(kFixtures + "/leading.pdf");
    const std::map<std::string, double> printed = WordBottoms(leading);
    for (const char* word : {"Das", "Eszett", "tight"})
        ASSERT_TRUE(source.count(word) && printed.count(word)) << word;
    // The paragraph of the lines after the first keeps the PDF's distance;
    // the first line, a paragraph of its own, stands no closer and at most
    // a sixth further.
    const double pitch = source.at("tight") - source.at("Eszett");
    EXPECT_NEAR(source.at("Eszett") - source.at("Das"), pitch, 0.5);
    EXPECT_NEAR(printed.at("tight") - printed.at("Eszett"), pitch, 1.0);
    EXPECT_GE(printed.at("Eszett") - printed.at("Das"), pitch - 1.0);
    EXPECT_LE(printed.at("Eszett") - printed.at("Das"), pitch * 7 / 6);
    Shell("rm -rf " + Quote(dir));
}
