// Fixture PDFs through the whole road with the command-line converter: the
// presentation as a zip, its index.apxl as XML and as an iWork document, and
// the slides, sizes, cells and words libetonyek reads back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;

struct Fixture {
    const char* pdf;     // under tests/fixtures
    int slides;          // pages of the fixture
    const char* size;    // the slide size key2raw gives
    const char* words;   // words in reading order on the slides
    const char* pictures;  // unzip -Z1 beside index.apxl
};

const Fixture kFixtures[] = {
    {"docx/plain.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Paper records are slow to search", ""},
    {"docx/links.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Open the project website", ""},
    {"docx/columns.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"docx/rotated.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"tables/ruled-3x3.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Item Qty Price", ""},
    {"tables/merged-styled.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"tables/two-tables.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"images/pictures.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Three pictures",
     "picture-0.jpeg\npicture-1.jpeg\npicture-2.jpeg\n"},
    {"images/drawings.pdf", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Shapes and lines", ""},
    // 612 x 792 then 842 x 595: the largest width and height, 842 x 792 pt.
    {"pages/sizes.pdf", 2, "svg:height: 11.0000in, svg:width: 11.6944in", "", ""},
};

std::string Base(const std::string& pdf) {
    std::string name = pdf.substr(pdf.rfind('/') + 1);
    return name.substr(0, name.size() - 4);
}

class KeynoteEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-key-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        std::string command = Quote(kTool) + " --type key --out " + Quote(s_dir);
        for (const Fixture& f : kFixtures) command += " " + Quote(kRoot + "/tests/fixtures/" + f.pdf);
        s_log = testsupport::Run(command, s_status);
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }
    static std::string Package(const Fixture& f) { return s_dir + "/" + Base(f.pdf) + ".key"; }
    static std::string Out(const std::string& command) {
        std::string out;
        Shell(command, &out);
        return out;
    }

    static std::string s_dir;
    static std::string s_log;
    static int s_status;
};

std::string KeynoteEndToEndTest::s_dir;
std::string KeynoteEndToEndTest::s_log;
int KeynoteEndToEndTest::s_status = 0;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(KeynoteEndToEndTest, EveryFixtureIsAConsistentPresentation) {
    ASSERT_EQ(s_status, 0) << s_log;
    for (const Fixture& f : kFixtures) {
        const std::string key = Package(f);
        EXPECT_EQ(Out("unzip -Z1 " + Quote(key)), std::string("index.apxl\n") + f.pictures) << f.pdf;
        EXPECT_EQ(Shell("unzip -p " + Quote(key) + " index.apxl | xmllint --noout - 2>/dev/null"), 0) << f.pdf;
        std::string check;
        EXPECT_EQ(Shell("python3 " + Quote(kRoot + "/tests/Support/check_iwork.py") + " --main index.apxl " + Quote(key),
                        &check),
                  0)
            << f.pdf << check;
        const std::string raw = Out("key2raw " + Quote(key) + " 2>&1");
        EXPECT_EQ(Count(raw, "startSlide("), static_cast<size_t>(f.slides)) << f.pdf;
        EXPECT_EQ(Count(raw, std::string("startSlide(librevenge:master-page-name: Title & Subtitle, ") + f.size), static_cast<size_t>(f.slides))
            << f.pdf << raw.substr(0, 400);
        if (*f.words) {
            const std::string text = testsupport::Collapse(Out("key2text " + Quote(key) + " 2>&1"));
            EXPECT_NE(text.find(f.words), std::string::npos) << f.pdf << text;
        }
    }
}

TEST_F(KeynoteEndToEndTest, TablesReadBackAsCellsWithTheirWords) {
    ASSERT_EQ(s_status, 0) << s_log;
    const std::string raw = Out("key2raw " + Quote(s_dir + "/ruled-3x3.key") + " 2>&1");
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(Count(raw, "librevenge:column: " + std::to_string(col) + ", librevenge:row: " + std::to_string(row)), 1u)
                << row << "," << col;
    const std::string merged = Out("key2raw " + Quote(s_dir + "/merged-styled.key") + " 2>&1");
    EXPECT_NE(merged.find("table:number-columns-spanned: 2"), std::string::npos);
}

TEST_F(KeynoteEndToEndTest, PageSelectionAndUnwritableDestination) {
    const std::string out = s_dir + "/selected";
    Shell("mkdir -p " + Quote(out));
    ASSERT_EQ(Shell(Quote(kTool) + " --type key --pages 2 --out " + Quote(out) + " " +
                    Quote(kRoot + "/tests/fixtures/pages/sizes.pdf") + " >/dev/null 2>&1"),
              0);
    const std::string raw = Out("key2raw " + Quote(out + "/sizes.key") + " 2>&1");
    EXPECT_EQ(Count(raw, "startSlide("), 1u);
    // A destination under a plain file cannot be made (whoever runs).
    const std::string blocker = s_dir + "/blocker";
    Shell("touch " + Quote(blocker));
    EXPECT_NE(Shell(Quote(kTool) + " --type key --out " + Quote(blocker + "/sub") + " " +
                    Quote(kRoot + "/tests/fixtures/docx/plain.pdf") + " >/dev/null 2>&1"),
              0);
    EXPECT_EQ(Out("ls -A " + Quote(s_dir) + " | grep -c -v '\\.key$'"), "2\n");  // selected/ and blocker only
}
