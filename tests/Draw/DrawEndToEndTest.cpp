// The drawing fixtures of tests/fixtures/draw go through the whole road
// with the command-line converter: cell fills painted as a browser paints
// them (clip to the cell, fill the page), five dash patterns, text
// decorations, labels at a slant, fills in CMYK, Lab and spot colours,
// words over light fills, a framed title, a plotted curve with its key,
// fills of one curve and with holes, lettering in clipped groups, and a
// line chart over a white axes with its grid. The
// parts are checked where they say what a reader sees, and LibreOffice's
// print of the Word package is looked at beside the PDF.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_DRAW_FIXTURES;
const char* const kNames[] = {"cellfill", "dashes",    "decorations", "slanted", "inks", "shaded",
                              "frame",    "curve",     "curvefill",   "clipgroup", "chart"};
const char* const kTypes[] = {"docx", "pptx", "rtf", "pages", "key", "numbers"};
// The shape fixtures are not read as spreadsheets.
bool Converted(const std::string& name, const std::string& type) {
    return type != "numbers" || name == "cellfill" || name == "dashes" || name == "decorations";
}

// An RGB page raster (binary PPM as pdftoppm writes it).
struct CColourPage {
    int width = 0, height = 0;
    std::string pixels;
    // The darkest of the three components at (x, y); white outside.
    int Dark(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255;
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        int v = 255;
        for (int k = 0; k < 3; ++k) v = std::min(v, static_cast<int>(static_cast<unsigned char>(pixels[at + k])));
        return v;
    }
};

// Page 1 of pdf at 72 dpi (a pixel a point).
CColourPage Raster(const std::string& pdf, const std::string& stem) {
    CColourPage page;
    if (Shell("pdftoppm -q -r 72 -f 1 -l 1 -singlefile " + Quote(pdf) + " " + Quote(stem)) != 0) return page;
    const std::string data = testsupport::ReadAll(stem + ".ppm");
    int maxValue = 0, consumed = 0;
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &page.width, &page.height, &maxValue, &consumed) != 3) return page;
    const size_t size = static_cast<size_t>(page.width) * page.height * 3;
    if (data.size() < consumed + 1 + size) return CColourPage{};
    page.pixels = data.substr(consumed + 1, size);
    return page;
}

// A 24-bit bottom-up BMP as the converter writes its page images, as an
// RGB raster; empty when it is not one.
CColourPage ReadBmp(const std::string& path) {
    CColourPage page;
    const std::string data = testsupport::ReadAll(path);
    auto number = [&](size_t at, int bytes) {
        long v = 0;
        for (int k = bytes - 1; k >= 0; --k) v = v * 256 + static_cast<unsigned char>(data[at + k]);
        return v;
    };
    if (data.size() < 54 || data.compare(0, 2, "BM") != 0 || number(28, 2) != 24) return page;
    const long offset = number(10, 4), width = number(18, 4), height = number(22, 4);
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || data.size() < offset + stride * height) return page;
    page.width = static_cast<int>(width);
    page.height = static_cast<int>(height);
    page.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                page.pixels[(static_cast<size_t>(y) * width + x) * 3 + k] =
                    data[offset + (height - 1 - y) * stride + x * 3 + (2 - k)];
    return page;
}

// Every match of the first group of pattern in text.
std::vector<std::string> All(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}

// The number of dark runs along row y from x0 to x1.
int DarkRuns(const CColourPage& page, int y, int x0, int x1) {
    int runs = 0;
    bool dark = false;
    for (int x = x0; x <= x1; ++x) {
        const bool now = page.Dark(x, y) < 160 || page.Dark(x, y - 1) < 160 || page.Dark(x, y + 1) < 160;
        if (now && !dark) ++runs;
        dark = now;
    }
    return runs;
}

// The slant in degrees (anticlockwise, as the page reads) of the dark
// pixels within a box: the main axis of their spread; NaN when the box
// holds too few to tell.
double Slant(const CColourPage& page, int x0, int y0, int x1, int y1) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (page.Dark(x, y) < 128) {
                n += 1;
                sx += x;
                sy += y;
                sxx += static_cast<double>(x) * x;
                syy += static_cast<double>(y) * y;
                sxy += static_cast<double>(x) * y;
            }
    if (n < 30) return std::nan("");
    const double mx = sx / n, my = sy / n;
    const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
    // Down the raster is up the page's angle: the sign turns.
    return -0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / M_PI;
}

}  // namespace

class CDrawEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-draw-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_folder = pattern;
        std::vector<std::string> words;
        for (const char* type : kTypes)
            for (const char* name : kNames) {
                if (!Converted(name, type)) continue;
                int status = 0;
                s_log += testsupport::Run(Quote(FOLVANE_CONVERT_TOOL) + " --type " + type + " --out " +
                                              Quote(s_folder) + " " + Quote(Source(name)),
                                          status);
                s_failed = s_failed || status != 0;
                if (std::string(type) == "docx") words.push_back(Package(name, type));
            }
        testsupport::ConvertInOffice(words, "MS Word 2007 XML", "pdf", s_folder, s_folder + "/word");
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
    static std::string Printed(const std::string& name) { return s_folder + "/word/" + name + ".pdf"; }

    static std::string s_folder;
    static std::string s_log;
    static bool s_failed;
};

std::string CDrawEndToEndTest::s_folder;
std::string CDrawEndToEndTest::s_log;
bool CDrawEndToEndTest::s_failed = false;

// Each cell's background is a page-size fill under a clip to the cell: it
// is written as the cell, and the page around the table stays white.
TEST_F(CDrawEndToEndTest, FillUnderAClipIsTheClipsBox) {
    const std::string document = Part("cellfill", "docx", "word/document.xml");
    EXPECT_EQ(document.find("width:12240;height:15840"), std::string::npos);
    const std::vector<std::string> sizes = All(document, "<v:shape style=\"[^\"]*;(width:[0-9]+;height:[0-9]+)\"");
    ASSERT_EQ(sizes.size(), 9u);
    for (const std::string& size : sizes) EXPECT_EQ(size, "width:3220;height:500");

    // Slides and iWork: nine shapes of the cell's size, none of the page's.
    const std::string slide = Part("cellfill", "pptx", "ppt/slides/slide1.xml");
    EXPECT_EQ(All(slide, "name=\"Freeform [0-9]+\">[\\s\\S]*?<a:ext (cx=\"[0-9]+\" cy=\"[0-9]+\")"),
              std::vector<std::string>(9, "cx=\"2044700\" cy=\"317500\""));
    for (const char* type : {"pages", "key", "numbers"}) {
        const std::string xml = Part("cellfill", type, std::string(type) == "key" ? "index.apxl" : "index.xml");
        EXPECT_EQ(All(xml, "(<sf:size sfa:w=\"161\" sfa:h=\"25\"/><sf:position)").size(), 9u) << type;
        EXPECT_EQ(xml.find("<sf:size sfa:w=\"612\" sfa:h=\"792\"/><sf:position"), std::string::npos) << type;
    }
    // RTF: no shape from the page's corner.
    const std::string rtf = testsupport::ReadAll(Package("cellfill", "rtf"));
    EXPECT_EQ(rtf.find("\\shpleft0\\shptop0"), std::string::npos);

    // Printed: the header's blue-grey in its cell, the page white beside
    // and below the table.
    const std::string printed = Printed("cellfill");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load cellfill.docx";
    const CColourPage page = Raster(printed, s_folder + "/cellfill");
    ASSERT_GT(page.width, 0);
    EXPECT_LT(page.Dark(300, 102), 200);   // the header cell
    EXPECT_GT(page.Dark(20, 20), 250);     // the page's corner
    EXPECT_GT(page.Dark(300, 300), 250);   // below the table
}

// TCPDF's five dash arrays on 2-point lines, a dashed rectangle and a
// dotted curve: each keeps its kind of pattern in every writer.
TEST_F(CDrawEndToEndTest, StrokesKeepTheirDashPatterns) {
    const std::string document = Part("dashes", "docx", "word/document.xml");
    EXPECT_EQ(All(document, "dashstyle=\"([^\"]*)\""),
              (std::vector<std::string>{"dash", "dot", "longdash", "dashdot", "longdashdot", "dash", "dot"}));

    const std::string slide = Part("dashes", "pptx", "ppt/slides/slide1.xml");
    EXPECT_EQ(All(slide, "<a:ds (d=\"[0-9]+\" sp=\"[0-9]+\")"),
              (std::vector<std::string>{"d=\"500000\" sp=\"500000\"", "d=\"100000\" sp=\"500000\"",
                                        "d=\"1000000\" sp=\"500000\"", "d=\"500000\" sp=\"1000000\"",
                                        "d=\"250000\" sp=\"500000\"", "d=\"1500000\" sp=\"500000\"",
                                        "d=\"250000\" sp=\"500000\"", "d=\"500000\" sp=\"500000\"",
                                        "d=\"100000\" sp=\"500000\""}));

    const std::string rtf = testsupport::ReadAll(Package("dashes", "rtf"));
    EXPECT_EQ(All(rtf, "\\{\\\\sn lineDashing\\}\\{\\\\sv ([0-9]+)\\}"),
              (std::vector<std::string>{"6", "5", "7", "8", "9", "6", "5"}));
    // iWork: the dash-dot strokes are patterns, no longer solid.
    for (const char* type : {"pages", "key"}) {
        const std::string xml = Part("dashes", type, std::string(type) == "key" ? "index.apxl" : "index.xml");
        EXPECT_NE(xml.find("<sf:element sf:val=\"4\"/><sf:element sf:val=\"2\"/><sf:element sf:val=\"1\"/>"),
                  std::string::npos)
            << type;
    }

    // Printed: along each line, gaps as in the PDF (the 428-point lines
    // hold 21 dashes of 10 10, 36 dots of 2 10, 14 dashes of 20 10).
    const std::string printed = Printed("dashes");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load dashes.docx";
    const CColourPage page = Raster(printed, s_folder + "/dashes");
    ASSERT_GT(page.width, 0);
    for (int i = 0; i < 5; ++i) {
        const int runs = DarkRuns(page, 110 + 50 * i, 80, 490);
        EXPECT_GT(runs, 8) << "line " << i << " prints solid";
    }
}

// An overline is no strike: it stays a line drawn over the word; the
// underline and the line through stay the word's own.
TEST_F(CDrawEndToEndTest, OverlineIsDrawnNotStruck) {
    const std::string document = Part("decorations", "docx", "word/document.xml");
    auto runOf = [&](const std::string& word) {
        const size_t at = document.find("<w:t>" + word + "</w:t>");
        const size_t run = at == std::string::npos ? at : document.rfind("<w:r>", at);
        return run == std::string::npos ? std::string() : document.substr(run, at - run);
    };
    EXPECT_EQ(runOf("overline").find("<w:strike"), std::string::npos);
    EXPECT_EQ(runOf("Combination").find("<w:strike"), std::string::npos);
    EXPECT_NE(runOf("Combination").find("<w:u "), std::string::npos);
    EXPECT_NE(runOf("underline").find("<w:u "), std::string::npos);
    EXPECT_NE(runOf("line-through").find("<w:strike"), std::string::npos);
    EXPECT_EQ(All(document, "(<v:line )").size(), 2u);

    // Printed: a dark rule over the middle of "overline" (x 140..182), in
    // the band above its letters, as in the PDF.
    const std::string printed = Printed("decorations");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load decorations.docx";
    const CColourPage page = Raster(printed, s_folder + "/decorations");
    const CColourPage source = Raster(Source("decorations"), s_folder + "/decorations-source");
    ASSERT_GT(page.width, 0);
    for (const CColourPage* p : {&source, &page}) {
        bool rule = false;
        for (int y = 132; y <= 143; ++y) {
            bool across = true;
            for (int x = 150; x <= 175; x += 5) across = across && p->Dark(x, y) < 160;
            rule = rule || across;
        }
        EXPECT_TRUE(rule) << (p == &page ? "print" : "source");
    }
}

// Labels at +45, 30 and -45 degrees print at their angle: Word's text path
// (LibreOffice prints a turned text box level); the upward label keeps its
// vertical text box; slides and iWork turn their boxes.
TEST_F(CDrawEndToEndTest, SlantedLabelsPrintAtTheirAngle) {
    const std::string document = Part("slanted", "docx", "word/document.xml");
    EXPECT_EQ(All(document, "<v:shape type=\"#_x0000_t136\" style=\"[^\"]*;rotation:(-?[0-9]+);"),
              (std::vector<std::string>{"-45", "-30", "45"}));
    EXPECT_EQ(All(document, "<v:textpath style=\"[^\"]*\" string=\"([^\"]*)\""),
              (std::vector<std::string>{"rotate by +45", "rotate by 30", "rotate by -45"}));
    const size_t upward = document.find("<w:t>Turned</w:t>");
    ASSERT_NE(upward, std::string::npos);
    EXPECT_NE(document.rfind("layout-flow:vertical;mso-layout-flow-alt:bottom-to-top", upward), std::string::npos);

    const std::string slide = Part("slanted", "pptx", "ppt/slides/slide1.xml");
    EXPECT_EQ(All(slide, "<a:xfrm rot=\"([0-9]+)\""),
              (std::vector<std::string>{"16200000", "18900000", "19800000", "2700000"}));
    for (const char* type : {"pages", "key"}) {
        const std::string xml = Part("slanted", type, std::string(type) == "key" ? "index.apxl" : "index.xml");
        EXPECT_EQ(All(xml, "<sf:geometry[^>]* sf:angle=\"([0-9]+)\""),
                  (std::vector<std::string>{"45", "30", "315", "90"}))
            << type;
    }

    // Printed: each label's ink runs at the PDF's angle, within 5 degrees.
    const std::string printed = Printed("slanted");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load slanted.docx";
    const CColourPage page = Raster(printed, s_folder + "/slanted");
    const CColourPage source = Raster(Source("slanted"), s_folder + "/slanted-source");
    ASSERT_GT(page.width, 0);
    const struct {
        double degrees;
        int x0, y0, x1, y1;
    } labels[] = {{45, 85, 220, 185, 315}, {30, 285, 235, 395, 315}, {-45, 85, 395, 185, 495}};
    for (const auto& label : labels) {
        EXPECT_NEAR(Slant(source, label.x0, label.y0, label.x1, label.y1), label.degrees, 5);
        EXPECT_NEAR(Slant(page, label.x0, label.y0, label.x1, label.y1), label.degrees, 5) << label.degrees;
    }
}

// Fills in device CMYK, ICC-based CMYK, a spot colour over CMYK and Lab come
// out as readers show them (the inks mixed through the standard CMYK
// profile, not 1 - C - K), the same in every writer and in the page image;
// the RGB fill as it is.
TEST_F(CDrawEndToEndTest, InksShowAsReadersShowThem) {
    const std::vector<std::string> expected = {"b4e2ea", "ddebb7", "231f20", "00aeef",
                                               "b4e2ea", "b4e2ea", "a085c6", "4d80cc"};
    const std::string document = Part("inks", "docx", "word/document.xml");
    EXPECT_EQ(All(document, "fillcolor=\"#([0-9a-f]{6})\""), expected);
    const std::string slide = Part("inks", "pptx", "ppt/slides/slide1.xml");
    std::vector<std::string> fills;
    for (const std::string& fill : All(slide, "<a:solidFill>\\s*<a:srgbClr val=\"([0-9a-fA-F]{6})\""))
        if (fill != "000000") fills.push_back(fill);
    EXPECT_EQ(fills, expected);
    // RTF gives a shape's colour as one number, blue in the high byte.
    const std::string rtf = testsupport::ReadAll(Package("inks", "rtf"));
    EXPECT_EQ(All(rtf, "\\{\\\\sn fillColor\\}\\{\\\\sv ([0-9]+)\\}"),
              (std::vector<std::string>{"15393460", "12053469", "2105123", "15707648", "15393460", "15393460",
                                        "13010336", "13402189"}));
    for (const char* type : {"pages", "key"}) {
        const std::string xml = Part("inks", type, std::string(type) == "key" ? "index.apxl" : "index.xml");
        EXPECT_EQ(All(xml, "(sfa:r=\"0.7053[0-9]*\" sfa:g=\"0.8849[0-9]*\" sfa:b=\"0.9181[0-9]*\")").size(), 3u)
            << type;
    }

    // The page image shows each box in the documents' colour, within 2 of
    // 255 (the drawing rounds).
    int status = 0;
    const std::string images = s_folder + "/inks-image";
    Shell("mkdir -p " + Quote(images));
    testsupport::Run(Quote(FOLVANE_CONVERT_TOOL) + " --type bmp --dpi 72 --out " + Quote(images) + " " +
                         Quote(Source("inks")),
                     status);
    ASSERT_EQ(status, 0);
    const CColourPage image = ReadBmp(images + "/inks/1.bmp");
    ASSERT_EQ(image.width, 612);
    for (int i = 0; i < 8; ++i) {
        const size_t at = (static_cast<size_t>(100 + 60 * i) * image.width + 130) * 3;
        for (int k = 0; k < 3; ++k) {
            const int written = std::stoi(expected[i].substr(2 * k, 2), nullptr, 16);
            EXPECT_NEAR(static_cast<unsigned char>(image.pixels[at + k]), written, 2) << "box " << i << " component " << k;
        }
    }

    // Printed: each box beside the reader's raster of the PDF, within 16 of
    // 255 on every component (the reader's own ink mixing differs a little).
    const std::string printed = Printed("inks");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load inks.docx";
    const CColourPage page = Raster(printed, s_folder + "/inks");
    const CColourPage source = Raster(Source("inks"), s_folder + "/inks-source");
    ASSERT_GT(page.width, 0);
    ASSERT_GT(source.width, 0);
    for (int i = 0; i < 8; ++i) {
        const int x = 130, y = 100 + 60 * i;
        for (int k = 0; k < 3; ++k) {
            const size_t at = (static_cast<size_t>(y) * page.width + x) * 3 + k;
            const int printedValue = static_cast<unsigned char>(page.pixels[at]);
            const int readerValue = static_cast<unsigned char>(source.pixels[at]);
            EXPECT_NEAR(printedValue, readerValue, 16) << "box " << i << " component " << k;
        }
    }
}

// Words on a fill of their line's height are shaded in the fill's own
// colour, never a highlight colour the page lacks (Word's lightGray is far
// darker than a 0.9 grey); the code box behind three lines stays one box
// of its size, and the pale yellow fill stays a shape behind its line.
TEST_F(CDrawEndToEndTest, WordsOnAFillTakeItsColour) {
    const std::string document = Part("shaded", "docx", "word/document.xml");
    EXPECT_EQ(document.find("<w:highlight"), std::string::npos);
    const size_t word = document.find("<w:t>light</w:t>");
    ASSERT_NE(word, std::string::npos);
    const size_t run = document.rfind("<w:r>", word);
    EXPECT_NE(document.substr(run, word - run).find("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"e6e6e6\" />"),
              std::string::npos);
    EXPECT_EQ(All(document, "(<v:shape style=\"[^\"]*width:6020;height:1220\")").size(), 1u);
    EXPECT_EQ(All(document, "fillcolor=\"#([0-9a-f]{6})\""), (std::vector<std::string>{"ededed", "fff299"}));

    // Printed: along the top of the grey line's letters, the fill's grey
    // (0.9), as in the PDF.
    const std::string printed = Printed("shaded");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load shaded.docx";
    const CColourPage page = Raster(printed, s_folder + "/shaded");
    const CColourPage source = Raster(Source("shaded"), s_folder + "/shaded-source");
    ASSERT_GT(page.width, 0);
    for (const CColourPage* p : {&source, &page}) {
        int grey = 0;
        for (int x = 72; x < 190; ++x) grey += std::abs(p->Dark(x, 240) - 230) <= 8;
        EXPECT_GT(grey, 80) << (p == &page ? "print" : "source");
    }
}
namespace {

// The fill colours of the Word shapes in document order, with their
// stacking values.
std::vector<std::pair<std::string, int>> WordFills(const std::string& document) {
    std::vector<std::pair<std::string, int>> out;
    const std::regex re("z-index:(-?[0-9]+)\"[^>]*>\\s*<v:shape [^>]*fillcolor=\"#([0-9a-f]{6})\"");
    for (std::sregex_iterator it(document.begin(), document.end(), re), end; it != end; ++it)
        out.emplace_back((*it)[2], std::stoi((*it)[1]));
    return out;
}

// Whether sub appears in all, in its order.
bool InOrder(const std::vector<std::string>& all, const std::vector<std::string>& sub) {
    size_t k = 0;
    for (const std::string& item : all)
        if (k < sub.size() && item == sub[k]) ++k;
    return k == sub.size();
}

// The paths of a Word document's shapes.
std::vector<std::string> WordPaths(const std::string& document) { return All(document, " path=\"([^\"]*)\""); }

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// A tcolorbox title: a soft shadow, the black frame, the white inside
// painted over it, then the words. Every writer stacks them as painted, in
// document order and in stacking values, and the print reads black on
// white inside a black line.
TEST_F(CDrawEndToEndTest, ShapesStackInPaintOrder) {
    const std::vector<std::pair<std::string, int>> fills = WordFills(Part("frame", "docx", "word/document.xml"));
    std::vector<std::string> colours;
    for (const auto& fill : fills) colours.push_back(fill.first);
    EXPECT_EQ(colours, (std::vector<std::string>{"999999", "bfbfbf", "000000", "ffffff"}));
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_LT(fills[1].second, fills[2].second);
    EXPECT_LT(fills[2].second, fills[3].second);

    const std::vector<std::string> slide =
        All(Part("frame", "pptx", "ppt/slides/slide1.xml"), "</a:custGeom>\\s*<a:solidFill>\\s*<a:srgbClr val=\"([0-9a-f]{6})\"");
    EXPECT_EQ(slide, (std::vector<std::string>{"999999", "bfbfbf", "000000", "ffffff"}));

    // RTF: white (16777215) after black (0), each above the one before.
    const std::string rtf = testsupport::ReadAll(Package("frame", "rtf"));
    const std::vector<std::string> rtfFills = All(rtf, "\\{\\\\sn fillColor\\}\\{\\\\sv ([0-9]+)\\}");
    EXPECT_TRUE(InOrder(rtfFills, {"12566463", "0", "16777215"})) << rtf.size();

    const std::string printed = Printed("frame");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load frame.docx";
    const CColourPage page = Raster(printed, s_folder + "/frame");
    const CColourPage source = Raster(Source("frame"), s_folder + "/frame-source");
    ASSERT_GT(page.width, 0);
    for (const CColourPage* p : {&source, &page}) {
        const char* which = p == &page ? "print" : "source";
        EXPECT_GT(p->Dark(330, 120), 240) << which;  // the white inside, right of the title
        EXPECT_LT(p->Dark(72, 120), 100) << which;   // the frame's left side
        EXPECT_GE(DarkRuns(*p, 118, 90, 260), 5) << which;  // the title's letters
    }
}

// gnuplot's atan(x): one stroke of 100 segments with flat ends inside a
// framed plot, and the key's sample line beside its label. The curve is
// one shape of its own 101 vertices in every writer, the frame draws no
// table, and the print shows both flat ends at their heights and the key.
TEST_F(CDrawEndToEndTest, CurveKeepsItsEndsAndItsKey) {
    const std::string document = Part("curve", "docx", "word/document.xml");
    EXPECT_EQ(document.find("<w:tbl>"), std::string::npos);
    size_t curves = 0;
    for (const std::string& path : WordPaths(document))
        if (Count(path, "l") == 100) {
            ++curves;
            EXPECT_EQ(path.rfind("m1440,5040l", 0), 0u) << path.substr(0, 40);
            EXPECT_NE(path.find("l9440,2160e"), std::string::npos);
        }
    EXPECT_EQ(curves, 1u);
    EXPECT_NE(document.find("path=\"m8440,1840l9200,1840e\""), std::string::npos);  // the key

    const std::string slide = Part("curve", "pptx", "ppt/slides/slide1.xml");
    EXPECT_EQ(Count(slide, "<a:lnTo>"), 100u + 1u + 8u + 4u);  // curve, key, ticks, frame
    const std::string rtf = testsupport::ReadAll(Package("curve", "rtf"));
    EXPECT_NE(rtf.find("{\\sn pVerticies}{\\sv 8;101;"), std::string::npos);
    for (const char* type : {"pages", "key"}) {
        const std::string xml = Part("curve", type, std::string(type) == "key" ? "index.apxl" : "index.xml");
        size_t longest = 0;
        for (const std::string& path : All(xml, "sfa:path=\"([^\"]*)\"")) longest = std::max(longest, Count(path, " L "));
        EXPECT_EQ(longest, 100u) << type;
    }

    const std::string printed = Printed("curve");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load curve.docx";
    const CColourPage page = Raster(printed, s_folder + "/curve");
    ASSERT_GT(page.width, 0);
    auto inkNear = [&](int x, int y) {
        int darkest = 255;
        for (int dy = -2; dy <= 2; ++dy) darkest = std::min(darkest, page.Dark(x, y + dy));
        return darkest < 160;
    };
    EXPECT_TRUE(inkNear(80, 252));   // the left end, flat at -1.2
    EXPECT_TRUE(inkNear(200, 252));
    EXPECT_TRUE(inkNear(350, 108));  // the right end, flat at 1.2
    EXPECT_TRUE(inkNear(465, 108));
    EXPECT_FALSE(inkNear(200, 108));
    EXPECT_TRUE(inkNear(440, 92));   // the key's sample line
}

// TCPDF's fills of a move and one curve, a triangle left open, a square
// with a hole (even-odd) and white lettering in clipped groups on a dark
// page (a ring with a hole by the nonzero rule): each is filled as the PDF
// fills it, the hole in the same path as its outline, and what a clip
// holds stays.
TEST_F(CDrawEndToEndTest, FillsAsThePdfFillsThem) {
    const std::vector<std::string> paths = WordPaths(Part("curvefill", "docx", "word/document.xml"));
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], "m1440,2000c5440,4400,1440,4400,5440,2000l1440,2000e x");
    EXPECT_EQ(paths[3], "m6400,8000l8800,8000l8800,5600l6400,5600l6400,8000xm7000,7400l8200,7400l8200,6200l7000,6200l7000,7400e x");
    const std::vector<std::pair<std::string, int>> fills = WordFills(Part("curvefill", "docx", "word/document.xml"));
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].first, "f5deb3");
    EXPECT_EQ(fills[1].first, "009933");

    const std::string slide = Part("curvefill", "pptx", "ppt/slides/slide1.xml");
    EXPECT_EQ(Count(slide, "<a:moveTo>"), 5u);
    EXPECT_EQ(Count(slide, "<a:cubicBezTo>"), 2u);
    const std::string rtf = testsupport::ReadAll(Package("curvefill", "rtf"));
    EXPECT_NE(rtf.find("24577;16384;"), std::string::npos);
    for (const char* type : {"pages", "key"}) {
        const std::string xml = Part("curvefill", type, std::string(type) == "key" ? "index.apxl" : "index.xml");
        EXPECT_NE(xml.find("Z M 31 91 "), std::string::npos) << type;  // the hole, from the box's corner
    }

    // Lettering: four white or cyan outlines over the dark page, in paint
    // order after it.
    const std::vector<std::pair<std::string, int>> letters = WordFills(Part("clipgroup", "docx", "word/document.xml"));
    std::vector<std::string> colours;
    for (const auto& fill : letters) colours.push_back(fill.first);
    EXPECT_EQ(colours, (std::vector<std::string>{"243645", "ffffff", "ffffff", "0099cc", "ffffff", "1a801a"}));

    const std::string printed = Printed("curvefill");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load curvefill.docx";
    const CColourPage fillPage = Raster(printed, s_folder + "/curvefill");
    ASSERT_GT(fillPage.width, 0);
    EXPECT_LT(fillPage.Dark(172, 110), 200);  // the bow tie's beige
    EXPECT_LT(fillPage.Dark(410, 180), 120);  // the curve fill's green
    EXPECT_LT(fillPage.Dark(122, 360), 120);  // the triangle closed by its fill
    EXPECT_LT(fillPage.Dark(330, 340), 120);  // the square's ring
    EXPECT_GT(fillPage.Dark(380, 340), 240);  // its hole

    const std::string printedLetters = Printed("clipgroup");
    ASSERT_TRUE(testsupport::Exists(printedLetters)) << "LibreOffice could not load clipgroup.docx";
    const CColourPage lettersPage = Raster(printedLetters, s_folder + "/clipgroup");
    ASSERT_GT(lettersPage.width, 0);
    EXPECT_GT(lettersPage.Dark(142, 195), 240);  // the first white letter's right foot
    EXPECT_GT(lettersPage.Dark(252, 195), 240);  // the second's
    EXPECT_GT(lettersPage.Dark(412, 150), 240);  // the ring
    EXPECT_LT(lettersPage.Dark(442, 150), 80);   // its hole shows the dark page
    EXPECT_LT(lettersPage.Dark(100, 260), 160);  // the stripe inside its clip
    EXPECT_LT(lettersPage.Dark(300, 260), 80);   // and none past it: the page
}

namespace {

// The pixels of a page within a small distance of an RGB colour, those
// inside the box `skip` (x0, y0, x1, y1) aside.
struct CPixelBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};
int InkOf(const CColourPage& page, int r, int g, int b, CPixelBox skip = CPixelBox{}) {
    int n = 0;
    for (size_t at = 0; at + 2 < page.pixels.size(); at += 3) {
        const int x = static_cast<int>(at / 3 % page.width), y = static_cast<int>(at / 3 / page.width);
        if (x >= skip.x0 && x <= skip.x1 && y >= skip.y0 && y <= skip.y1) continue;
        const int d = std::abs(static_cast<unsigned char>(page.pixels[at]) - r) +
                      std::abs(static_cast<unsigned char>(page.pixels[at + 1]) - g) +
                      std::abs(static_cast<unsigned char>(page.pixels[at + 2]) - b);
        n += d <= 60;
    }
    return n;
}

// The rows (each run of neighbouring rows by its middle) in which at least
// this share of the pixels from x0 to x1 is inked: the level rules there.
constexpr double kRuleRowShare = 0.6;
std::vector<double> RuleRows(const CColourPage& page, int x0, int x1) {
    std::vector<double> rows;
    int first = -1;
    for (int y = 0; y <= page.height; ++y) {
        int inked = 0;
        for (int x = x0; y < page.height && x <= x1; ++x) inked += page.Dark(x, y) < 240;
        const bool rule = y < page.height && inked >= kRuleRowShare * (x1 - x0 + 1);
        if (rule && first < 0) first = y;
        if (!rule && first >= 0) {
            rows.push_back((first + y - 1) / 2.0);
            first = -1;
        }
    }
    return rows;
}

}  // namespace

// matplotlib's default look: the axes filled white, a grid of grey rules,
// then three coloured lines clipped to the axes, each reaching past it.
// The frame and grid make no table in any writer, the lines are stacked
// above the white fill, and the print shows each line's colour as the PDF
// does, inside the axes only. The grid rule on the axes' bottom edge, just
// above the year labels, is the chart's, not a border of the labels'
// paragraph: every grid rule is placed on the page as the chart's other
// shapes are, and prints in the row where the PDF draws it.
TEST_F(CDrawEndToEndTest, ChartGridIsNoTableOverItsLines) {
    const std::vector<std::string> lines = {"1f78b5", "ff800d", "2ba12b"};
    const std::string document = Part("chart", "docx", "word/document.xml");
    EXPECT_EQ(document.find("<w:tbl>"), std::string::npos);
    const std::regex shape("z-index:(-?[0-9]+)\"[^>]*>\\s*<v:shape [^>]*?(?:fillcolor|strokecolor)=\"#([0-9a-f]{6})\"");
    std::map<std::string, int> stacking;
    for (std::sregex_iterator it(document.begin(), document.end(), shape), end; it != end; ++it)
        stacking.emplace((*it)[2], std::stoi((*it)[1]));
    ASSERT_EQ(stacking.count("ffffff"), 1u);
    for (const std::string& line : lines) {
        ASSERT_EQ(stacking.count(line), 1u) << line;
        EXPECT_GT(stacking[line], stacking["ffffff"]) << line;
    }
    EXPECT_EQ(document.find("mso-position-vertical-relative:text"), std::string::npos);
    const std::vector<std::string> gridAnchors =
        All(document, "mso-position-vertical-relative:(\\w+);[^>]*>\\s*<v:shape [^>]*strokecolor=\"#(?:b0b0b0|afafaf)\"");
    EXPECT_EQ(gridAnchors.size(), 12u);
    for (const std::string& anchor : gridAnchors) EXPECT_EQ(anchor, "page");

    const std::string slide = Part("chart", "pptx", "ppt/slides/slide1.xml");
    EXPECT_EQ(slide.find("<a:tbl>"), std::string::npos);
    EXPECT_TRUE(InOrder(All(slide, "<a:srgbClr val=\"([0-9a-fA-F]{6})\""), {"ffffff", lines[0], lines[1], lines[2]}));
    // RTF: no table rows; the lines' colours (blue in the high byte) after
    // the white fill.
    const std::string rtf = testsupport::ReadAll(Package("chart", "rtf"));
    EXPECT_EQ(rtf.find("\\trowd"), std::string::npos);
    EXPECT_TRUE(InOrder(All(rtf, "\\{\\\\sn (?:fillColor|lineColor)\\}\\{\\\\sv ([0-9]+)\\}"),
                        {"16777215", "11892767", "884991", "2859307"}));
    for (const char* type : {"pages", "key"}) {
        const std::string xml = Part("chart", type, std::string(type) == "key" ? "index.apxl" : "index.xml");
        EXPECT_EQ(xml.find("<sf:tabular-model"), std::string::npos) << type;
    }

    const std::string printed = Printed("chart");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load chart.docx";
    const CColourPage page = Raster(printed, s_folder + "/chart");
    const CColourPage source = Raster(Source("chart"), s_folder + "/chart-source");
    ASSERT_GT(page.width, 0);
    ASSERT_GT(source.width, 0);
    for (const std::string& line : lines) {
        const int r = std::stoi(line.substr(0, 2), nullptr, 16), g = std::stoi(line.substr(2, 2), nullptr, 16),
                  b = std::stoi(line.substr(4, 2), nullptr, 16);
        const int inPdf = InkOf(source, r, g, b);
        EXPECT_GT(inPdf, 300) << line;
        EXPECT_GT(InkOf(page, r, g, b), inPdf / 2) << line << " prints hidden";
        // Clipped to the axes, no line prints past them (a pixel of
        // smoothing round the frame aside).
        const CPixelBox axes{70, 98, 474, 352};
        EXPECT_EQ(InkOf(source, r, g, b, axes), 0) << line;
        EXPECT_EQ(InkOf(page, r, g, b, axes), 0) << line << " prints past the axes";
    }
    // The level rules across the axes: the frame's top, five grid rules and
    // the one under the frame's bottom.
    const std::vector<double> drawn = RuleRows(source, 77, 467), printedRows = RuleRows(page, 77, 467);
    EXPECT_EQ(drawn.size(), 7u);
    ASSERT_EQ(printedRows.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_NEAR(printedRows[i], drawn[i], 2) << "rule at " << drawn[i];
}
