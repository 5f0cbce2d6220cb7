// fonts.pdf converted to Word, RTF, PowerPoint, Pages and Keynote and printed
// by LibreOffice: every printout sets the words in the faces the files name,
// as pdffonts lists them (LibreOffice's metric-compatible faces for Arial,
// Times New Roman and Courier New, OpenSymbol for Symbol), and no word falls
// back to LibreOffice's default face for an unknown font name.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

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
        "OpenSymbol"};
    for (const char* type : kTypes) {
        const std::string printout = dir + "/out/fonts-" + type + ".pdf";
        ASSERT_TRUE(testsupport::Exists(printout)) << type;
        EXPECT_EQ(FacesOf(printout), expected) << type;
        const std::string text = testsupport::Collapse(testsupport::PdfText(printout));
        for (const char* words : {"S02 Helvetica Bold sample", "S08 Times BoldItalic sample",
                                  "S12 Courier BoldOblique sample", "S15 Embedded subset words",
                                  "S16 Unknown sans words", "S17 Unknown serif words"})
            EXPECT_NE(text.find(words), std::string::npos) << type << ": " << words << "\n" << text;
    }
    Shell("rm -rf " + Quote(dir));
}
