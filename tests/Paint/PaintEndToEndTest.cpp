// The painting fixtures of tests/fixtures/paint go through the whole road
// with the command-line converter into Word and PowerPoint packages (the
// aslant text into RTF, Pages and Keynote too); the parts are checked where
// they say what a reader sees (rule widths, what stands above what, where
// words stand), and LibreOffice's print of them is
// looked at as a reader would: rules as thin as the PDF's, the title banner
// visible, the words of a wide line where the PDF has them.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_PAINT_FIXTURES;
const char* const kNames[] = {"hairlines", "background", "watermark", "stamp", "widegap"};
// The fixtures of aslant text, also converted to RTF, Pages and Keynote.
const char* const kTurnedNames[] = {"watermark", "stamp"};

// A grey page raster (binary PGM as pdftoppm -gray writes it).
struct CGreyPage {
    int width = 0, height = 0;
    std::string pixels;
    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255;
        return static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]);
    }
};

// Page 1 of pdf at dpi, or an empty raster.
CGreyPage Raster(const std::string& pdf, int dpi, const std::string& folder) {
    CGreyPage page;
    const std::string stem = folder + "/raster-" + std::to_string(dpi);
    if (Shell("pdftoppm -q -gray -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile " + Quote(pdf) + " " +
              Quote(stem)) != 0)
        return page;
    const std::string data = testsupport::ReadAll(stem + ".pgm");
    int maxValue = 0, consumed = 0;
    if (std::sscanf(data.c_str(), "P5 %d %d %d%n", &page.width, &page.height, &maxValue, &consumed) != 3) return page;
    const size_t size = static_cast<size_t>(page.width) * page.height;
    if (data.size() < consumed + 1 + size) return CGreyPage{};
    page.pixels = data.substr(consumed + 1, size);
    return page;
}

// The dark runs met going down column x between rows top and bottom: their
// lengths in pixels.
std::vector<int> DarkRunsDown(const CGreyPage& page, int x, int top, int bottom) {
    std::vector<int> runs;
    int run = 0;
    for (int y = top; y <= bottom; ++y) {
        if (page.At(x, y) < 128) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) runs.push_back(run);
    return runs;
}

// Where pdftotext -bbox puts the first occurrence of each word: left, right.
std::map<std::string, std::pair<double, double>> WordSpans(const std::string& pdf) {
    std::string xml;
    Shell("pdftotext -q -bbox " + Quote(pdf) + " - 2>/dev/null", &xml);
    std::map<std::string, std::pair<double, double>> spans;
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), word), end; it != end; ++it)
        spans.emplace((*it)[3], std::make_pair(std::atof((*it)[1].str().c_str()), std::atof((*it)[2].str().c_str())));
    return spans;
}

// Every value of attribute in text.
std::vector<long> Values(const std::string& text, const std::string& attribute) {
    std::vector<long> values;
    const std::regex pattern(attribute + "=\"(-?[0-9]+)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        values.push_back(std::atol((*it)[1].str().c_str()));
    return values;
}

// Where a turned box stands: its centre on the page in points, its turn
// counter-clockwise in degrees, whether it is written behind the text.
struct CTurnedBox {
    bool found = false;
    double cx = 0, cy = 0, degrees = -1;
    bool behind = false;
};

double Captured(const std::smatch& m, int i) { return std::atof(m[i].str().c_str()); }

// The RTF frame holding word.
CTurnedBox RtfBox(const std::string& rtf, const std::string& word) {
    CTurnedBox box;
    const size_t at = rtf.find(" " + word + "\\par");
    const size_t shape = at == std::string::npos ? at : rtf.rfind("{\\shp{", at);
    if (shape == std::string::npos) return box;
    const std::string text = rtf.substr(shape, at - shape);
    std::smatch m;
    const std::regex frame("\\\\shpleft(-?[0-9]+)\\\\shptop(-?[0-9]+)\\\\shpright(-?[0-9]+)\\\\shpbottom(-?[0-9]+)");
    if (!std::regex_search(text, m, frame)) return box;
    box.cx = (Captured(m, 1) + Captured(m, 3)) / 40;
    box.cy = (Captured(m, 2) + Captured(m, 4)) / 40;
    if (std::regex_search(text, m, std::regex("\\{\\\\sn rotation\\}\\{\\\\sv (-?[0-9]+)\\}")))
        box.degrees = 360 - Captured(m, 1) / 65536;
    box.behind = text.find("{\\sn fBehindDocument}{\\sv 1}") != std::string::npos &&
                 text.find("\\shpfblwtxt1") != std::string::npos;
    box.found = true;
    return box;
}

// The iWork shape (element tag) holding word; behind when it comes before
// the shape holding below, a word of the page's text.
CTurnedBox IWorkBox(const std::string& xml, const std::string& tag, const std::string& word, const std::string& below) {
    CTurnedBox box;
    size_t own = std::string::npos, text = std::string::npos;
    const std::string open = "<" + tag + " ", close = "</" + tag + ">";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t end = xml.find(close, at);
        if (end == std::string::npos) break;
        const std::string element = xml.substr(at, end - at);
        if (text == std::string::npos && element.find(below) != std::string::npos) text = at;
        if (own != std::string::npos || element.find(word) == std::string::npos) continue;
        own = at;
        const size_t from = element.find("<sf:geometry"), to = element.find("</sf:geometry>");
        if (from == std::string::npos || to == std::string::npos) return box;
        const std::string geometry = element.substr(from, to - from);
        std::smatch m;
        if (!std::regex_search(geometry, m,
                               std::regex("<sf:size sfa:w=\"([-0-9.e]+)\" sfa:h=\"([-0-9.e]+)\"/>"
                                          "<sf:position sfa:x=\"([-0-9.e]+)\" sfa:y=\"([-0-9.e]+)\"/>")))
            return box;
        box.cx = Captured(m, 3) + Captured(m, 1) / 2;
        box.cy = Captured(m, 4) + Captured(m, 2) / 2;
        const std::string head = geometry.substr(0, geometry.find('>'));
        if (std::regex_search(head, m, std::regex("sf:angle=\"([-0-9.e]+)\""))) box.degrees = Captured(m, 1);
        box.found = true;
    }
    box.behind = own != std::string::npos && text != std::string::npos && own < text;
    return box;
}

// The centre of the Word text box holding word.
std::pair<double, double> WordBoxCentre(const std::string& document, const std::string& word) {
    // A text box's run, or the string of a text path.
    size_t at = document.find("<w:t>" + word + "</w:t>");
    if (at == std::string::npos) at = document.find("string=\"" + word + "\"");
    const size_t shape = at == std::string::npos ? at : document.rfind("<v:shape ", at);
    std::smatch m;
    const std::string style = shape == std::string::npos ? std::string() : document.substr(shape, at - shape);
    if (!std::regex_search(style, m,
                           std::regex("margin-left:(-?[0-9.]+)pt;margin-top:(-?[0-9.]+)pt;width:([0-9.]+)pt;"
                                      "height:([0-9.]+)pt")))
        return {-1, -1};
    return {Captured(m, 1) + Captured(m, 3) / 2, Captured(m, 2) + Captured(m, 4) / 2};
}

// The slant in degrees (anticlockwise, as the page reads) of the
// watermark's 0.8 grey below the columns, at 72 dpi (the lower half of its
// DRAFT, from (90, 292) to (260, 420)): the main axis of its spread; NaN
// when too little of it is there.
double DraftSlant(const CGreyPage& page) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 292; y <= 420; ++y)
        for (int x = 90; x <= 260; ++x)
            if (std::abs(page.At(x, y) - 204) <= 25) {
                n += 1;
                sx += x;
                sy += y;
                sxx += static_cast<double>(x) * x;
                syy += static_cast<double>(y) * y;
                sxy += static_cast<double>(x) * y;
            }
    if (n < 500) return std::nan("");
    const double mx = sx / n, my = sy / n;
    const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
    return -0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / M_PI;
}

// The z-index written last before position at (0 when there is none).
int StackingBefore(const std::string& document, size_t at) {
    const size_t style = document.rfind("z-index:", at);
    return style == std::string::npos ? 0 : std::atoi(document.c_str() + style + 8);
}

}  // namespace

// Converts every fixture to both packages and prints them once for all tests.
class CPaintEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-paint-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_folder = pattern;
        std::map<std::string, std::vector<std::string>> packages;
        auto convert = [&](const char* type, const char* name) {
            int status = 0;
            s_log += testsupport::Run(Quote(FOLVANE_CONVERT_TOOL) + " --type " + type + " --out " + Quote(s_folder) +
                                          " " + Quote(Source(name)),
                                      status);
            s_failed = s_failed || status != 0;
            packages[type].push_back(Package(name, type));
        };
        for (const char* type : {"docx", "pptx"})
            for (const char* name : kNames) convert(type, name);
        for (const char* type : {"rtf", "pages", "key"})
            for (const char* name : kTurnedNames) convert(type, name);
        testsupport::ConvertInOffice(packages["docx"], "MS Word 2007 XML", "pdf", s_folder, s_folder + "/word");
        testsupport::ConvertInOffice(packages["pptx"], "Impress MS PowerPoint 2007 XML", "pdf", s_folder,
                                     s_folder + "/slides");
        testsupport::ConvertInOffice(packages["rtf"], "Rich Text Format", "pdf", s_folder, s_folder + "/rtf");
        testsupport::ConvertInOffice(packages["pages"], "Apple Pages", "pdf", s_folder, s_folder + "/pages");
    }
    static void TearDownTestSuite() {
        if (!s_folder.empty()) Shell("rm -rf " + Quote(s_folder));
    }
    void SetUp() override { ASSERT_FALSE(s_failed) << s_log; }

    static std::string Source(const std::string& name) { return kFixtures + "/" + name + ".pdf"; }
    static std::string Package(const std::string& name, const std::string& type) {
        return s_folder + "/" + name + "." + type;
    }
    static std::string Part(const std::string& name, const std::string& type, const std::string& part) {
        std::string text;
        Shell("unzip -p " + Quote(Package(name, type)) + " " + Quote(part), &text);
        return text;
    }
    static std::string Printed(const std::string& name, const std::string& type) {
        const std::string folder = type == "docx" ? "/word/" : type == "pptx" ? "/slides/" : "/" + type + "/";
        return s_folder + folder + name + ".pdf";
    }

    static std::string s_folder;
    static std::string s_log;
    static bool s_failed;
};

std::string CPaintEndToEndTest::s_folder;
std::string CPaintEndToEndTest::s_log;
bool CPaintEndToEndTest::s_failed = false;

// The table's rules are 3.98 units wide in a page scaled by 0.1: 0.398 pt.
TEST_F(CPaintEndToEndTest, HairlinesStayHairlines) {
    const std::string document = Part("hairlines", "docx", "word/document.xml");
    const std::vector<long> sizes = Values(document, "w:sz");
    ASSERT_FALSE(sizes.empty());
    // Border sizes are eighths of a point; font sizes (w:sz w:val) do not match.
    for (long size : sizes) EXPECT_LE(size, 4) << "a border of " << size / 8.0 << " pt";
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 3), sizes.end());

    const std::string slide = Part("hairlines", "pptx", "ppt/slides/slide1.xml");
    const std::vector<long> widths = Values(slide, "<a:ln[LRTB]? w");
    ASSERT_FALSE(widths.empty());
    for (long width : widths) EXPECT_NEAR(width, 5054, 20) << "EMU";

    // In the print, the column at x = 340 pt crosses the four rules and no
    // text; at 144 dpi a 0.4 pt rule is a pixel or two, a 4 pt bar eight.
    const std::string printed = Printed("hairlines", "docx");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load hairlines.docx";
    const CGreyPage page = Raster(printed, 144, s_folder);
    ASSERT_GT(page.width, 0);
    const std::vector<int> runs = DarkRunsDown(page, 340 * 2, 60 * 2, 190 * 2);
    EXPECT_EQ(runs.size(), 4u);
    for (int run : runs) EXPECT_LE(run, 2);
}

// A page-size white shape painted first, then the banner picture on it, then
// the white title on the banner.
TEST_F(CPaintEndToEndTest, PictureStandsAboveTheBackgroundPaintedBeforeIt) {
    const std::string document = Part("background", "docx", "word/document.xml");
    const size_t background = document.find("fillcolor=\"#ffffff\"");
    const size_t picture = document.find("<v:imagedata");
    ASSERT_NE(background, std::string::npos);
    ASSERT_NE(picture, std::string::npos);
    EXPECT_LT(background, picture);
    // Both behind the text, the picture above the background.
    const int below = StackingBefore(document, background), above = StackingBefore(document, picture);
    EXPECT_LT(below, above);
    EXPECT_LT(above, 0);

    // PowerPoint: the picture comes after the background in the shape tree.
    const std::string slide = Part("background", "pptx", "ppt/slides/slide1.xml");
    const size_t shape = slide.find("<p:sp>");
    const size_t pic = slide.find("<p:pic>");
    ASSERT_NE(shape, std::string::npos);
    ASSERT_NE(pic, std::string::npos);
    EXPECT_LT(shape, pic);

    // In the print the banner's blue shows at its top left corner, left of
    // the title (72 dpi: one pixel a point).
    for (const std::string& type : {std::string("docx"), std::string("pptx")}) {
        const std::string printed = Printed("background", type);
        ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load background." << type;
        const CGreyPage page = Raster(printed, 72, s_folder);
        ASSERT_GT(page.width, 0);
        EXPECT_LT(page.At(8, 8), 128) << type;
        EXPECT_LT(page.At(page.width - 8, 30), 128) << type;
        EXPECT_GT(page.At(page.width - 8, 60), 200) << type;  // below it the page is white
    }
}

// A grey DRAFT turned by 45 degrees, painted before the two columns: in
// Word a text path (which LibreOffice prints at its turn) behind the text.
TEST_F(CPaintEndToEndTest, AslantWatermarkIsATurnedBoxBehindTheText) {
    const std::string document = Part("watermark", "docx", "word/document.xml");
    const size_t word = document.find("string=\"DRAFT\"");
    ASSERT_NE(word, std::string::npos);
    EXPECT_EQ(document.find("string=\"DRAFT\"", word + 1), std::string::npos);
    EXPECT_EQ(document.find("<w:t>DRAFT</w:t>"), std::string::npos);
    const size_t shape = document.rfind("<v:shape ", word);
    ASSERT_NE(shape, std::string::npos);
    const std::string style = document.substr(shape, document.find('>', shape) - shape);
    EXPECT_NE(style.find("rotation:-45;"), std::string::npos) << style;
    EXPECT_LT(StackingBefore(document, document.find('>', shape)), 0) << style;
    EXPECT_LT(word, document.find("<w:t>The</w:t>"));

    const std::string slide = Part("watermark", "pptx", "ppt/slides/slide1.xml");
    const size_t text = slide.find("<a:t>DRAFT</a:t>");
    ASSERT_NE(text, std::string::npos);
    const size_t frame = slide.rfind("<a:xfrm", text);
    ASSERT_NE(frame, std::string::npos);
    const std::vector<long> turn = Values(slide.substr(frame, 30), "rot");
    ASSERT_EQ(turn.size(), 1u);
    EXPECT_NEAR(turn[0], 315 * 60000, 60000);
    // Behind the text boxes of the columns, and a line no taller than its
    // letters (a spacing as tall as the turned word's box put it off the
    // slide).
    EXPECT_LT(text, slide.find("<a:t>The</a:t>"));
    const std::vector<long> spacing = Values(slide.substr(frame, text - frame), "spcPts val");
    ASSERT_EQ(spacing.size(), 1u);
    EXPECT_LT(spacing[0], 72 * 150);

    // Printed, every word is there once on one page. pdftotext reads a
    // turned DRAFT in pieces (D, R, A, FT, as in the source and the slide;
    // LibreOffice sets the Word box upright): they stand for the word.
    auto words = [](const std::string& pdf) {
        std::vector<std::string> out;
        for (const std::string& piece : testsupport::Words(testsupport::PdfText(pdf)))
            if (piece.find_first_not_of("DRAFT") != std::string::npos) out.push_back(piece);
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> source = words(Source("watermark"));
    EXPECT_NEAR(DraftSlant(Raster(Source("watermark"), 72, s_folder)), 45, 8);
    for (const std::string& type : {std::string("docx"), std::string("pptx")}) {
        const std::string printed = Printed("watermark", type);
        ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load watermark." << type;
        if (type == "docx") {
            // LibreOffice draws Word's text path as a shape, with no
            // letters to read back: its grey runs along the PDF's diagonal.
            EXPECT_NEAR(DraftSlant(Raster(printed, 72, s_folder)), 45, 8);
        } else {
            EXPECT_NE(testsupport::PdfText(printed).find('D'), std::string::npos) << type;
        }
        EXPECT_EQ(words(printed), source) << type;
        std::string info;
        ASSERT_EQ(Shell("pdfinfo " + Quote(printed), &info), 0);
        EXPECT_NE(testsupport::Collapse(info).find("Pages: 1 "), std::string::npos) << info;
    }
}

// Aslant text in RTF, Pages and Keynote: a box turned as the text stands,
// with the centre of the Word writer's turned box; behind the text when
// painted before it (the watermark), in front when painted after it (the
// stamp), but for Pages, which always sets it behind, since readers wrap
// the text of every box above it around its bounds.
TEST_F(CPaintEndToEndTest, AslantTextIsTurnedWhereItStandsInEveryWriter) {
    struct {
        const char *name, *word;
        double degrees;
        bool painted_first;
    } fixtures[] = {{"watermark", "DRAFT", 45, true}, {"stamp", "COPY", 30, false}};
    for (const auto& f : fixtures) {
        const std::pair<double, double> word = WordBoxCentre(Part(f.name, "docx", "word/document.xml"), f.word);
        ASSERT_GT(word.first, 0) << f.name;
        struct {
            const char* type;
            CTurnedBox box;
            bool behind;
        } writers[] = {
            {"rtf", RtfBox(testsupport::ReadAll(Package(f.name, "rtf")), f.word), f.painted_first},
            {"key", IWorkBox(Part(f.name, "key", "index.apxl"), "sf:shape", f.word, "column"), f.painted_first},
            {"pages", IWorkBox(Part(f.name, "pages", "index.xml"), "sf:drawable-shape", f.word, "column"), true},
        };
        for (const auto& w : writers) {
            ASSERT_TRUE(w.box.found) << f.name << " " << w.type;
            EXPECT_NEAR(w.box.degrees, f.degrees, 0.01) << f.name << " " << w.type;
            EXPECT_NEAR(w.box.cx, word.first, 1) << f.name << " " << w.type;
            EXPECT_NEAR(w.box.cy, word.second, 1) << f.name << " " << w.type;
            EXPECT_EQ(w.box.behind, w.behind) << f.name << " " << w.type;
        }
        // Printed by LibreOffice (RTF, Pages) or read by libetonyek
        // (Keynote), every word of the page is there once on one page;
        // pdftotext reads the turned word in pieces, which stand for it.
        const std::string letters = f.word;
        auto words = [&](const std::string& text) {
            std::vector<std::string> out;
            for (const std::string& piece : testsupport::Words(text))
                if (piece.find_first_not_of(letters) != std::string::npos) out.push_back(piece);
            std::sort(out.begin(), out.end());
            return out;
        };
        const std::vector<std::string> source = words(testsupport::PdfText(Source(f.name)));
        for (const std::string type : {"rtf", "pages"}) {
            const std::string printed = Printed(f.name, type);
            ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load " << f.name << "." << type;
            EXPECT_EQ(words(testsupport::PdfText(printed)), source) << f.name << " " << type;
            std::string info;
            ASSERT_EQ(Shell("pdfinfo " + Quote(printed), &info), 0);
            EXPECT_NE(testsupport::Collapse(info).find("Pages: 1 "), std::string::npos) << info;
        }
        std::string keynote;
        ASSERT_EQ(Shell("key2text " + Quote(Package(f.name, "key")) + " 2>/dev/null", &keynote), 0);
        EXPECT_EQ(words(keynote), source) << f.name << " key";
        EXPECT_NE(keynote.find(f.word), std::string::npos) << f.name << " key";
    }
}

// Words after a wide gap inside one slide line stay where the PDF has them.
TEST_F(CPaintEndToEndTest, WideGapsKeepTheWordsAfterThemInPlace) {
    const std::string printed = Printed("widegap", "pptx");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load widegap.pptx";
    const auto source = WordSpans(Source("widegap"));
    const auto slide = WordSpans(printed);
    for (const char* word : {"contents", "Middle", "Right"}) {
        ASSERT_TRUE(source.count(word)) << word;
        ASSERT_TRUE(slide.count(word)) << word << " is not on the slide";
        // Within 2 % of the slide's width (the blanks LibreOffice sets are
        // a little wider than the font's), and on the slide.
        EXPECT_NEAR(slide.at(word).first, source.at(word).first, 0.02 * 720) << word;
        EXPECT_LE(slide.at(word).second, 720) << word;
    }
}
