// Fixture PDFs through the whole road (engine, layout, Pages writer,
// package) with the command-line converter, in the default text-box layout
// and in the flowing layout: the package as a zip, its index.xml as XML and
// as an iWork document, and the words libetonyek reads back.

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

// Both paths come from macros that the build has to define as string literals.
const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;

struct Fixture {
    const char* pdf;  // under tests/fixtures
    bool ordered;     // one column: the words come in reading order
};

// Later tests pick fixtures by position: 0, 1, 2, 3, 12, 15 and 20. Add new ones at the end,
// because an insertion would silently point those tests at other documents.
const Fixture kFixtures[] = {
    {"pages/sizes.pdf", true},         {"pages/spacing.pdf", false},      {"pages/escapes.pdf", true},
    {"pages/shapes.pdf", true},        {"docx/plain.pdf", true},          {"docx/columns.pdf", false},
    {"docx/headings.pdf", true},       {"docx/links.pdf", true},          {"docx/rotated.pdf", false},
    {"docx/cells.pdf", false},         {"layout/two-columns.pdf", false}, {"layout/justified.pdf", true},
    {"tables/merged-styled.pdf", false}, {"tables/two-tables.pdf", false}, {"tables/page-break.pdf", false},
    {"images/pictures.pdf", true},     {"images/drawings.pdf", true},     {"images/textattrs.pdf", false},
    {"capture/paths.pdf", false},       {"numbers/blank.pdf", true},
    {"pages/wide-substitute.pdf", false},     {"pages/narrow-table.pdf", false},
};

// The empty string is the default layout and adds no option to the command. Its missing first
// character is also what selects the boxes folder over the flowing one.
const char* const kLayouts[] = {"", "--flowing-text"};

// Drops the folder and the four characters of the extension: docx/plain.pdf becomes plain. All
// packages of a layout share one folder, so base names must be unique across the fixture folders.
std::string Base(const std::string& pdf) {
    std::string name = pdf.substr(pdf.rfind('/') + 1);
    return name.substr(0, name.size() - 4);
}

// Converts every fixture in both layouts once, into one folder.
class PagesEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-pages-e2e-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and not a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const char* layout : kLayouts) {
            const std::string out = s_dir + (*layout ? "/flowing" : "/boxes");
            ::mkdir(out.c_str(), 0700);
            std::string command = Quote(kTool) + " --type pages " + layout + " --out " + Quote(out);
            // All fixtures go into a single run for each layout, so there is one exit status per
            // layout and not per document.
            for (const Fixture& f : kFixtures) command += " " + Quote(kRoot + "/tests/fixtures/" + f.pdf);
            int status = 0;
            s_log += testsupport::Run(command, status);
            s_status.push_back(status);
        }
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }

    static std::string Package(const Fixture& f, const char* layout) {
        return s_dir + (*layout ? "/flowing/" : "/boxes/") + Base(f.pdf) + ".pages";
    }
    // unzip -p prints the member to standard output, so nothing is unpacked to disk.
    static std::string Index(const std::string& package) {
        std::string xml;
        Shell("unzip -p " + Quote(package) + " index.xml", &xml);
        return xml;
    }

    // Static because GoogleTest builds a new fixture object for each test, while the converted
    // packages are shared by all of them.
    static std::string s_dir;
    static std::string s_log;
    static std::vector<int> s_status;
};

std::string PagesEndToEndTest::s_dir;
std::string PagesEndToEndTest::s_log;
std::vector<int> PagesEndToEndTest::s_status;

}  // namespace

TEST_F(PagesEndToEndTest, EveryFixtureConverts) {
    // The log holds the output of both runs, so a failure in either layout prints it whole.
    for (int status : s_status) EXPECT_EQ(status, 0) << s_log;
    for (const char* layout : kLayouts)
        for (const Fixture& f : kFixtures) EXPECT_TRUE(testsupport::Exists(Package(f, layout))) << f.pdf << layout;
}

TEST_F(PagesEndToEndTest, PackageHoldsIndexAndTheReferencedPicturesFromZero) {
    for (const char* layout : kLayouts) {
        for (const Fixture& f : kFixtures) {
            const std::string package = Package(f, layout);
            std::string listing;
            Shell("unzip -Z1 " + Quote(package), &listing);
            const std::string xml = Index(package);
            // A set, so a picture placed several times counts once, just as it is stored once in
            // the package.
            std::set<std::string> referenced;
            for (size_t at = xml.find("sf:path=\"picture-"); at != std::string::npos;
                 at = xml.find("sf:path=\"picture-", at + 1))
                referenced.insert(xml.substr(at + 9, xml.find('"', at + 9) - at - 9));
            std::string expected = "index.xml\n";
            // With n distinct references the names must be exactly picture-0 to picture-(n-1); a
            // gap in the numbering fails the count. The expected listing is built in the same
            // numeric order, so the order inside the zip is checked too, with index.xml first.
            for (size_t i = 0; i < referenced.size(); ++i) {
                const std::string name = "picture-" + std::to_string(i) + ".jpeg";
                EXPECT_TRUE(referenced.count(name)) << f.pdf << " " << name;
                expected += name + "\n";
            }
            EXPECT_EQ(listing, expected) << f.pdf << layout;
            // Plain UTF-8, no byte-order mark.
            EXPECT_EQ(xml.compare(0, 21, "<?xml version=\"1.0\" ?"), 0) << f.pdf;
        }
    }
    // Keeps the loop above from passing on packages without pictures: this fixture must reach at
    // least a third one.
    EXPECT_NE(Index(Package(kFixtures[15], "")).find("sf:path=\"picture-2.jpeg\""), std::string::npos);
}

TEST_F(PagesEndToEndTest, IndexIsWellFormedAndConsistent) {
    std::string all;
    for (const char* layout : kLayouts) {
        for (const Fixture& f : kFixtures) {
            const std::string package = Package(f, layout);
            all += " " + Quote(package);
            int status = 0;
            const std::string lint =
                testsupport::Run("unzip -p " + Quote(package) + " index.xml | xmllint --noout -", status);
            EXPECT_EQ(status, 0) << f.pdf << layout << lint;
        }
    }
    int status = 0;
    // The script gets all packages of both layouts in one call, so its report may concern several
    // documents.
    const std::string check = testsupport::Run("python3 " + Quote(kRoot + "/tests/Support/check_iwork.py") + all, status);
    EXPECT_EQ(status, 0) << check;
}

// The consistency check finds the faults it is there for.
TEST_F(PagesEndToEndTest, ConsistencyCheckFindsBrokenReferences) {
    const std::string good = Index(Package(kFixtures[12], ""));  // a table: every kind of reference
    // Each case changes one spot in a good index and names the message that the script must give
    // for it.
    struct Case {
        const char* from;
        const char* to;
        const char* fault;
    } cases[] = {
        {"sfa:ID=\"SFTVectorStyle-3\"", "sfa:ID=\"SFTVectorStyle-2\"", "sfa:ID SFTVectorStyle-2 defined twice"},
        {"sfa:ID=\"SFTCellStyle-2\"", "sfa:ID=\"SFTCellStyle-X\"", "sfa:IDREF SFTCellStyle-2 before"},
        {"sf:parent-ident=\"character-style-null\"", "sf:parent-ident=\"character-style-nix\"",
         "parent character-style-nix is no style"},
        {"sf:style=\"paragraph-new-style-33\"", "sf:style=\"paragraph-new-style-9999\"",
         "style paragraph-new-style-9999 is not defined"},
        {"sl:version=\"92008102400\"", "sl:version=\"1\"", "version"},
    };
    for (const Case& c : cases) {
        std::string xml = good;
        const size_t at = xml.find(c.from);
        // Stops here if the writer no longer produces the searched text, since replace would throw
        // on npos.
        ASSERT_NE(at, std::string::npos) << c.from;
        // Only the first occurrence changes. References to a renamed ID therefore keep the old
        // name and lose their target.
        xml.replace(at, std::string(c.from).size(), c.to);
        const std::string folder = s_dir + "/broken";
        // A fresh folder for each case, because zip would otherwise update the archive left by the
        // case before.
        Shell("rm -rf " + Quote(folder) + " && mkdir " + Quote(folder));
        FILE* out = std::fopen((folder + "/index.xml").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), out);
        std::fclose(out);
        Shell("cd " + Quote(folder) + " && zip -q broken.pages index.xml");
        int status = 0;
        const std::string report = testsupport::Run(
            "python3 " + Quote(kRoot + "/tests/Support/check_iwork.py") + " " + Quote(folder + "/broken.pages"), status);
        EXPECT_EQ(status, 1) << c.from;
        // The exit status alone is not enough: Python also ends with 1 on an uncaught exception,
        // so the report must name the expected fault.
        EXPECT_NE(report.find(c.fault), std::string::npos) << report;
    }
}

TEST_F(PagesEndToEndTest, LibetonyekReadsTheSourcesWords) {
    for (const char* layout : kLayouts) {
        for (const Fixture& f : kFixtures) {
            std::string read;
            EXPECT_EQ(Shell("pages2text " + Quote(Package(f, layout)) + " 2>/dev/null", &read), 0) << f.pdf << layout;
            std::vector<std::string> got = testsupport::Words(read);
            std::vector<std::string> want = testsupport::Words(testsupport::PdfText(kRoot + "/tests/fixtures/" + f.pdf));
            // Sorting both sides forgives only the order. A lost, doubled or split word still
            // makes the lists differ.
            if (!f.ordered) {
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
            }
            EXPECT_EQ(got, want) << f.pdf << layout;
        }
    }
}

TEST_F(PagesEndToEndTest, DocumentHasTheLargestPageSizeAndTextBoxesAsFrames) {
    std::string boxes, flowing;
    Shell("pages2raw " + Quote(Package(kFixtures[0], "")) + " 2>/dev/null", &boxes);
    Shell("pages2raw " + Quote(Package(kFixtures[0], "--flowing-text")) + " 2>/dev/null", &flowing);
    // The page size belongs to the document and must be the same in both layouts, whereas frames
    // appear only with text boxes.
    for (const std::string* raw : {&boxes, &flowing}) {
        EXPECT_NE(raw->find("fo:page-height: 792.0000pt, fo:page-width: 842.0000pt"), std::string::npos) << *raw;
    }
    EXPECT_NE(boxes.find("openFrame("), std::string::npos);
    EXPECT_EQ(flowing.find("openFrame("), std::string::npos);
    EXPECT_NE(Index(Package(kFixtures[0], "")).find("sl:page-width=\"842.000\" sl:page-height=\"792.000\""),
              std::string::npos);
}

TEST_F(PagesEndToEndTest, EscapesTextAndLinkTargets) {
    for (const char* layout : kLayouts) {
        const std::string xml = Index(Package(kFixtures[2], layout));
        EXPECT_NE(xml.find("R&amp;D "), std::string::npos) << layout;
        EXPECT_NE(xml.find("&lt;a&gt; "), std::string::npos) << layout;
        // Quotes stay as they are in running text, but inside the href attribute below they have
        // to become &quot; or they would end the value.
        EXPECT_NE(xml.find("\"q\" "), std::string::npos) << layout;
        EXPECT_NE(xml.find("href=\"http://example.org/?a=1&amp;b=&quot;2&quot;\""), std::string::npos) << layout;
    }
}

TEST_F(PagesEndToEndTest, WritesVisibleShapesWithTheirStrokes) {
    const std::string xml = Index(Package(kFixtures[3], ""));
    // The 250 fill, the dotted and the dash-dot line, the curve with its line;
    // the 251 fill counts as white and is left out.
    size_t styles = 0;
    // Searches for the defining sfa:ID, so uses of a style elsewhere are not counted.
    for (size_t at = xml.find("sfa:ID=\"shape-style-"); at != std::string::npos; at = xml.find("sfa:ID=\"shape-style-", at + 1))
        ++styles;
    EXPECT_EQ(styles, 4u);
    EXPECT_NE(xml.find("sf:cap=\"round\""), std::string::npos);  // the dotted line
    // This is the float nearest to 0.001 printed with the digits of a double, so the exact text
    // depends on the value passing through a float.
    EXPECT_NE(xml.find("<sf:element sf:val=\"0.0010000000474974513\"/>"), std::string::npos);
    // The 250 fill is written, but as near-white it is a transparent one.
    const size_t first = xml.find("sfa:ID=\"shape-style-1\"");
    ASSERT_NE(first, std::string::npos);
    // The window of 600 characters keeps the search near the first style, so a later fill further
    // on cannot satisfy it.
    EXPECT_NE(xml.substr(first, 600).find("sfa:r=\"1\" sfa:g=\"1\" sfa:b=\"1\" sfa:a=\"0\"/></sf:fill>"), std::string::npos);
    // The curve then the line: one path, a curve piece, a line piece, no close.
    bool curveThenLine = false;
    for (size_t at = xml.find("sfa:path=\""); at != std::string::npos; at = xml.find("sfa:path=\"", at + 1)) {
        const std::string path = xml.substr(at + 10, xml.find('"', at + 10) - at - 10);
        const size_t curve = path.find("C ");
        // The line piece is searched from the curve onwards, which fixes their order. A Z followed
        // by M would mean that one part was closed and a new one begun. One matching path is
        // enough.
        if (curve != std::string::npos && path.find("  L ", curve) != std::string::npos &&
            path.find("Z M") == std::string::npos)
            curveThenLine = true;
    }
    EXPECT_TRUE(curveThenLine);
}

TEST_F(PagesEndToEndTest, WritesTabsAndLineHeights) {
    for (const char* layout : kLayouts) {
        const std::string xml = Index(Package(kFixtures[1], layout));
        // A tab needs two things: the element in the text, and the stop in the paragraph style
        // that says where it leads.
        EXPECT_NE(xml.find("<sf:tab />"), std::string::npos) << layout;
        EXPECT_NE(xml.find("<sf:tabstop sf:pos="), std::string::npos) << layout;
    }
}

namespace {

// The sfa: attribute a of the first element after from, as a number.
double NumberAfter(const std::string& xml, size_t from, const std::string& element, const std::string& a) {
    // The space after the name keeps a longer element name with the same beginning from matching.
    const size_t at = xml.find("<" + element + " ", from);
    if (at == std::string::npos) return -1;
    const size_t value = xml.find("sfa:" + a + "=\"", at);
    // The added 6 covers sfa: before the name and =" behind it; atof then stops at the closing
    // quote. A missing element or attribute gives -1, which fails the position and width checks
    // that use it.
    return value == std::string::npos ? -1 : std::atof(xml.c_str() + value + a.size() + 6);
}

}  // namespace

TEST_F(PagesEndToEndTest, SizesTextBoxesForTheirLinesInTheFaceTheyName) {
    // Courier New sets each 10-point letter 6 points wide where the page's
    // Courier has 5: a column's box keeps its place and is wide enough for
    // its longest line, or the reader wraps the lines and the box cuts off
    // what follows.
    const Fixture& f = kFixtures[20];
    // Guards the index: if the list is reordered, the test stops here instead of measuring another
    // document.
    ASSERT_STREQ(f.pdf, "pages/wide-substitute.pdf");
    const std::string xml = Index(Package(f, ""));
    // At 6 points a letter the first column needs 40 * 6 = 240 points and the second 42 * 6 = 252.
    // From 330 the second ends at 582 at the earliest, which still fits the 612-point page.
    struct Column {
        const char* first;  // the column's first word
        double x;           // where the column stands on the page
        int longest;        // letters of its longest line
    } columns[] = {{">alpha ", 72, 40}, {">falcon ", 330, 42}};
    for (const Column& c : columns) {
        // The leading > ties the word to the start of a text run, directly behind a tag.
        const size_t word = xml.find(c.first);
        ASSERT_NE(word, std::string::npos) << c.first;
        // Searching backwards from the word finds the nearest shape opened before it, which is
        // taken as the column's box.
        const size_t box = xml.rfind("<sf:drawable-shape", word);
        ASSERT_NE(box, std::string::npos) << c.first;
        EXPECT_NEAR(NumberAfter(xml, box, "sf:position", "x"), c.x, 0.01) << c.first;
        const double width = NumberAfter(xml, box, "sf:size", "w");
        EXPECT_GE(width, 6.0 * c.longest) << c.first;
        // The box may grow to the right but not past the page edge; the extra 0.01 allows for
        // rounding.
        EXPECT_LE(c.x + width, 612.01) << c.first;
    }
}

TEST_F(PagesEndToEndTest, FailedAndCancelledJobsLeaveNothing) {
    const std::string five = kRoot + "/tests/Driver/fixtures/five-pages.pdf";
    struct Case {
        const char* name;
        std::string args;
        int exitCode;
    } cases[] = {
        // An output "folder" that is a file: the tool refuses it before
        // anything runs; the writer's own failure to pack is the writer
        // tests' case.
        {"unwritable", "--out five.pdf", 2},
        {"cancel at page 3", "--cancel-after 5", 3},
        {"cancel after the last page", "--cancel-after 10", 3},
    };
    for (const Case& c : cases) {
        const std::string work = s_dir + "/job";
        // Each job gets an empty folder with its own tmp inside, so leftovers of an earlier case
        // cannot be mistaken for this one's.
        Shell("rm -rf " + Quote(work) + " && mkdir -p " + Quote(work + "/tmp"));
        Shell("cp " + Quote(five) + " " + Quote(work + "/five.pdf"));
        int status = 0;
        // TMPDIR points into the work folder, which brings temporary files that the tool leaves
        // there into view of the search below.
        const std::string log = testsupport::Run("cd " + Quote(work) + " && TMPDIR=" + Quote(work + "/tmp") + " " +
                                                     Quote(kTool) + " --type pages " + c.args + " five.pdf",
                                                 status);
        EXPECT_EQ(status, c.exitCode) << c.name << log;
        std::string left;
        // Only the input and the tmp folder itself are excused. Files inside tmp are still listed,
        // and so is a partial package next to the input.
        Shell("cd " + Quote(work) + " && find . -mindepth 1 ! -name five.pdf ! -path ./tmp | sort", &left);
        EXPECT_EQ(left, "") << c.name;
    }
}
