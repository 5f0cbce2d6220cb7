// Fixture PDFs through the whole road (engine, layout, Numbers writer,
// package) with the command-line converter, one sheet per page, one sheet
// and tables only: the package as a zip, its index.xml as XML and as an
// iWork document, and what libetonyek reads back.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

// Both paths come from string macros that the build has to define; without them this file does not
// compile. The tests pass them through Quote before they reach a shell command, so a folder name
// with a blank in it stays one argument.
const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;

// Paths below tests/fixtures. The base names have to differ even between folders, because a
// package is found again by mode and base name alone: a second numbers.pdf, say xlsx/numbers.pdf,
// would share numbers.numbers with the first.
const char* const kFixtures[] = {"numbers/numbers.pdf", "numbers/sheets.pdf",  "tables/merged-styled.pdf",
                                 "images/pictures.pdf", "images/drawings.pdf", "docx/links.pdf",
                                 "docx/rotated.pdf",    "numbers/blank.pdf",   "xlsx/digits.pdf"};
// The converter's own flags, the empty one being its default of a sheet per page. Each also gives
// its output folder's name through Folder, so a flag added here has to begin with two dashes.
const char* const kModes[] = {"", "--one-sheet", "--tables-only"};

// Cuts the folders and a four-character extension: "numbers/sheets.pdf" becomes "sheets.pdf" and
// then, 10 - 4 characters long, "sheets". A name without a slash is kept from its start, since
// npos + 1 wraps to 0.
std::string Base(const std::string& pdf) {
    std::string name = pdf.substr(pdf.rfind('/') + 1);
    return name.substr(0, name.size() - 4);
}

// Drops the two dashes, so "--one-sheet" writes to "one-sheet"; the empty mode gets the folder
// "sheets". The set-up and Package both go through here, which keeps the writing and the reading
// side in step.
std::string Folder(const char* mode) { return *mode ? std::string(mode + 2) : std::string("sheets"); }

class NumbersEndToEndTest : public ::testing::Test {
protected:
    // Googletest runs this once, before the first test of the suite: three converter calls with
    // nine files each make the packages that the tests then share. The tests should therefore only
    // read these folders and do their own jobs elsewhere in s_dir.
    static void SetUpTestSuite() {
        // mkdtemp overwrites the six X's with the name it chose, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/folvane-numbers-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const char* mode : kModes) {
            const std::string out = s_dir + "/" + Folder(mode);
            ::mkdir(out.c_str(), 0700);
            // The mode goes in without quotes: the empty mode then leaves just a blank, which the
            // shell skips, where a quoted empty string would reach the converter as an argument.
            std::string command = Quote(kTool) + " --type numbers " + mode + " --out " + Quote(out);
            for (const char* f : kFixtures) command += " " + Quote(kRoot + "/tests/fixtures/" + f);
            int status = 0;
            // The outcome is kept here and judged in the first test, so a failed mode shows up
            // there with the output of all three calls.
            s_log += testsupport::Run(command, status);
            s_status.push_back(status);
        }
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }

    static std::string Package(const char* pdf, const char* mode) {
        return s_dir + "/" + Folder(mode) + "/" + Base(pdf) + ".numbers";
    }
    // unzip -p writes the bare bytes of the entry to standard output, without names or headings,
    // so the result is the XML as it is stored in the package.
    static std::string Index(const std::string& package) {
        std::string xml;
        Shell("unzip -p " + Quote(package) + " index.xml", &xml);
        return xml;
    }

    // These are static because googletest builds a new fixture object for each test, while the
    // converted packages and their log have to outlast them all.
    static std::string s_dir;
    static std::string s_log;
    static std::vector<int> s_status;
};

std::string NumbersEndToEndTest::s_dir;
std::string NumbersEndToEndTest::s_log;
std::vector<int> NumbersEndToEndTest::s_status;

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The callers pass tag beginnings or whole property names, which cannot overlap
// themselves.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The text of the sheet cell at row, column in numbers2raw's output, one
// line per paragraph; "?" when there is no such cell.
std::string CellText(const std::string& raw, int row, int column) {
    // The comma and blank behind the number end it: without them column 1 would also match column
    // 12. The same goes for the row.
    const std::string at = "librevenge:column: " + std::to_string(column) + ", ";
    const std::string rowAt = "librevenge:row: " + std::to_string(row) + ", ";
    for (size_t open = raw.find("openSheetCell("); open != std::string::npos; open = raw.find("openSheetCell(", open + 1)) {
        // Only the line of the openSheetCell call is looked at, so properties of calls further
        // down cannot be taken for this cell's row or column.
        const std::string head = raw.substr(open, raw.find('\n', open) - open);
        if (head.find(at) == std::string::npos || head.find(rowAt) == std::string::npos) continue;
        const size_t close = raw.find("closeSheetCell()", open);
        std::string text;
        // Each round starts at a line break and reads the line behind it. The last line read is
        // closeSheetCell itself, which matches neither branch and adds nothing.
        for (size_t line = raw.find('\n', open); line != std::string::npos && line < close; line = raw.find('\n', line + 1)) {
            const std::string item = raw.substr(line + 1, raw.find('\n', line + 1) - line - 1);
            // The searched text is 17 characters long and the line ends in a parenthesis, hence 17
            // and 18 below: "insertText(text: 5%)" has 20 characters, so 20 - 18 = 2 of them are
            // taken from position 17, "5%".
            const size_t insert = item.find("insertText(text: ");
            if (insert != std::string::npos)
                text += item.substr(insert + 17, item.size() - insert - 18);
            else if (item.find("closeParagraph()") != std::string::npos)
                text += "\n";
        }
        // Each closed paragraph added a line break, the last one too. Without it a cell of two
        // paragraphs reads "12\n34", as the expected texts have it.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // A missing cell has to differ from an empty one, which gives an empty string.
    return "?";
}

}  // namespace

// The listing is compared whole, so it fixes the order of the entries as well: index.xml first,
// then the pictures by number, with no gap, no extra entry and no picture that the XML does not
// name.
TEST_F(NumbersEndToEndTest, PackagesHoldIndexAndPicturesFromZeroAndAreConsistent) {
    for (int status : s_status) EXPECT_EQ(status, 0) << s_log;
    std::string all;
    for (const char* mode : kModes) {
        for (const char* f : kFixtures) {
            const std::string package = Package(f, mode);
            std::string listing;
            Shell("unzip -Z1 " + Quote(package), &listing);
            const std::string xml = Index(package);
            std::string expected = "index.xml\n";
            const size_t pictures = Count(xml, "sf:path=\"picture-");
            for (size_t i = 0; i < pictures; ++i) expected += "picture-" + std::to_string(i) + ".jpeg\n";
            EXPECT_EQ(listing, expected) << f << mode;
            int status = 0;
            // A pipeline ends with the status of its last command, so what is checked is xmllint's
            // verdict; --noout keeps the document itself out of the message.
            const std::string lint = testsupport::Run("unzip -p " + Quote(package) + " index.xml | xmllint --noout -", status);
            EXPECT_EQ(status, 0) << f << mode << lint;
            // libetonyek opens every sheet, a blank page's too.
            std::string raw;
            EXPECT_EQ(Shell("numbers2raw " + Quote(package) + " 2>/dev/null", &raw), 0) << f << mode;
            EXPECT_GE(Count(raw, "openSheet("), 1u) << f << mode;
            // The names are collected so that the Python checker starts once for all 27 packages
            // instead of once for each.
            all += " " + Quote(package);
        }
    }
    int status = 0;
    const std::string report = testsupport::Run("python3 " + Quote(kRoot + "/tests/Support/check_iwork.py") + all, status);
    EXPECT_EQ(status, 0) << report;
}

TEST_F(NumbersEndToEndTest, ModesChooseWhatIsDrawn) {
    const std::string sheets = Index(Package("numbers/sheets.pdf", ""));
    // Page 2 is blank: an empty sheet of its own, each named after its page.
    for (const char* name : {"Sheet 1", "Sheet 2", "Sheet 3"})
        EXPECT_NE(sheets.find(std::string("ls:workspace-name=\"") + name + "\""), std::string::npos) << name;
    std::string raw;
    Shell("numbers2raw " + Quote(Package("numbers/sheets.pdf", "")), &raw);
    for (const char* name : {"Sheet 1)", "Sheet 2)", "Sheet 3)"})
        EXPECT_EQ(Count(raw, std::string("librevenge:sheet-name: ") + name), 1u) << name;
    // The blank behind the tag name matters: "<sf:media" alone would also count the sf:media-ref
    // elements of the z-order. In the same way "<ls:workspace " further down leaves out
    // ls:workspace-array.
    EXPECT_EQ(Count(sheets, "<sf:media "), 2u);
    EXPECT_EQ(Count(sheets, "<sf:tabular-info "), 2u);
    EXPECT_NE(sheets.find("sf:geometry-21\""), std::string::npos);

    const std::string one = Index(Package("numbers/sheets.pdf", "--one-sheet"));
    EXPECT_EQ(Count(one, "<ls:workspace "), 1u);
    EXPECT_NE(one.find("ls:workspace-name=\"Sheet 1\""), std::string::npos);
    EXPECT_EQ(Count(one, "<sf:tabular-info "), 2u);

    const std::string tables = Index(Package("numbers/sheets.pdf", "--tables-only"));
    EXPECT_EQ(Count(tables, "<sf:media "), 0u);
    // The only shape is the empty text box that holds the blank page's sheet.
    EXPECT_EQ(Count(tables, "sfa:sfclass=\"shape\""), 1u);
    EXPECT_EQ(Count(tables, "<sf:tabular-info "), 2u);
    EXPECT_NE(tables.find("<sf:position sfa:x=\"0\" sfa:y=\"0\"/>"), std::string::npos);
}

TEST_F(NumbersEndToEndTest, NumberCellsReadBackAsNumbersTheRestAsText) {
    std::string csv;
    ASSERT_EQ(Shell("numbers2csv " + Quote(Package("numbers/numbers.pdf", "")), &csv), 0);
    // numbers2csv prints numbers in its own %g form and quotes every value.
    for (const char* value : {"\"1.23457e+06\"", "\"-1234.5\"", "\"0.5\"", "\"-0.5\""})
        EXPECT_NE(csv.find(value), std::string::npos) << value << csv;
    for (const char* text : {"12,34", "1,234.", "1.234,5", "+5", "5%", "12 kg", "R&D <a> \"\"q\"\""})
        EXPECT_NE(csv.find(text), std::string::npos) << text << csv;
    // Six significant digits turn 1234567 into 1.23457e+06 in the CSV, so the exact values are
    // looked for in the raw calls instead.
    std::string raw;
    Shell("numbers2raw " + Quote(Package("numbers/numbers.pdf", "")), &raw);
    EXPECT_EQ(Count(raw, "openSheet("), 1u) << raw;
    for (const char* value : {"librevenge:value: 1234567", "librevenge:value: -1234.5", "librevenge:value: 0.5",
                              "librevenge:value: -0.5"})
        EXPECT_NE(raw.find(value), std::string::npos) << value;
    // The table has 4 rows of 3 cells. Four values mean that none of the other eight cells, listed
    // below, was taken for a number.
    EXPECT_EQ(Count(raw, "librevenge:value: "), 4u) << raw;
    // Text cells hold the words as the page shows them: no line break or
    // blank from the cell's padding, no blank line from the leading.
    struct TextCell {
        int row, column;
        const char* text;
    };
    const TextCell cells[] = {{1, 1, "12,34"}, {1, 2, "1,234."}, {2, 0, "1.234,5"},     {2, 1, "+5"},
                              {2, 2, "5%"},    {3, 0, "12 kg"},  {3, 1, "12\n34"}, {3, 2, "R&D <a> \"q\""}};
    for (const TextCell& c : cells) EXPECT_EQ(CellText(raw, c.row, c.column), c.text) << c.row << "," << c.column;

    // The text box's words, in reading order, inside openTextBox.
    std::string sheets;
    Shell("numbers2raw " + Quote(Package("numbers/sheets.pdf", "")), &sheets);
    const size_t box = sheets.find("openTextBox(");
    ASSERT_NE(box, std::string::npos) << sheets;
    const size_t sheet = sheets.find("insertText(text: Sheet)", box);
    // Of the two blanks one belongs to the output format and the other to the text: the gap
    // between two words is written in front of the second one.
    const size_t page = sheets.find("insertText(text:  page)", box);
    const size_t one = sheets.find("insertText(text:  one)", box);
    // A word that is not found gives npos, the largest size_t, and breaks the chain of
    // comparisons, so this also checks that all three words are there.
    EXPECT_TRUE(sheet < page && page < one && one < sheets.find("closeTextBox()", box)) << sheets;
}

// The value of attribute name in the first element of text that has it.
double Attribute(const std::string& text, const std::string& name) {
    // The blank in front makes the whole name match and not the tail of a longer one. The value
    // begins after the blank, the name, the equals sign and the quote, hence size + 3, and stod
    // stops at the closing quote. A missing attribute gives -1, which fails the checks for 0
    // below.
    const size_t at = text.find(" " + name + "=\"");
    return at == std::string::npos ? -1 : std::stod(text.substr(at + name.size() + 3));
}

// The first word of a text box stands where the page has it: the box at the
// block's corner, no padding in its style (the default style's would move
// it 4 pt right and down), no blank in front of the word.
TEST_F(NumbersEndToEndTest, TextBoxesPutTheirFirstWordWhereThePageHasIt) {
    const std::string xml = Index(Package("numbers/sheets.pdf", ""));
    const size_t word = xml.find(">Sheet</sf:span>");
    ASSERT_NE(word, std::string::npos) << "the first word has a blank in front of it";
    // The search runs backwards from the word to the shape that encloses it, so head holds that
    // shape's geometry and style reference and nothing of earlier shapes.
    const size_t shape = xml.rfind("<sf:shape ", word);
    ASSERT_NE(shape, std::string::npos);
    const std::string head = xml.substr(shape, word - shape);
    const std::string ref = "<sf:graphic-style-ref sfa:IDREF=\"";
    const size_t refAt = head.find(ref);
    ASSERT_NE(refAt, std::string::npos) << head;
    const std::string id = head.substr(refAt + ref.size(), head.find('"', refAt + ref.size()) - refAt - ref.size());
    // The definition is found by sfa:ID, which the references, written sfa:IDREF, do not match.
    // The closing quote keeps an id ending in 1 from matching one ending in 10.
    const size_t styleAt = xml.find("sfa:ID=\"" + id + "\"");
    ASSERT_NE(styleAt, std::string::npos) << id;
    const std::string style = xml.substr(styleAt, xml.find("</sf:graphic-style>", styleAt) - styleAt);
    // Two elements share this name: a plain wrapper and, inside it, the one with the four sides.
    // Asking for an attribute behind the name finds the inner one.
    const size_t padding = style.find("<sf:padding sf:");
    ASSERT_NE(padding, std::string::npos) << "the text box inherits the default padding: " << style;
    const std::string pad = style.substr(padding, style.find("/>", padding) - padding);
    for (const char* side : {"sf:left", "sf:top", "sf:right", "sf:bottom"}) EXPECT_EQ(Attribute(pad, side), 0) << side;

    std::string boxes;
    // pdftotext gives each word's box on the page itself, a position that owes nothing to the
    // converter under test.
    Shell("pdftotext -bbox -f 1 -l 1 " + Quote(kRoot + "/tests/fixtures/numbers/sheets.pdf") + " -", &boxes);
    const size_t sheet = boxes.find(">Sheet</word>");
    ASSERT_NE(sheet, std::string::npos) << boxes;
    const double pageX = Attribute(boxes.substr(boxes.rfind("<word", sheet)), "xMin");
    EXPECT_NEAR(Attribute(head, "sfa:x"), pageX, 0.5) << head;
}

// A text becomes a number cell only when no digit of it is lost.
TEST_F(NumbersEndToEndTest, NumberCellsKeepEveryDigitThePageShows) {
    std::string raw;
    ASSERT_EQ(Shell("numbers2raw " + Quote(Package("xlsx/digits.pdf", "")), &raw), 0);
    struct Cell {
        int row, column;
        const char* text;  // a text cell's text, or nothing for a number cell
        double number;
    };
    // Leading zeros and digits beyond 15 keep a cell as text: 123456789012345 is a number, the
    // 16-digit 1234567890123456 is not. Any decimal number of up to 15 significant digits survives
    // the way through a double and back.
    const Cell cells[] = {
        {0, 0, "00123", 0}, {0, 1, "007", 0}, {0, 2, "0012.30", 0}, {0, 3, "9999999999999999999", 0},
        {1, 0, "3.14159265358979323846", 0}, {1, 1, nullptr, 0.5}, {1, 2, nullptr, 123}, {1, 3, nullptr, 1234.5},
        {2, 0, nullptr, -7}, {2, 1, nullptr, 12.3}, {2, 2, nullptr, 123456789012345}, {2, 3, "1234567890123456", 0},
    };
    for (const Cell& c : cells) {
        if (c.text) {
            EXPECT_EQ(CellText(raw, c.row, c.column), c.text) << c.row << "," << c.column;
            continue;
        }
        const std::string at = "librevenge:column: " + std::to_string(c.column) + ", ";
        const std::string rowAt = "librevenge:row: " + std::to_string(c.row) + ", ";
        // No expected number has this value, so a cell that is missing, or that came out as text,
        // fails the comparison.
        double value = -1e300;
        for (size_t open = raw.find("openSheetCell("); open != std::string::npos; open = raw.find("openSheetCell(", open + 1)) {
            const std::string head = raw.substr(open, raw.find('\n', open) - open);
            const size_t v = head.find("librevenge:value: ");
            if (head.find(at) != std::string::npos && head.find(rowAt) != std::string::npos && v != std::string::npos)
                value = std::stod(head.substr(v + 18));
        }
        EXPECT_EQ(value, c.number) << c.row << "," << c.column;
    }
    EXPECT_EQ(Count(raw, "librevenge:value: "), 6u) << raw;
}

TEST_F(NumbersEndToEndTest, UnwritableDestinationFailsAndLeavesNothing) {
    // A plain file where the output folder should be.
    const std::string file = s_dir + "/plain-file";
    Shell("touch " + Quote(file));
    // A path below a plain file cannot be created by any user, root included, whom permission bits
    // on a folder would not stop.
    const std::string out = file + "/sub";
    int status = 0;
    testsupport::Run(Quote(kTool) + " --type numbers --out " + Quote(out) + " " +
                         Quote(kRoot + "/tests/fixtures/numbers/numbers.pdf"),
                     status);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(testsupport::Exists(out + "/numbers.numbers"));
    std::string listing;
    Shell("ls -A " + Quote(s_dir), &listing);
    EXPECT_EQ(listing.find("TempCreateDir"), std::string::npos) << listing;
}

TEST_F(NumbersEndToEndTest, CancelledJobsLeaveNothing) {
    const std::string five = kRoot + "/tests/Driver/fixtures/five-pages.pdf";
    struct Case {
        const char* name;
        // As the names have it, count 5 falls in page 3 and count 10 after the last of the five
        // pages, which makes two counts a page.
        const char* args;
    } cases[] = {
        {"cancel at page 3", "--cancel-after 5"},
        {"cancel at page 3, one sheet", "--one-sheet --cancel-after 5"},
        {"cancel after the last page", "--cancel-after 10"},
    };
    for (const Case& c : cases) {
        const std::string work = s_dir + "/job";
        Shell("rm -rf " + Quote(work) + " && mkdir -p " + Quote(work + "/tmp"));
        Shell("cp " + Quote(five) + " " + Quote(work + "/five.pdf"));
        int status = 0;
        // The job runs inside its own folder, with its own TMPDIR and a relative input name, so
        // files left beside the input or in the temporary folder both come within reach of the
        // find below.
        const std::string log = testsupport::Run("cd " + Quote(work) + " && TMPDIR=" + Quote(work + "/tmp") + " " +
                                                     Quote(kTool) + " --type numbers " + c.args + " five.pdf",
                                                 status);
        // A cancelled job has an exit status of its own, so a crash or an ordinary failure does
        // not pass for one.
        EXPECT_EQ(status, 3) << c.name << log;
        std::string left;
        // The input and the tmp folder itself are left out of the list. The -path test compares
        // the whole path, so a file inside ./tmp is still reported.
        Shell("cd " + Quote(work) + " && find . -mindepth 1 ! -name five.pdf ! -path ./tmp | sort", &left);
        EXPECT_EQ(left, "") << c.name;
    }
}
