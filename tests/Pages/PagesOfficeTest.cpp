// Pages packages opened in LibreOffice (its Apple Pages import): printed to
// PDF, the words, pictures and drawings must be the source's; saved as HTML,
// the tables must be the detected ones, spans included.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;

struct Printed {
    const char* pdf;  // under tests/fixtures
    const char* layout;
    bool ordered;
};

const Printed kPrinted[] = {
    {"pages/sizes.pdf", "", true},          {"pages/escapes.pdf", "--flowing-text", true},
    {"docx/plain.pdf", "--flowing-text", true},
    {"docx/columns.pdf", "", false},        {"images/pictures.pdf", "", true},
    {"images/drawings.pdf", "", true},      {"pages/shapes.pdf", "", true},
    {"pages/wide-substitute.pdf", "", false}, {"justify/columns3-10.pdf", "--flowing-text", true},
    // Short headers and codes in narrow cells: every cell prints its whole text.
    {"pages/narrow-table.pdf", "", false},
};

const char* const kTables[] = {"merged-styled", "ruled-3x3", "two-tables"};

std::string Base(const std::string& pdf) {
    std::string name = pdf.substr(pdf.rfind('/') + 1);
    return name.substr(0, name.size() - 4);
}

// An 8-bit grey image of pdftoppm's -gray output.
struct Grey {
    int w = 0, h = 0;
    std::string pixels;
    bool Ink(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && (unsigned char)pixels[y * w + x] < 200; }
};

Grey Render(const std::string& pdf, const std::string& prefix) {
    Shell("pdftoppm -gray -r 24 -f 1 -l 1 " + Quote(pdf) + " " + Quote(prefix));
    Grey g;
    const std::string data = testsupport::ReadAll(prefix + "-1.pgm");
    int maxValue = 0, used = 0;
    if (std::sscanf(data.c_str(), "P5 %d %d %d%n", &g.w, &g.h, &maxValue, &used) == 3 && used > 0)
        g.pixels = data.substr(used + 1);
    if (g.pixels.size() < static_cast<size_t>(g.w) * g.h) g.w = g.h = 0;
    return g;
}

// The share of a's ink from row top down that b has within one pixel.
double Covered(const Grey& a, const Grey& b, int top) {
    long ink = 0, covered = 0;
    for (int y = top; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (!a.Ink(x, y)) continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = b.Ink(x + dx, y + dy);
            covered += near;
        }
    return ink ? static_cast<double>(covered) / ink : 0;
}

int ImageCount(const std::string& pdf) {
    std::string list;
    Shell("pdfimages -list " + Quote(pdf) + " 2>/dev/null", &list);
    int lines = 0;
    for (char c : list) lines += c == '\n';
    return lines - 2;  // two header lines
}

class PagesOfficeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-pages-office-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        std::vector<std::string> packages;
        for (const Printed& p : kPrinted) {
            const std::string out = s_dir + "/" + Base(p.pdf);
            Shell("mkdir -p " + Quote(out));
            Shell(Quote(kTool) + " --type pages " + p.layout + " --out " + Quote(out) + " " +
                  Quote(kRoot + "/tests/fixtures/" + p.pdf) + " >/dev/null 2>&1");
            packages.push_back(out + "/" + Base(p.pdf) + ".pages");
        }
        // One LibreOffice run prints them all.
        testsupport::ConvertInOffice(packages, "Apple Pages", "pdf", s_dir, s_dir + "/printed");
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }
    static std::string PrintOf(const Printed& p) { return s_dir + "/printed/" + Base(p.pdf) + ".pdf"; }
    static std::string s_dir;
};

std::string PagesOfficeTest::s_dir;

}  // namespace

TEST_F(PagesOfficeTest, PrintsTheSourcesWords) {
    for (const Printed& p : kPrinted) {
        ASSERT_TRUE(testsupport::Exists(PrintOf(p))) << p.pdf << ": LibreOffice did not open it";
        std::vector<std::string> got = testsupport::Words(testsupport::PdfText(PrintOf(p)));
        std::vector<std::string> want = testsupport::Words(testsupport::PdfText(kRoot + "/tests/fixtures/" + p.pdf));
        if (!p.ordered) {
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
        }
        EXPECT_EQ(got, want) << p.pdf << " " << p.layout;
    }
}

TEST_F(PagesOfficeTest, PrintsTheLinesOfTextSetInAWiderSubstitute) {
    // Each column's lines stay the PDF's lines, none wrapped: a wrapped line
    // pushes the last ones out of their box.
    const Printed& wide = kPrinted[7];
    ASSERT_STREQ(wide.pdf, "pages/wide-substitute.pdf");
    EXPECT_EQ(testsupport::PdfText(PrintOf(wide)), testsupport::PdfText(kRoot + "/tests/fixtures/" + wide.pdf));
}

// Three justified columns that paragraphs run through, in the body: every
// printed line starts in one of the page's columns (54, 226 and 398 points;
// a first line 10 further in), and each column holds lines.
TEST_F(PagesOfficeTest, PrintsRunOnParagraphsInTheirColumns) {
    const Printed& columns = kPrinted[8];
    ASSERT_STREQ(columns.pdf, "justify/columns3-10.pdf");
    std::string boxes;
    Shell("pdftotext -bbox-layout " + Quote(PrintOf(columns)) + " -", &boxes);
    const float lefts[] = {54, 226, 398};
    int held[3] = {0, 0, 0};
    int lines = 0;
    for (size_t at = boxes.find("<line xMin=\""); at != std::string::npos;
         at = boxes.find("<line xMin=\"", at + 1)) {
        const float x = std::stof(boxes.substr(at + 12, 16));
        ++lines;
        for (int k = 0; k < 3; ++k)
            if (x > lefts[k] - 6 && x < lefts[k] + 16) ++held[k];
    }
    EXPECT_GT(lines, 60);
    EXPECT_EQ(held[0] + held[1] + held[2], lines);
    for (int k = 0; k < 3; ++k) EXPECT_GT(held[k], lines / 5) << "column " << k + 1;
}

TEST_F(PagesOfficeTest, PrintsEveryPicture) {
    const Printed& pictures = kPrinted[4];
    EXPECT_EQ(ImageCount(PrintOf(pictures)), ImageCount(kRoot + "/tests/fixtures/" + pictures.pdf));
    EXPECT_EQ(ImageCount(PrintOf(pictures)), 3);
}

TEST_F(PagesOfficeTest, DrawsTheShapesWhereTheSourceHasInk) {
    // Compared below the shapes page's heading: LibreOffice indents first
    // lines by their left indent twice, which moves a line of text.
    struct Case {
        const Printed* p;
        int top;  // pixel row at 24 dpi
    } cases[] = {{&kPrinted[5], 0}, {&kPrinted[6], 30}};
    for (const Case& c : cases) {
        const Printed* p = c.p;
        const Grey source = Render(kRoot + "/tests/fixtures/" + p->pdf, s_dir + "/source-" + Base(p->pdf));
        const Grey printed = Render(PrintOf(*p), s_dir + "/printed-" + Base(p->pdf));
        ASSERT_GT(source.w, 0);
        ASSERT_EQ(printed.w, source.w) << p->pdf;
        ASSERT_EQ(printed.h, source.h) << p->pdf;
        EXPECT_GT(Covered(source, printed, c.top), 0.9) << p->pdf;
        EXPECT_GT(Covered(printed, source, c.top), 0.9) << p->pdf;
    }
}

TEST_F(PagesOfficeTest, ReadsTheDetectedTablesWithTheirSpans) {
    for (const char* name : kTables) {
        const std::string out = s_dir + "/tables";
        Shell("mkdir -p " + Quote(out));
        Shell(Quote(kTool) + " --type pages --out " + Quote(out) + " " +
              Quote(kRoot + "/tests/fixtures/tables/" + name + ".pdf") + " >/dev/null 2>&1");
        int status = 0;
        const std::string report = testsupport::Run(
            "python3 " + Quote(kRoot + "/tests/Tables/check_docx_tables.py") + " " + Quote(out + "/" + name + ".pages") +
                " " + Quote(kRoot + "/tests/fixtures/tables/" + name + ".tables.json") + " 'Apple Pages'",
            status);
        EXPECT_EQ(status, 0) << name << "\n" << report;
    }
}
