// The fixtures of tests/fixtures/fonts through the command-line converter to
// Word, RTF, PowerPoint, Pages and Keynote, and with kept formats to Excel
// (both methods) and Numbers: every word's font, weight, slant, colour and
// link as each file gives them (read back by word_runs.py).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kFixtures = FOLVANE_FONT_FIXTURES;
const char* const kTypes[] = {"docx", "rtf", "pptx", "pages", "key"};
// Spreadsheets keep fonts and colours with --retain-format: (folder, type,
// options).
const char* const kSheets[][3] = {{"cells", "xlsx", "--detect-method 1 --retain-format"},
                                  {"grid", "xlsx", "--retain-format"},
                                  {"sheets", "numbers", "--retain-format"}};

struct WordFormat {
    std::string font;
    bool bold = false;
    bool italic = false;
    std::string colour;
    std::string link;
};

// The words of a document with their formatting, in reading order.
std::vector<std::pair<std::string, WordFormat>> RunsOf(const std::string& document) {
    std::string listing;
    Shell("python3 " + Quote(kRoot + "/tests/Fonts/word_runs.py") + " " + Quote(document), &listing);
    std::vector<std::pair<std::string, WordFormat>> runs;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t')) fields.push_back(field);
        if (fields.size() != 6) continue;
        runs.push_back({fields[0], WordFormat{fields[1], fields[2] == "1", fields[3] == "1", fields[4], fields[5]}});
    }
    return runs;
}

// The formatting of the first word with this text; empty font when none.
WordFormat RunOf(const std::vector<std::pair<std::string, WordFormat>>& runs, const std::string& word) {
    for (const auto& run : runs)
        if (run.first == word) return run.second;
    return WordFormat();
}

// A DeviceCMYK fill of magenta and yellow ink as readers show it: the
// print red of the standard CMYK profile (1 - C - K made it ff0000).
const char* const kCyanlessRgb = "ed1c24";

class CFontsEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-fonts-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const char* type : kTypes) {
            // All the fixtures in one run per output type.
            ASSERT_EQ(Shell(Quote(kTool) + " --type " + type + " --out " + Quote(s_dir) + " " +
                            Quote(kFixtures + "/fonts.pdf") + " " + Quote(kFixtures + "/colours.pdf") + " " +
                            Quote(kFixtures + "/links.pdf") + " " + Quote(kFixtures + "/nearest.pdf") + " " +
                            Quote(kFixtures + "/styles.pdf") + " " + Quote(kFixtures + "/faces.pdf") + " " +
                            Quote(kFixtures + "/strokes.pdf") + " " + Quote(kFixtures + "/leading.pdf") +
                            " >/dev/null 2>&1"),
                      0)
                << type;
        }
        for (const auto& sheet : kSheets) {
            const std::string out = s_dir + "/" + sheet[0];
            ASSERT_EQ(Shell("mkdir " + Quote(out) + " && " + Quote(kTool) + " --type " + sheet[1] + " " + sheet[2] +
                            " --out " + Quote(out) + " " + Quote(kFixtures + "/fonts.pdf") + " " +
                            Quote(kFixtures + "/colours.pdf") + " >/dev/null 2>&1"),
                      0)
                << sheet[0];
        }
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }
    static std::string Document(const std::string& name, const std::string& type) {
        return s_dir + "/" + name + "." + type;
    }
    static std::string s_dir;
};

std::string CFontsEndToEndTest::s_dir;

const struct FontCase {
    const char* word;
    const char* font;
    bool bold, italic;
} kFontCases[] = {
    {"S01", "Arial", false, false},           {"S02", "Arial", true, false},
    {"S03", "Arial", false, true},            {"S04", "Arial", true, true},
    {"S05", "Times New Roman", false, false}, {"S06", "Times New Roman", true, false},
    {"S07", "Times New Roman", false, true},  {"S08", "Times New Roman", true, true},
    {"S09", "Courier New", false, false},     {"S10", "Courier New", true, false},
    {"S11", "Courier New", false, true},      {"S12", "Courier New", true, true},
    // Symbol reads as the Greek letters its codes stand for.
    {"\u03b1\u03b2\u03b3\u03b4", "Symbol", false, false},
    // ZapfDingbats reads as the pictures its codes stand for ("4 8 H": a
    // heavy check mark, a heavy ballot X and a star), set in a face that
    // has them.
    {"\u2714", "Segoe UI Symbol", false, false},
    // The embedded Liberation Sans subset, and the unknown fonts told
    // apart by their descriptors' Serif flags.
    {"S15", "Arial", false, false},           {"S16", "Arial", false, false},
    {"S17", "Times New Roman", false, false},
};

// Each case's word in the document has the case's family, weight and slant.
template <size_t N>
void ExpectFaces(const std::string& document, const FontCase (&cases)[N], const std::string& what) {
    const auto runs = RunsOf(document);
    for (const auto& c : cases) {
        const WordFormat run = RunOf(runs, c.word);
        EXPECT_EQ(run.font, c.font) << what << " " << c.word;
        EXPECT_EQ(run.bold, c.bold) << what << " " << c.word;
        EXPECT_EQ(run.italic, c.italic) << what << " " << c.word;
    }
}

TEST_F(CFontsEndToEndTest, StandardFontsAndClonesKeepFamilyWeightAndSlant) {
    for (const char* type : kTypes) ExpectFaces(Document("fonts", type), kFontCases, type);
}

// Fonts no name rule knows take the substitute whose widths are nearest
// their own, whatever their flags say; where the widths are about as near to
// two, the flags decide, and a family's few italic words follow its roman.
TEST_F(CFontsEndToEndTest, UnknownFontsTakeTheSubstituteOfNearestWidths) {
    const FontCase cases[] = {{"N1", "Times New Roman", false, false},
                              {"N2", "Arial", false, false},
                              {"N3", "Times New Roman", false, false},
                              {"N4", "Arial", false, false},
                              {"N5", "Times New Roman", false, true}};
    for (const char* type : kTypes) ExpectFaces(Document("nearest", type), cases, type);
}

// The paragraphs (w:p, a:p) of a package part holding word, as their XML.
std::vector<std::string> ParagraphsWith(const std::string& xml, const std::string& tag, const std::string& word) {
    std::vector<std::string> found;
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t end = xml.find(close, at);
        if (end == std::string::npos) break;
        const std::string paragraph = xml.substr(at, end - at);
        if (paragraph.find(word) != std::string::npos) found.push_back(paragraph);
    }
    return found;
}

// A weight the font's name states decides over the stem width a subset
// measured (and a subset tag that spells BD); ForceBold makes bold where the
// name says nothing or says Demi; a plain Helvetica flagged italic stays
// upright; a word set in a sheared matrix is italic in its line.
TEST_F(CFontsEndToEndTest, NamedWeightsForceBoldAndShearedWordsKeepTheirFace) {
    const FontCase cases[] = {
        {"T1", "Times New Roman", false, false},   {"stems", "Times New Roman", false, false},
        {"T2", "Times New Roman", true, false},    {"Demi", "Times New Roman", true, false},
        {"T3", "Times New Roman", true, false},    {"Nameless", "Times New Roman", true, false},
        {"T4", "Arial", false, false},             {"flagged", "Arial", false, false},
        {"time", "Arial", false, false},           {"compression", "Arial", false, true},
        {"factor", "Arial", false, false},
    };
    for (const char* type : kTypes) ExpectFaces(Document("styles", type), cases, type);

    // The sheared word stands in its own line's paragraph, not in a turned
    // text box of its own.
    std::string xml;
    Shell("unzip -p " + Quote(Document("styles", "docx")) + " word/document.xml", &xml);
    EXPECT_EQ(xml.find("rotation"), std::string::npos);
    EXPECT_EQ(xml.find("w:txbxContent"), std::string::npos);
    const auto paragraphs = ParagraphsWith(xml, "w:p", ">compression<");
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_NE(paragraphs[0].find(">time<"), std::string::npos);
    EXPECT_NE(paragraphs[0].find(">factor<"), std::string::npos);
    Shell("unzip -p " + Quote(Document("styles", "pptx")) + " ppt/slides/slide1.xml", &xml);
    EXPECT_EQ(xml.find(" rot="), std::string::npos);
    const auto slideParagraphs = ParagraphsWith(xml, "a:p", ">compression<");
    ASSERT_EQ(slideParagraphs.size(), 1u);
    EXPECT_NE(slideParagraphs[0].find(">factor<"), std::string::npos);
}

// The text of a package's parts (XML and, for RTF, the file itself).
std::string PackageText(const std::string& document, const std::string& type) {
    std::string text;
    if (type == "rtf")
        text = testsupport::ReadAll(document);
    else
        Shell("unzip -p " + Quote(document), &text);
    return text;
}

// faces.pdf: symbol fonts' codes arrive as the characters they stand for,
// never as private-use codes in a face that lacks them; a placeholder name
// gives way to the class its program states; a monospaced face flagged
// Symbolic stays monospaced; glyphs named .sc, and capitals set smaller
// after a full-size one, are small capitals, their words whole.
TEST_F(CFontsEndToEndTest, SymbolsProgramClassesAndSmallCapsKeepTheirFace) {
    const FontCase cases[] = {
        {"K1", "Arial", false, false},           {"\u2713", "Segoe UI Symbol", false, false},
        {"\u261E", "Segoe UI Symbol", false, false}, {"tick", "Arial", false, false},
        {"K3", "Times New Roman", false, false},  {"Quillon", "Times New Roman", false, false},
        {"K4", "Arial", true, false},             {"bold", "Arial", true, false},
        {"K5", "Courier New", false, false},      {"listing", "Courier New", false, false},
        // Reduced capitals join their word's first capital.
        {"Info", "Arial", false, false},          {"Place", "Arial", false, false},
    };
    for (const char* type : kTypes) {
        ExpectFaces(Document("faces", type), cases, type);
        // Both lines hold a check mark and a pointing hand, one pair from
        // Wingdings and one from ZapfDingbats.
        int ticks = 0, hands = 0;
        for (const auto& run : RunsOf(Document("faces", type))) {
            ticks += run.first == "\u2713";
            hands += run.first == "\u261E";
        }
        EXPECT_EQ(ticks, 2) << type;
        EXPECT_EQ(hands, 2) << type;
        // No private-use character (U+E000..U+F8FF is EE 80 80 .. EF A3 BF
        // in UTF-8; RTF writes \u-4096 .. \u-1793) anywhere.
        const std::string text = PackageText(Document("faces", type), type);
        EXPECT_FALSE(std::regex_search(text, std::regex("\xEE[\x80-\xBF]|\xEF[\x80-\xA3]"))) << type;
        EXPECT_FALSE(std::regex_search(text, std::regex("\\\\u-(4[0-9]{3}|3[0-9]{3}|2[0-9]{3}|179[3-9]|18[0-9]{2}|19[0-9]{2})"))) << type;
    }
    // Small capitals in each format's own form, on the words whole.
    std::string xml;
    Shell("unzip -p " + Quote(Document("faces", "docx")) + " word/document.xml", &xml);
    const std::regex run("<w:r>((?:(?!</w:r>)[\\s\\S])*)</w:r>");
    int smallCaps = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1];
        const bool caps = body.find("<w:smallCaps />") != std::string::npos;
        bool small = false;
        for (const char* word : {">Imprenta<", ">Real<", ">Info<", ">About<", ">The<", ">Place<"})
            small = small || body.find(word) != std::string::npos;
        if (small) {
            EXPECT_TRUE(caps) << body;
            ++smallCaps;
        } else if (body.find(">K6<") != std::string::npos || body.find(">Quillon<") != std::string::npos) {
            EXPECT_FALSE(caps) << body;
        }
    }
    EXPECT_EQ(smallCaps, 6);
    EXPECT_TRUE(std::regex_search(testsupport::ReadAll(Document("faces", "rtf")),
                                  std::regex("\\\\scaps[^a-z0-9][^}]*Imprenta")));
    Shell("unzip -p " + Quote(Document("faces", "pptx")) + " ppt/slides/slide1.xml", &xml);
    EXPECT_TRUE(std::regex_search(xml, std::regex("cap=\"small\"[^>]*>[\\s\\S]*?<a:t>Imprenta</a:t>")));
    // Pages and Keynote: the character style of the word's span sets
    // capitalization 2 (small capitals); the plain K6 beside it does not.
    for (const char* type : {"pages", "key"}) {
        Shell("unzip -p " + Quote(Document("faces", type)) + " " + (std::string(type) == "key" ? "index.apxl" : "index.xml"),
              &xml);
        for (const auto& word : {std::make_pair("Imprenta", true), std::make_pair("K6", false)}) {
            std::smatch span;
            ASSERT_TRUE(std::regex_search(xml, span, std::regex(std::string("<sf:span sf:style=\"([^\"]+)\">\\s*") +
                                                               word.first + "\\s*</sf:span>")))
                << type << " " << word.first;
            const size_t start = xml.find("sfa:ID=\"" + span[1].str() + "\"");
            ASSERT_NE(start, std::string::npos) << type << " " << span[1];
            const std::string style = xml.substr(start, xml.find("</sf:characterstyle>", start) - start);
            EXPECT_EQ(style.find("<sf:capitalization><sf:number sfa:number=\"2\" sfa:type=\"i\"/></sf:capitalization>") !=
                          std::string::npos,
                      word.second)
                << type << " " << style;
        }
    }
}

// The Word font table names each family a font program named beside the
// stand-in the document sets it in, with the program's PANOSE numbers, kind
// and pitch; the stand-ins' own entries stay as they were.
TEST_F(CFontsEndToEndTest, FontTableNamesTheRealFamiliesBesideTheirStandIns) {
    std::string xml;
    Shell("unzip -p " + Quote(Document("faces", "docx")) + " word/fontTable.xml", &xml);
    const struct {
        const char* entry;
    } cases[] = {
        {"<w:font w:name=\"Quillon Serif\">\n\t\t<w:altName w:val=\"Times New Roman\"/>\n\t\t<w:panose1 "
         "w:val=\"02020603050405020304\"/>\n\t\t<w:charset w:val=\"00\"/>\n\t\t<w:family "
         "w:val=\"roman\"/>\n\t\t<w:pitch w:val=\"variable\"/>\n\t</w:font>"},
        {"<w:font w:name=\"Quillon Sans\">\n\t\t<w:altName w:val=\"Arial\"/>\n\t\t<w:panose1 "
         "w:val=\"020B0604020202020204\"/>\n\t\t<w:charset w:val=\"00\"/>\n\t\t<w:family "
         "w:val=\"swiss\"/>\n\t\t<w:pitch w:val=\"variable\"/>\n\t</w:font>"},
        // The Symbolic mono face's program is a Liberation Mono subset.
        {"<w:font w:name=\"Liberation Mono\">\n\t\t<w:altName w:val=\"Courier New\"/>\n\t\t<w:panose1 "
         "w:val=\"02070409020205020404\"/>\n\t\t<w:charset w:val=\"00\"/>\n\t\t<w:family "
         "w:val=\"modern\"/>\n\t\t<w:pitch w:val=\"fixed\"/>\n\t</w:font>"},
        {"<w:font w:name=\"Times New Roman\">\n\t\t<w:panose1 w:val=\"02020603050405020304\"/>"},
    };
    for (const auto& c : cases) EXPECT_NE(xml.find(c.entry), std::string::npos) << c.entry << "\n" << xml;
    // A document whose fonts all have rows keeps the fixed table.
    std::string fixed;
    Shell("unzip -p " + Quote(Document("fonts", "docx")) + " word/fontTable.xml", &fixed);
    EXPECT_EQ(fixed, testsupport::ReadAll(kRoot + "/Resource/DocxRes/word/fontTable.xml"));
}

TEST_F(CFontsEndToEndTest, ColoursArriveExactly) {
    const std::map<std::string, std::string> expected = {
        {"Red", "ff0000"}, {"Green", "00ff00"}, {"Blue", "0000ff"}, {"Grey", "808080"},
        {"Cyanless", kCyanlessRgb}};
    for (const char* type : kTypes) {
        const auto runs = RunsOf(Document("colours", type));
        for (const auto& c : expected) EXPECT_EQ(RunOf(runs, c.first).colour, c.second) << type << " " << c.first;
    }
    // The iWork writers give the fractions as the PDF has them.
    for (const char* type : {"pages", "key"}) {
        std::string xml;
        Shell("unzip -p " + Quote(Document("colours", type)) + " " + (std::string(type) == "key" ? "index.apxl" : "index.xml"),
              &xml);
        EXPECT_NE(xml.find("sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\""), std::string::npos) << type;
        EXPECT_NE(xml.find("sfa:r=\"0.5\" sfa:g=\"0.5\" sfa:b=\"0.5\""), std::string::npos) << type;
    }
}

// Spreadsheets as the other writers: the family with bold and italic, and
// colours rounded alike (0.5 g is 808080, not 7f7f7f).
TEST_F(CFontsEndToEndTest, SpreadsheetsKeepFamilyWeightSlantAndColour) {
    const std::map<std::string, std::string> colours = {
        {"Red", "ff0000"}, {"Green", "00ff00"}, {"Blue", "0000ff"}, {"Grey", "808080"},
        {"Cyanless", kCyanlessRgb}};
    for (const auto& sheet : kSheets) {
        const std::string folder = s_dir + "/" + sheet[0] + "/";
        const auto runs = RunsOf(folder + "fonts." + sheet[1]);
        for (const auto& c : kFontCases) {
            const WordFormat run = RunOf(runs, c.word);
            EXPECT_EQ(run.font, c.font) << sheet[0] << " " << c.word;
            EXPECT_EQ(run.bold, c.bold) << sheet[0] << " " << c.word;
            EXPECT_EQ(run.italic, c.italic) << sheet[0] << " " << c.word;
        }
        const auto coloured = RunsOf(folder + "colours." + sheet[1]);
        for (const auto& c : colours) EXPECT_EQ(RunOf(coloured, c.first).colour, c.second) << sheet[0] << " " << c.first;
    }
}

// widthscale.pdf as Word and RTF: no run is written narrower than half its
// width (the squeezed Times row at the floor, its blanks too), and the
// Lepcha words, measured in a face that has no Lepcha, carry no scale.
TEST_F(CFontsEndToEndTest, WidthScalesStopAtHalfAndSkipMissingGlyphs) {
    const std::string out = s_dir + "/widthscale";
    for (const char* type : {"docx", "rtf"})
        ASSERT_EQ(Shell("mkdir -p " + Quote(out) + " && " + Quote(kTool) + " --type " + type + " --out " + Quote(out) +
                        " " + Quote(kFixtures + "/widthscale.pdf") + " >/dev/null 2>&1"),
                  0)
            << type;
    // Lepcha U+1C00-U+1C3F in UTF-8 starts E1 B0.
    const std::string lepcha = "\xE1\xB0";
    std::string xml;
    Shell("unzip -p " + Quote(out + "/widthscale.docx") + " word/document.xml", &xml);
    const std::regex run("<w:r>([\\s\\S]*?)</w:r>"), scale("<w:w w:val=\"([0-9]+)\""),
        text("<w:t[^>]*>([^<]*)</w:t>");
    int lepchaRuns = 0, rowRuns = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1];
        std::smatch w, t;
        const bool scaled = std::regex_search(body, w, scale);
        std::regex_search(body, t, text);
        const std::string words = t.size() > 1 ? t[1].str() : std::string();
        if (scaled) EXPECT_GE(std::stoi(w[1]), 50) << words;
        if (words.find(lepcha) != std::string::npos) {
            ++lepchaRuns;
            EXPECT_FALSE(scaled) << body;
        }
        if (words == "Quarterly" || words == "northern") {
            ++rowRuns;
            EXPECT_TRUE(scaled && w[1] == "50") << body;
        }
    }
    EXPECT_EQ(lepchaRuns, 5);
    EXPECT_EQ(rowRuns, 2);

    // RTF: every \charscalex from the floor up; the run of each Lepcha word
    // (\u7168 ... \u7187) at 100.
    const std::string rtf = testsupport::ReadAll(out + "/widthscale.rtf");
    const std::regex rtfRun("\\\\charscalex([0-9]+)\\\\expnd-?[0-9]+\\\\expndtw-?[0-9]+ ?([^\\\\]*(\\\\u[0-9]+\\?)*)");
    int lepchaWords = 0;
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), rtfRun); it != std::sregex_iterator(); ++it) {
        const int value = std::stoi((*it)[1]);
        EXPECT_GE(value, 50) << (*it)[0];
        if ((*it)[2].str().find("\\u71") != std::string::npos) {
            ++lepchaWords;
            EXPECT_EQ(value, 100) << (*it)[0];
        }
    }
    EXPECT_EQ(lepchaWords, 5);
}

TEST_F(CFontsEndToEndTest, TightLinksKeepTheirWords) {
    // Page jumps: Word and RTF jump to the page's bookmark, PowerPoint to
    // the slide; the iWork writers write them as plain text.
    const std::map<std::string, std::string> jumps = {
        {"docx", "#PageMark2"}, {"pptx", "slide2.xml"}, {"rtf", "#PageMark2"}, {"pages", "-"}, {"key", "-"}};
    const std::map<std::string, std::string> mails = {{"docx", "mailto:team@example.org"},
                                                      {"pptx", "mailto:team@example.org"},
                                                      {"rtf", "mailto:team@example.org"},
                                                      {"pages", "mailto:team@example.org?subject=email%20subject"},
                                                      {"key", "mailto:team@example.org?subject=email%20subject"}};
    for (const char* type : kTypes) {
        const auto runs = RunsOf(Document("links", type));
        EXPECT_EQ(RunOf(runs, "example.org").link, "https://example.org/") << type;
        EXPECT_EQ(RunOf(runs, "write").link, mails.at(type)) << type;
        EXPECT_EQ(RunOf(runs, "overleaf").link, jumps.at(type)) << type;
        // Neither the words beside the links nor a word whose left 45 % a
        // link covers take anything.
        for (const char* plain : {"Visit", "today", "Please", "to", "Details", "here", "Halfway", "covered"})
            EXPECT_EQ(RunOf(runs, plain).link, "-") << type << " " << plain;
    }
}

// strokes.pdf: text filled and stroked at one place in one colour (in one
// text object, or a fill and then a stroke pass) is one text, bold, in every
// type; glyphs stacked at one spot are one character; stroked text in its
// stroke colour.
TEST_F(CFontsEndToEndTest, TextPaintedTwiceIsOneBoldText) {
    for (const char* type : kTypes) {
        const auto runs = RunsOf(Document("strokes", type));
        std::map<std::string, int> count;
        for (const auto& run : runs) ++count[run.first];
        for (const char* word : {"K1", "Labels", "drawn", "twice", "K2", "then"}) {
            EXPECT_EQ(count[word], 1) << type << " " << word;
            EXPECT_TRUE(RunOf(runs, word).bold) << type << " " << word;
        }
        // K2 and K5 both say Filled.
        EXPECT_EQ(count["Filled"], 2) << type;
        for (const char* word : {"K3", "royalty-free", "K4", "Stroked", "K5", "outlined", "K6", "Plain", "after"})
            EXPECT_FALSE(RunOf(runs, word).bold) << type << " " << word;
        EXPECT_EQ(count["royalty-free"], 1) << type;
        EXPECT_EQ(RunOf(runs, "twice").colour, "000000") << type;
        EXPECT_EQ(RunOf(runs, "then").colour, "990000") << type;
        EXPECT_EQ(RunOf(runs, "Stroked").colour, "0000ff") << type;
        EXPECT_EQ(RunOf(runs, "outlined").colour, "00ff00") << type;
        EXPECT_EQ(RunOf(runs, "Plain").colour, "000000") << type;
    }
}

namespace {

// The part of a package that holds its text.
std::string TextPart(const std::string& document, const std::string& type) {
    const std::map<std::string, std::string> parts = {{"docx", "word/document.xml"},
                                                      {"pptx", "ppt/slides/slide1.xml"},
                                                      {"pages", "index.xml"},
                                                      {"key", "index.apxl"}};
    std::string xml;
    if (type == "rtf")
        xml = testsupport::ReadAll(document);
    else
        Shell("unzip -p " + Quote(document) + " " + parts.at(type), &xml);
    return xml;
}

// The XML of the runs (tag) whose text is word.
std::vector<std::string> RunsWith(const std::string& xml, const std::string& tag, const std::string& text,
                                  const std::string& word) {
    std::vector<std::string> found;
    const std::regex run("<" + tag + ">([\\s\\S]*?)</" + tag + ">");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1];
        if (body.find("<" + text + ">" + word + "</" + text + ">") != std::string::npos) found.push_back(body);
    }
    return found;
}

}  // namespace

// Stroked text keeps its outline in the stroke colour: only stroked, with
// no fill; filled and stroked in another colour, with its fill. Word's
// outline is a 2010 text effect, which the document declares ignorable.
TEST_F(CFontsEndToEndTest, OutlineTextKeepsItsStroke) {
    const std::string docx = TextPart(Document("strokes", "docx"), "docx");
    EXPECT_NE(docx.find(" xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""), std::string::npos);
    EXPECT_NE(docx.find(" ve:Ignorable=\"w14\""), std::string::npos);
    const std::string blueOutline = "<w14:textOutline w14:w=\"12700\" w14:cap=\"flat\" w14:cmpd=\"sng\" "
                                    "w14:algn=\"ctr\"><w14:solidFill><w14:srgbClr w14:val=\"0000ff\"/>";
    for (const char* word : {"K4", "Stroked", "blue"}) {
        const auto runs = RunsWith(docx, "w:r", "w:t", word);
        ASSERT_FALSE(runs.empty()) << word;
        EXPECT_NE(runs[0].find(blueOutline), std::string::npos) << runs[0];
        EXPECT_NE(runs[0].find("<w14:textFill><w14:noFill/></w14:textFill>"), std::string::npos) << runs[0];
    }
    for (const char* word : {"K5", "green", "outlined"}) {
        const auto runs = RunsWith(docx, "w:r", "w:t", word);
        ASSERT_EQ(runs.size(), 1u) << word;
        EXPECT_NE(runs[0].find(blueOutline), std::string::npos) << runs[0];
        EXPECT_EQ(runs[0].find("noFill"), std::string::npos) << runs[0];
        EXPECT_NE(runs[0].find("<w:color w:val=\"00ff00\" />"), std::string::npos) << runs[0];
    }
    for (const char* word : {"K1", "twice", "K2", "K3", "K6", "after"})
        for (const std::string& run : RunsWith(docx, "w:r", "w:t", word))
            EXPECT_EQ(run.find("w14:"), std::string::npos) << word << " " << run;

    // RTF: the stroked line in an outline group of its own, in blue.
    const std::string rtf = TextPart(Document("strokes", "rtf"), "rtf");
    const std::regex outlined("\\{\\\\outl ([^{}]*)\\}");
    std::vector<std::string> groups;
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), outlined); it != std::sregex_iterator(); ++it)
        groups.push_back((*it)[1]);
    ASSERT_EQ(groups.size(), 1u) << rtf;
    for (const char* word : {"K4", "Stroked", "in", "blue"}) EXPECT_NE(groups[0].find(word), std::string::npos) << word;

    // PowerPoint: the stroke as the run's line, before its fill or no fill.
    const std::string slide = TextPart(Document("strokes", "pptx"), "pptx");
    const std::string line =
        "<a:ln w=\"12700\">\n\t\t\t\t\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t\t\t\t\t<a:srgbClr val=\"0000ff\"/>";
    for (const char* word : {"K4", "Stroked"}) {
        const auto runs = RunsWith(slide, "a:r", "a:t", word);
        ASSERT_FALSE(runs.empty()) << word;
        EXPECT_NE(runs[0].find(line), std::string::npos) << runs[0];
        EXPECT_NE(runs[0].find("</a:ln>\n\t\t\t\t\t\t\t\t<a:noFill/>"), std::string::npos) << runs[0];
    }
    for (const char* word : {"K5", "outlined"}) {
        const auto runs = RunsWith(slide, "a:r", "a:t", word);
        ASSERT_FALSE(runs.empty()) << word;
        EXPECT_NE(runs[0].find(line), std::string::npos) << runs[0];
        EXPECT_NE(runs[0].find("<a:srgbClr val=\"00ff00\"/>"), std::string::npos) << runs[0];
        EXPECT_EQ(runs[0].find("noFill"), std::string::npos) << runs[0];
    }
    for (const char* word : {"K1", "K6"})
        for (const std::string& run : RunsWith(slide, "a:r", "a:t", word))
            EXPECT_EQ(run.find("<a:ln"), std::string::npos) << word;

    // Pages and Keynote: the outline and its colour in the words' styles.
    for (const char* type : {"pages", "key"}) {
        const std::string xml = TextPart(Document("strokes", type), type);
        const std::string outline = "<sf:outline><sf:number sfa:number=\"1\" sfa:type=\"c\"/></sf:outline>"
                                    "<sf:outlineColor><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" "
                                    "sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"1\" sfa:a=\"1\"/></sf:outlineColor>";
        EXPECT_NE(xml.find(outline), std::string::npos) << type;
    }
}

// leading.pdf: 50-point lines whose baselines stand 33 points apart keep
// that distance exactly in every type, never a multiple of a stand-in's
// line height.
TEST_F(CFontsEndToEndTest, TightDisplayLinesKeepThePdfsDistance) {
    const std::string docx = TextPart(Document("leading", "docx"), "docx");
    const auto paragraphs = ParagraphsWith(docx, "w:p", ">Eszett<");
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_NE(paragraphs[0].find(">tight<"), std::string::npos);
    EXPECT_NE(paragraphs[0].find("w:line=\"660\" w:lineRule=\"exact\""), std::string::npos) << paragraphs[0];
    EXPECT_EQ(docx.find("w:lineRule=\"auto\""), std::string::npos);

    const std::string rtf = TextPart(Document("leading", "rtf"), "rtf");
    EXPECT_NE(rtf.find("\\sl-660\\slmult0"), std::string::npos);
    EXPECT_EQ(rtf.find("\\slmult1"), std::string::npos);

    // A slide sets each line as a paragraph of its own, 33 points below the
    // one before.
    const std::string slide = TextPart(Document("leading", "pptx"), "pptx");
    for (const char* word : {">Eszett<", ">tight<"}) {
        const auto lines = ParagraphsWith(slide, "a:p", word);
        ASSERT_EQ(lines.size(), 1u) << word;
        EXPECT_NE(lines[0].find("<a:spcPts val=\"3300\"/>"), std::string::npos) << lines[0];
    }
    // Pages and Keynote: absolute spacing of 33 points, and none between it
    // and the first line's.
    for (const char* type : {"pages", "key"}) {
        const std::string xml = TextPart(Document("leading", type), type);
        const std::regex spacing("<sf:linespacing [^>]*sf:amt=\"([0-9.]+)\" sf:mode=\"([a-z]+)\"");
        bool exact = false;
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), spacing); it != std::sregex_iterator(); ++it) {
            const double amount = std::stod((*it)[1]);
            EXPECT_EQ((*it)[2], "absolute") << type;
            exact = exact || amount == 33;
            EXPECT_FALSE(amount > 33.5 && amount < 52) << type << " " << amount;
        }
        EXPECT_TRUE(exact) << type;
    }
}

}  // namespace

