// Fixture PDFs through the whole road with the command-line converter: the
// presentation as a zip, its index.apxl as XML and as an iWork document, and
// the slides, sizes, cells and words libetonyek reads back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

// Both macros come from the build as strings: the source root, under which the fixtures and the
// checkers are found, and the converter to run.
const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;

struct Fixture {
    const char* pdf;     // under tests/fixtures
    const char* pages;   // --pages, or "" for all
    // Compared with the number of startSlide calls key2raw prints, so with a page selection it
    // counts the selected pages: 2 for 2-3.
    int slides;          // slides written
    // Matched as printed, in inches with four decimals: 612 x 792 points give a width of 8.5000
    // and a height of 11.0000, and 842 / 72 gives 11.6944.
    const char* size;    // the slide size key2raw gives
    // An empty text means that the words are not checked.
    const char* words;   // words in reading order on the slides
    // Each name ends with a line break, because the text is compared with the listing as it stands
    // and its breaks are counted to get the number of pictures.
    const char* pictures;  // unzip -Z1 beside index.apxl
};

// Place matters at both ends: the first row is the one searched for the 6-point dot, and the last
// has to be key/cells.pdf. New rows belong between them.
const Fixture kFixtures[] = {
    {"key/slides.pdf", "", 3, "svg:height: 11.0000in, svg:width: 8.5000in",
     "Quarterly review \u2022 Sales grew in every region \u2022 R&D <a> \"q\" stays as written", "picture-0.jpeg\n"},
    {"key/slides.pdf", "2-3", 2, "svg:height: 11.0000in, svg:width: 8.5000in", "Picture and shape Price list Fruit Price",
     "picture-0.jpeg\n"},
    // 612 x 792 then 842 x 595: the largest width and height, 842 x 792 pt.
    {"key/sizes.pdf", "", 2, "svg:height: 11.0000in, svg:width: 11.6944in",
     "Letter page in portrait Landscape page of another size", ""},
    {"docx/plain.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Paper records are slow to search", ""},
    {"docx/links.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Open the project website", ""},
    {"docx/columns.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"docx/rotated.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"tables/ruled-3x3.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Item Qty Price", ""},
    {"tables/merged-styled.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"tables/two-tables.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"images/pictures.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Three pictures",
     "picture-0.jpeg\npicture-1.jpeg\npicture-2.jpeg\n"},
    {"images/drawings.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "Shapes and lines", ""},
    {"numbers/blank.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
    {"key/cells.pdf", "", 1, "svg:height: 11.0000in, svg:width: 8.5000in", "", ""},
};

// Cuts exactly four characters, so the name must end in an extension as long as .pdf:
// key/slides.pdf gives slides.
std::string Base(const std::string& pdf) {
    std::string name = pdf.substr(pdf.rfind('/') + 1);
    return name.substr(0, name.size() - 4);
}

// Each fixture in its own folder, so that one PDF converts once per page selection.
std::string Folder(const Fixture& f) {
    // Slashes become underscores to keep one flat folder per row: key/slides.pdf with pages 2-3
    // gives key_slides-2-3, apart from key_slides for the whole file.
    std::string folder = f.pdf;
    folder = folder.substr(0, folder.size() - 4) + (*f.pages ? std::string("-") + f.pages : "");
    for (char& c : folder)
        if (c == '/') c = '_';
    return folder;
}

// The fixtures are converted once, before the first test, and the tests read the packages from the
// shared folder. A failed conversion is kept in s_status and the output of the runs in s_log, so a
// test that relies on the packages starts by asserting the status.
class KeynoteEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/folvane-key-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const Fixture& f : kFixtures) {
            const std::string out = s_dir + "/" + Folder(f);
            std::string command = "mkdir -p " + Quote(out) + " && " + Quote(kTool) + " --type key --out " + Quote(out);
            if (*f.pages) command += " --pages " + std::string(f.pages);
            int status = 0;
            s_log += testsupport::Run(command + " " + Quote(kRoot + "/tests/fixtures/" + f.pdf), status);
            // A failure does not end the loop, and a later success leaves the status as it is, so
            // one bad fixture is enough to stop the tests that assert it.
            if (status != 0) s_status = status;
        }
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }
    static std::string Package(const Fixture& f) { return s_dir + "/" + Folder(f) + "/" + Base(f.pdf) + ".key"; }
    // Drops the exit status of the command; where success matters, the tests call Shell and
    // compare its result.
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

// The search resumes one character after a match, so overlapping matches would count too.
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
        // The whole listing is compared: index.apxl comes first, the pictures follow in order, and
        // an extra entry fails.
        EXPECT_EQ(Out("unzip -Z1 " + Quote(key)), std::string("index.apxl\n") + f.pictures) << f.pdf;
        // A pipe returns the status of its last command, so this is the verdict of xmllint. A
        // missing index.apxl reaches it as empty input and fails as well.
        EXPECT_EQ(Shell("unzip -p " + Quote(key) + " index.apxl | xmllint --noout - 2>/dev/null"), 0) << f.pdf;
        std::string check;
        EXPECT_EQ(Shell("python3 " + Quote(kRoot + "/tests/Support/check_iwork.py") + " --main index.apxl " + Quote(key),
                        &check),
                  0)
            << f.pdf << check;
        std::string theme;
        EXPECT_EQ(Shell("python3 " + Quote(kRoot + "/tests/Keynote/check_theme.py") + " " + Quote(key), &theme), 0)
            << f.pdf << theme;
        std::string raw;
        EXPECT_EQ(Shell("key2raw " + Quote(key) + " 2>&1", &raw), 0) << f.pdf;
        EXPECT_EQ(Count(raw, "startSlide("), static_cast<size_t>(f.slides)) << f.pdf;
        // Every slide names the master the slides use and takes the slide size;
        // the master's white background comes with it.
        EXPECT_EQ(Count(raw, std::string("startSlide(draw:fill: solid, draw:fill-color: #ffffff, "
                                         "librevenge:master-page-name: Title & Subtitle, ") + f.size),
                  static_cast<size_t>(f.slides))
            << f.pdf << raw.substr(0, 400);
        if (*f.words) {
            // The expected words have to appear as one run, so their order across the slides is
            // checked too.
            const std::string text = testsupport::Collapse(Out("key2text " + Quote(key) + " 2>&1"));
            EXPECT_NE(text.find(f.words), std::string::npos) << f.pdf << text;
        }
    }
}

// Pictures, tables and dots in Keynote's own form: every element with its
// identifier, the file named twice, no Pages drawing order anywhere, and a
// segment of no length drawn from its box's corner.
TEST_F(KeynoteEndToEndTest, PicturesTablesAndDotsTakeTheKeynoteForm) {
    ASSERT_EQ(s_status, 0) << s_log;
    size_t tables = 0;
    for (const Fixture& f : kFixtures) {
        const std::string xml = Out("unzip -p " + Quote(Package(f)) + " index.apxl");
        EXPECT_EQ(Count(xml, "sl:order"), 0u) << f.pdf;
        const size_t pictures = Count(f.pictures, "\n");
        // The opening tag is searched together with its identifier, so an element without one
        // leaves the count short. A fixture without pictures expects 0.
        for (const char* id : {"<sf:media sfa:ID=\"sf:media-", "<sf:image-media sfa:ID=\"sf:image-media-",
                               "<sf:filtered-image sfa:ID=\"sf:filtered-image-", "<sf:unfiltered sfa:ID=\"sf:unfiltered-"})
            EXPECT_EQ(Count(xml, id), pictures) << f.pdf << " " << id;
        // Pictures are numbered from 0, and the same number has to stand in the data identifier,
        // the path and the display name.
        for (size_t p = 0; p < pictures; ++p) {
            const std::string n = std::to_string(p);
            EXPECT_EQ(Count(xml, "<sf:data sfa:ID=\"sf:data-" + n + "\" sf:path=\"picture-" + n +
                                     ".jpeg\" sf:displayname=\"picture-" + n + ".jpeg\"/>"),
                      1u)
                << f.pdf << " " << n;
        }
        const size_t n = Count(xml, "<sf:tabular-info ");
        tables += n;
        for (const char* id :
             {"<sf:tabular-info sfa:ID=\"sf:tabular-info-", "<sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"sf:geometry-",
              "<sf:tabular-model sfa:ID=\"sf:tabular-model-", "<sf:grid sfa:ID=\"sf:grid-",
              "<sf:datasource sfa:ID=\"sf:datasource-"})
            EXPECT_EQ(Count(xml, id), n) << f.pdf << " " << id;
        // Equal counts show that no column lacks its fitting width of 0; the next line asks the
        // same of the rows, whose fitting height varies.
        EXPECT_EQ(Count(xml, "<sf:grid-column "), Count(xml, "sf:fitting-width=\"0\"")) << f.pdf;
        EXPECT_EQ(Count(xml, "<sf:grid-row "), Count(xml, "sf:fitting-height=")) << f.pdf;
    }
    // The comparisons above also hold for packages without tables, 0 against 0; this keeps the
    // test from passing when no table was written.
    EXPECT_GE(tables, 4u);
    // The 6-point dot of the picture slide, its box 6 points square.
    EXPECT_EQ(Count(Out("unzip -p " + Quote(Package(kFixtures[0])) + " index.apxl"), "sfa:path=\"M 0 0 L 3 3\""), 1u);
}

// A cell as key2raw gives it, or as a .tables.json file places it.
struct Cell {
    // Row and column count from 0. The spans stand columns first, the order in which both readers
    // fill the struct.
    int row, column, columns, rows;
    std::string words;
    bool operator==(const Cell& o) const {
        return row == o.row && column == o.column && columns == o.columns && rows == o.rows && words == o.words;
    }
};

// GoogleTest prints cells with this when a comparison fails: row 0, column 1, two columns wide and
// one row high reads (0,1 2x1 'Price').
std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << "(" << c.row << "," << c.column << " " << c.columns << "x" << c.rows << " '" << c.words << "')";
}

// Reads the number behind the first place where the key is followed by a colon and a space, which
// the + 2 steps over. atoi stops at the first character that is not part of the number, so the
// rest of the line does not matter.
int Property(const std::string& line, const std::string& key, int otherwise) {
    const size_t at = line.find(key + ": ");
    return at == std::string::npos ? otherwise : std::atoi(line.c_str() + at + key.size() + 2);
}

// The cells of each table of a key2raw listing, with their words.
std::vector<std::vector<Cell>> RawTables(const std::string& raw) {
    std::vector<std::vector<Cell>> tables;
    // Points into the vector of the current table, which may move its cells when it grows. It is
    // set again right after each push_back, so no stale pointer is used.
    Cell* cell = nullptr;
    std::istringstream in(raw);
    for (std::string line; std::getline(in, line);) {
        if (line.find("startTableObject(") != std::string::npos) {
            tables.emplace_back();
        } else if (line.find("openTableCell(") != std::string::npos && !tables.empty()) {
            // A missing position becomes -1, which cannot equal an expected cell, while a missing
            // span means 1.
            tables.back().push_back({Property(line, "librevenge:row", -1), Property(line, "librevenge:column", -1),
                                     Property(line, "table:number-columns-spanned", 1),
                                     Property(line, "table:number-rows-spanned", 1), ""});
            cell = &tables.back().back();
        } else if (line.find("closeTableCell(") != std::string::npos) {
            cell = nullptr;
        } else if (cell && line.find("insertText(") != std::string::npos) {
            // 11 is the length of "insertText(". The last closing bracket on the line ends the
            // text, so brackets within the words survive.
            const size_t open = line.find("insertText(") + 11;
            cell->words += " " + line.substr(open, line.rfind(')') - open);
        }
    }
    for (auto& table : tables)
        for (Cell& c : table) c.words = testsupport::Collapse(c.words);
    return tables;
}

// The cells of a .tables.json file ([[[text, columns, rows], ...] per row]
// per table) at the grid places they take: a cell goes to the first column
// no earlier span covers.
std::vector<std::vector<Cell>> JsonTables(const std::string& json) {
    std::vector<std::vector<Cell>> tables;
    // Marks the grid places covered so far in the current table, by row and column, and grows as
    // spans reach further.
    std::vector<std::vector<bool>> taken;
    int depth = 0, row = -1;
    std::vector<std::string> values;
    // Places beyond the grown part count as free, so the search for a column comes to an end.
    auto isTaken = [&](int r, int c) { return r < static_cast<int>(taken.size()) && c < static_cast<int>(taken[r].size()) && taken[r][c]; };
    // The depth of the brackets tells what opens: 2 a table, 3 a row, 4 a cell. Strings are
    // consumed whole, so brackets inside them do not disturb the count.
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '[') {
            ++depth;
            // The row starts at -1 because opening the first row raises it to 0. The marks are
            // cleared so that spans of one table do not push cells of the next aside.
            if (depth == 2) tables.emplace_back(), taken.clear(), row = -1;
            if (depth == 3) ++row;
            if (depth == 4) values.clear();
        } else if (c == ']') {
            if (depth == 4 && values.size() == 3) {
                // A cell two rows high at row 0, column 0 also takes row 1, column 0, so the first
                // cell listed for row 1 lands in column 1.
                int column = 0;
                while (isTaken(row, column)) ++column;
                Cell cell{row, column, std::stoi(values[1]), std::stoi(values[2]), testsupport::Collapse(values[0])};
                for (int r = row; r < row + cell.rows; ++r) {
                    if (static_cast<int>(taken.size()) <= r) taken.resize(r + 1);
                    // Widened only when too short, since a plain resize could cut off marks
                    // further right.
                    if (static_cast<int>(taken[r].size()) < column + cell.columns) taken[r].resize(column + cell.columns);
                    for (int k = column; k < column + cell.columns; ++k) taken[r][k] = true;
                }
                tables.back().push_back(cell);
            }
            --depth;
        } else if (c == '"') {
            std::string s;
            // The character after a backslash is taken as it stands, so an escaped quote does not
            // end the string. The loop leaves i on the closing quote, which the outer loop then
            // passes.
            for (++i; i < json.size() && json[i] != '"'; ++i) s += (json[i] == '\\' && i + 1 < json.size()) ? json[++i] : json[i];
            values.push_back(s);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::string n;
            while (i < json.size() && std::isdigit(static_cast<unsigned char>(json[i]))) n += json[i++];
            // The digit loop stops one character past the number. Without this step back the outer
            // loop would skip the bracket that follows a span, and the cell would not close.
            --i;
            values.push_back(n);
        }
    }
    return tables;
}

TEST_F(KeynoteEndToEndTest, TablesReadBackAsTheirCellsWithTheirWords) {
    ASSERT_EQ(s_status, 0) << s_log;
    for (const Fixture& f : kFixtures) {
        const std::string pdf = kRoot + "/tests/fixtures/" + f.pdf;
        const std::string json = pdf.substr(0, pdf.size() - 4) + ".tables.json";
        // The expected cells describe the whole PDF, so a row with a page selection is passed
        // over, as is a fixture without such a file.
        if (*f.pages || !testsupport::Exists(json)) continue;
        std::string expected;
        Shell("cat " + Quote(json), &expected);
        // Vectors compare in order, so tables and cells have to come in the same sequence on both
        // sides.
        EXPECT_EQ(RawTables(Out("key2raw " + Quote(Package(f)) + " 2>&1")), JsonTables(expected)) << f.pdf;
    }
}

// The paragraphs of each cell of a key2raw listing: "" for an empty one
// with its line height, the words of the others.
std::vector<std::vector<std::string>> CellParagraphs(const std::string& raw) {
    std::vector<std::vector<std::string>> cells;
    std::istringstream in(raw);
    bool inCell = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("openTableCell(") != std::string::npos) {
            cells.emplace_back();
            inCell = true;
        } else if (line.find("closeTableCell(") != std::string::npos) {
            inCell = false;
        } else if (inCell && line.find("openParagraph(") != std::string::npos) {
            const size_t at = line.find("fo:line-height: ");
            // 16 is the length of the searched text, and six characters hold a height such as
            // 0.1389 without its unit.
            cells.back().push_back("empty " + (at == std::string::npos ? std::string() : line.substr(at + 16, 6)));
        } else if (inCell && line.find("insertText(") != std::string::npos) {
            const size_t open = line.find("insertText(") + 11;
            // Text joins the paragraph opened last, so the listing must open one before the first
            // text of a cell.
            std::string& p = cells.back().back();
            // The first words replace the mark of an empty paragraph; later runs are joined to
            // them.
            if (p.compare(0, 5, "empty") == 0) p.clear();
            p = testsupport::Collapse(p + " " + line.substr(open, line.rfind(')') - open));
        }
    }
    return cells;
}

TEST_F(KeynoteEndToEndTest, CellsKeepTheirLineBreaksAndVerticalGaps) {
    ASSERT_EQ(s_status, 0) << s_log;
    const Fixture& f = kFixtures[sizeof(kFixtures) / sizeof(kFixtures[0]) - 1];
    // The row is taken by its place at the end, so this stops the test if another fixture is
    // appended after it.
    ASSERT_STREQ(f.pdf, "key/cells.pdf");
    const std::vector<std::vector<std::string>> cells = CellParagraphs(Out("key2raw " + Quote(Package(f)) + " 2>&1"));
    ASSERT_EQ(cells.size(), 4u);
    auto text = [](const std::vector<std::string>& cell) {
        std::vector<std::string> words;
        for (const std::string& p : cell)
            if (p.compare(0, 5, "empty") != 0) words.push_back(p);
        return words;
    };
    // Each line its own paragraph, the space above it an empty one.
    EXPECT_EQ(text(cells[0]), (std::vector<std::string>{"Two lines", "in one cell"}));
    // Gap, line, gap, line: a mark stands before each of the two lines.
    ASSERT_EQ(cells[0].size(), 4u);
    EXPECT_EQ(cells[0][0].compare(0, 5, "empty"), 0);
    EXPECT_EQ(cells[0][2].compare(0, 5, "empty"), 0);
    // 24 points down: two 10-point paragraphs and the rest.
    ASSERT_EQ(cells[1].size(), 4u);
    // 10 / 72 of an inch is 0.1389. Two such paragraphs take 20 of the 24 points, so the third
    // holds the remaining 4 and must show another height.
    EXPECT_EQ(cells[1][0], "empty 0.1389");
    EXPECT_EQ(cells[1][1], "empty 0.1389");
    EXPECT_EQ(cells[1][2].compare(0, 5, "empty"), 0);
    EXPECT_NE(cells[1][2], "empty 0.1389");
    EXPECT_EQ(cells[1][3], "Low line");
    EXPECT_EQ(text(cells[2]), std::vector<std::string>{"Plain"});
    // The first line of the two ends with a line break, the last does not.
    const std::string xml = Out("unzip -p " + Quote(Package(f)) + " index.apxl");
    // Looked up in the XML itself, because CellParagraphs does not record line breaks.
    for (const std::string ending : {"> lines</sf:span><sf:br/></sf:p>", "> cell</sf:span></sf:p>"})
        EXPECT_NE(xml.find(ending), std::string::npos) << ending;
}

// These jobs run the converter themselves and use none of the shared packages, so s_status is not
// asserted here.
TEST_F(KeynoteEndToEndTest, FailedAndCancelledJobsLeaveNothing) {
    const std::string five = kRoot + "/tests/Driver/fixtures/five-pages.pdf";
    struct Case {
        const char* name;
        std::string args;
        int exitCode;
    } cases[] = {
        // A destination under a plain file cannot be made, whoever runs.
        {"unwritable", "--out blocker/sub", 2},
        // Five progress reports: the job stops at page 3 of 5.
        {"cancel at page 3", "--cancel-after 5", 3},
    };
    for (const Case& c : cases) {
        const std::string work = s_dir + "/job";
        // A fresh folder for each case keeps the leftovers of one job from being counted against
        // the next.
        Shell("rm -rf " + Quote(work) + " && mkdir -p " + Quote(work + "/tmp") + " && touch " + Quote(work + "/blocker"));
        Shell("cp " + Quote(five) + " " + Quote(work + "/five.pdf"));
        int status = 0;
        // The job runs inside the work folder with TMPDIR pointing there too, so temporary files
        // it leaves show up in the listing below.
        const std::string log = testsupport::Run("cd " + Quote(work) + " && TMPDIR=" + Quote(work + "/tmp") + " " +
                                                     Quote(kTool) + " --type key " + c.args + " five.pdf",
                                                 status);
        EXPECT_EQ(status, c.exitCode) << c.name << log;
        std::string left;
        // Leaving out the path ./tmp hides the folder but not its contents, so a forgotten
        // temporary file is still listed.
        Shell("cd " + Quote(work) + " && find . -mindepth 1 ! -name five.pdf ! -name blocker ! -path ./tmp | sort", &left);
        EXPECT_EQ(left, "") << c.name;
    }
    Shell("rm -rf " + Quote(s_dir + "/job"));
}
