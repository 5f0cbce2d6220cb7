// Fixture PDFs through the whole road (engine, slide layout, PowerPoint
// writer, package) with the command-line converter. Each fixture is
// converted once; the package is checked as a zip and part by part, then
// LibreOffice Impress prints it once, and the printout must have a page per
// slide at the slide's size, each page's words, and the drawings and
// pictures where the source has them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Images/InkMask.h"
#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

// Runs the converter on one fixture per parameter, then judges the .pptx it made. SetUp converts
// into a temporary folder, unpacks the package and works out the selected page range; the test
// body needs all of that in place. CheckPackage looks at the zip, its content types, relationships
// and slides, then the body compares slide size, tables and fixture-specific XML. CheckOffice
// comes after these, since it needs the expected slide size, and compares a printout of the
// package with the source PDF. The free functions above the fixture class turn tool output, XML
// and JSON into plain values that can be compared.
const std::string kFixtures = FOLVANE_FIXTURES_DIR;

// The trailing members have defaults, so an entry of kCases may stop after ink.
struct Case {
    const char* pdf;    // below tests/fixtures
    const char* pages;  // --pages, or "" for all
    bool tables;        // compare the tables with <name>.tables.json
    bool ink;           // compare the drawings and pictures with the source
    // Words left out of the printout comparison: text the source draws
    // mirrored or at no size, which pdftotext reads from the source but a
    // slide cannot show as such. They must still be in the slide's text.
    std::vector<std::string> unprinted = {};
    // The slide size where pdfinfo cannot tell it (it refuses a page box of
    // 10^8 points and reports Letter instead); 0: the largest page's.
    double slideSide = 0;
    // Whether the printout's words are compared with the source's: not for
    // text the source squeezes to no width or size, which pdftotext reads
    // as run-together letters.
    bool comparePrintedWords = true;
};

// pptx/slides is listed twice, whole and as pages 2-3, so that a selection not starting at page 1
// is covered too.
const Case kCases[] = {
    {"pptx/slides", "", false, true},   {"pptx/slides", "2-3", false, false}, {"pptx/sizes", "", false, false},
    {"pptx/unicode", "", false, false}, {"pptx/escapes", "", false, false},   {"docx/plain", "", false, false},
    {"docx/columns", "", false, false}, {"docx/headings", "", false, false},  {"docx/links", "", false, false},
    {"docx/rotated", "", false, false}, {"docx/turned", "", false, false},    {"docx/cells", "", false, false},
    {"tables/ruled-3x3", "", true, false}, {"tables/merged-styled", "", true, false},
    {"tables/two-tables", "", true, false}, {"images/pictures", "", false, true},
    {"images/drawings", "", false, true}, {"images/links", "", false, false}, {"images/chart", "", false, true},
    {"engine/rotated", "", false, false, {"Mirror", "rorriM", "Flat", "Zero"}}, {"capture/paths", "", false, true},  {"layout/degenerate", "", false, false, {}, 4032, false},
    {"pptx/poster", "", false, false}, {"pptx/poster-unit", "", false, false, {}, 4032},
};

// GoogleTest finds this overload through the namespace of Case and uses it to show the parameter
// in its messages.
void PrintTo(const Case& c, std::ostream* out) { *out << c.pdf << (*c.pages ? " pages " : "") << c.pages; }

// GoogleTest accepts just letters, digits and underscores here and wants unique names, so
// tables/ruled-3x3 becomes tables_ruled_3x3. The page range itself is not part of the name: a
// second range of the same fixture would collide with the first.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.pdf) + (*info.param.pages ? std::string("_pages") : "");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Returns the given capture group of every match; group 0 is the whole match. The regex is a named
// local because the iterator keeps a pointer to it.
std::vector<std::string> All(const std::string& text, const std::string& pattern, int group = 1) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) found.push_back((*it)[group]);
    return found;
}

// The space before the name stops a longer attribute that ends in the same letters from matching.
// An absent attribute and an empty one both give an empty string.
std::string Attribute(const std::string& tag, const std::string& name) {
    std::smatch m;
    return std::regex_search(tag, m, std::regex(" " + name + "=\"([^\"]*)\"")) ? m[1].str() : std::string();
}

// A package path from a relationship target: relative to the source part's
// folder, "../" resolved.
std::string Resolve(const std::string& relsPath, const std::string& target) {
    // Names in the zip have no leading slash, so an absolute target just loses its own.
    if (!target.empty() && target[0] == '/') return target.substr(1);
    // "a/_rels/b.xml.rels" describes "a/b.xml": targets are relative to "a/".
    std::string base = relsPath.substr(0, relsPath.rfind("_rels/"));
    // For ppt/slides/_rels/slide1.xml.rels and ../media/1image.jpeg the base is ppt/slides/. The
    // pieces ppt and slides are pushed, ".." removes slides, and the result is
    // ppt/media/1image.jpeg. For _rels/.rels the base is empty.
    std::vector<std::string> parts;
    std::istringstream in(base + target);
    std::string piece;
    while (std::getline(in, piece, '/')) {
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            // A ".." above the package root is ignored.
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(piece);
        }
    }
    std::string path;
    for (const std::string& p : parts) path += (path.empty() ? "" : "/") + p;
    return path;
}

std::string Unescape(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    // The ampersand entity is last in the list so that text is decoded once: &amp;lt; becomes &lt;
    // and is not turned into a bracket.
    for (const auto& e : entities) {
        for (size_t at = text.find(e.first); at != std::string::npos; at = text.find(e.first, at + 1))
            text.replace(at, std::strlen(e.first), e.second);
    }
    return text;
}

// Sizes of pages first..last of a PDF in points.
std::vector<std::pair<double, double>> PageSizes(const std::string& pdf, int first, int last) {
    std::string info;
    Shell("pdfinfo -f " + std::to_string(first) + " -l " + std::to_string(last) + " " + Quote(pdf) + " 2>/dev/null",
          &info);
    std::vector<std::pair<double, double>> sizes;
    // A page turned a quarter shows its sides exchanged.
    const std::regex size("Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts[^\n]*\n(Page +[0-9]+ rot: +([0-9]+))?");
    // The rotation line is optional in the pattern, and a page without one counts as unturned. A
    // page of 595 x 842 turned by 90 or 270 is returned as 842 x 595.
    for (std::sregex_iterator it(info.begin(), info.end(), size), end; it != end; ++it) {
        const int rotation = (*it)[4].matched ? std::stoi((*it)[4]) : 0;
        double w = std::stod((*it)[1]), h = std::stod((*it)[2]);
        if (rotation % 180 == 90) std::swap(w, h);
        sizes.emplace_back(w, h);
    }
    return sizes;
}

int PageCount(const std::string& pdf) {
    std::string info;
    Shell("pdfinfo " + Quote(pdf) + " 2>/dev/null", &info);
    const std::vector<std::string> pages = All(info, "Pages: +([0-9]+)");
    // Without a page count the result is 0, which makes Slides() 0 as well.
    return pages.empty() ? 0 : std::stoi(pages[0]);
}

// Words of a text as a sorted list, without bullets (their glyph is the
// writer's choice) and, where a font for them may be missing, without
// ideographs: those are checked in the XML.
std::vector<std::string> WordSet(const std::string& text, const std::vector<std::string>& skip) {
    std::vector<std::string> words;
    for (const std::string& word : testsupport::Words(text)) {
        if (std::find(skip.begin(), skip.end(), word) != skip.end()) continue;
        if (word == "\xe2\x80\xa2" || word == "\xc2\xb7") continue;
        const std::wstring wide = Utf8ToWide(word);
        // One character in this range drops the whole word, on both sides of the comparison.
        if (std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return c >= 0x2e80 && c <= 0x9fff; })) continue;
        words.push_back(word);
    }
    // Sorting makes the comparison independent of reading order. Repeated words stay in the list,
    // so a word printed twice but drawn once is still noticed.
    std::sort(words.begin(), words.end());
    return words;
}

// The text, column span and row span of every cell that starts at its
// position, row by row, of each a:tbl of a slide.
typedef std::vector<std::vector<std::tuple<std::string, int, int>>> TableCells;

// The pieces of text between each open and the following close, in order.
std::vector<std::string> Between(const std::string& text, const std::string& open, const std::string& close) {
    // Each piece includes its opening text and excludes the closing one, so callers strip or
    // inspect the start themselves. The search goes on one character after each opening, and an
    // opening without a close ends it.
    std::vector<std::string> pieces;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t end = text.find(close, at + open.size());
        if (end == std::string::npos) break;
        pieces.push_back(text.substr(at, end - at));
    }
    return pieces;
}

std::vector<TableCells> SlideTables(const std::string& slide) {
    std::vector<TableCells> tables;
    for (const std::string& table : Between(slide, "<a:tbl>", "</a:tbl>")) {
        TableCells rows;
        // The closing tag is searched for with the space before its bracket, just as the table
        // writer puts it out.
        for (const std::string& row : Between(table, "<a:tr ", "</a:tr >")) {
            std::vector<std::tuple<std::string, int, int>> cells;
            for (const std::string& cell : Between(row, "<a:tc", "</a:tc>")) {
                const std::string tag = cell.substr(0, cell.find('>') + 1);
                // The search text <a:tc also finds <a:tcPr inside a cell. That piece runs to the
                // same </a:tc> and would count as a second cell.
                if (tag.compare(0, 7, "<a:tcPr") == 0) continue;
                // Positions covered by a merge are left out, so a row may list fewer cells than
                // the grid has columns.
                if (!Attribute(tag, "hMerge").empty() || !Attribute(tag, "vMerge").empty()) continue;
                std::string text;
                // Each piece still begins with its <a:t> tag, five characters long. The runs are
                // joined without a separator, as one word may be split over several.
                for (const std::string& t : Between(cell, "<a:t>", "</a:t>")) text += Unescape(t.substr(5));
                text = testsupport::Collapse(text);
                const std::string span = Attribute(tag, "gridSpan"), spanRows = Attribute(tag, "rowSpan");
                // An absent span attribute means a span of 1.
                cells.emplace_back(text, span.empty() ? 1 : std::stoi(span), spanRows.empty() ? 1 : std::stoi(spanRows));
            }
            rows.push_back(cells);
        }
        tables.push_back(rows);
    }
    return tables;
}

// The tables of a .tables.json file: [[[text, columns, rows], ...], ...] per table.
std::vector<TableCells> JsonTables(const std::string& json) {
    std::vector<TableCells> tables;
    int depth = 0;
    std::vector<std::string> values;
    // The bracket depth tells what is open: 1 the file, 2 a table, 3 a row, 4 a cell. So
    // [[[["A",2,1]]]] gives one table with one row, whose cell has the text A, two columns and one
    // row.
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '[') {
            ++depth;
            if (depth == 2) tables.emplace_back();
            if (depth == 3) tables.back().emplace_back();
            if (depth == 4) values.clear();
        } else if (c == ']') {
            // A cell is stored at its closing bracket, once its three values are known; with any
            // other number of values it is dropped.
            if (depth == 4 && values.size() == 3)
                tables.back().back().emplace_back(values[0], std::stoi(values[1]), std::stoi(values[2]));
            --depth;
        } else if (c == '"') {
            std::string s;
            // The character after a backslash is taken as it stands, so an escaped quote does not
            // end the string.
            for (++i; i < json.size() && json[i] != '"'; ++i) s += (json[i] == '\\' && i + 1 < json.size()) ? json[++i] : json[i];
            values.push_back(s);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::string n;
            while (i < json.size() && std::isdigit(static_cast<unsigned char>(json[i]))) n += json[i++];
            // The digit loop stops one past the number and the for loop steps on again. Without
            // this step back, the bracket closing a cell such as ["A",2,1] would be skipped and
            // the depth would go wrong.
            --i;
            values.push_back(n);
        }
    }
    return tables;
}

class CPptxEndToEndTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/pptx-end-to-end-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        // Set only after mkdtemp has succeeded, so TearDown can tell from an empty string that
        // there is nothing to delete.
        folder = pattern;
        const Case& c = GetParam();
        source = kFixtures + "/" + c.pdf + ".pdf";
        // The part after the slash is not unique: docx/rotated and engine/rotated both give
        // rotated. Checks meant for one of such a pair must compare the whole pdf path instead.
        name = std::string(c.pdf).substr(std::string(c.pdf).find('/') + 1);
        package = folder + "/" + name + ".pptx";
        int status = 0;
        const std::string output = testsupport::Run(
            Quote(FOLVANE_CONVERT_TOOL) + " --type pptx" + (*c.pages ? " --pages " + std::string(c.pages) : "") +
                " --out " + Quote(folder) + " " + Quote(source),
            status);
        // A failed assertion here keeps the test body from running, so the checks can rely on the
        // package being there.
        ASSERT_EQ(status, 0) << output;
        ASSERT_TRUE(testsupport::Exists(package)) << output;
        parts = folder + "/parts";
        ASSERT_EQ(Shell("unzip -q -o " + Quote(package) + " -d " + Quote(parts)), 0);
        std::string list;
        Shell("unzip -Z1 " + Quote(package), &list);
        files = testsupport::Words(list);
        if (*c.pages) {
            first = std::stoi(c.pages);
            // For 2-3 this reads 3. For a single number find gives npos, which plus one wraps to
            // 0, so the whole string is read again and last equals first.
            last = std::stoi(std::string(c.pages).substr(std::string(c.pages).find('-') + 1));
        } else {
            first = 1;
            last = PageCount(source);
        }
    }
    void TearDown() override {
        if (!folder.empty()) deletePathDir(Utf8ToWide(folder));
    }

    std::string Part(const std::string& part) const { return testsupport::ReadAll(parts + "/" + part); }
    // Looks the name up in the zip's own listing, not in the unpacked folder.
    bool Has(const std::string& part) const { return std::find(files.begin(), files.end(), part) != files.end(); }
    // Both ends of the range count: pages 2-3 make two slides.
    int Slides() const { return last - first + 1; }

    void CheckPackage();
    void CheckOffice(double slideWidth, double slideHeight);

    std::string folder, source, name, package, parts;
    std::vector<std::string> files;
    int first = 1, last = 1;
};

// Uses EXPECT throughout, so one run reports every fault it finds in the package.
void CPptxEndToEndTest::CheckPackage() {
    int status = 0;
    const std::string test = testsupport::Run("unzip -tq " + Quote(package), status);
    EXPECT_EQ(status, 0) << test;
    for (const std::string& file : files) {
        // The length test comes first because size() - 5 would wrap around for a shorter name and
        // make substr throw.
        if (file.size() < 5 || (file.substr(file.size() - 4) != ".xml" && file.substr(file.size() - 5) != ".rels"))
            continue;
        const std::string lint = testsupport::Run("xmllint --noout " + Quote(parts + "/" + file), status);
        EXPECT_EQ(status, 0) << file << ": " << lint;
    }

    // Every override names a part, and every part has a content type.
    const std::string types = Part("[Content_Types].xml");
    std::set<std::string> defaults;
    for (const std::string& e : All(types, "<Default Extension=\"([^\"]+)\"")) defaults.insert(e);
    std::set<std::string> overrides;
    // Part names start with a slash in the content types but not in the zip; the pattern leaves it
    // out so that both can be compared.
    for (const std::string& p : All(types, "<Override PartName=\"/([^\"]+)\"")) {
        overrides.insert(p);
        EXPECT_TRUE(Has(p)) << "override of a missing part " << p;
    }
    for (const std::string& file : files) {
        // The content type list does not describe itself, and entries ending in a slash are
        // folders.
        if (file == "[Content_Types].xml" || file.back() == '/') continue;
        const std::string extension = file.substr(file.rfind('.') + 1);
        EXPECT_TRUE(overrides.count(file) || defaults.count(extension)) << file << " has no content type";
    }

    // Every internal relationship names an existing part; pictures are
    // exactly the media files, each JPEG.
    std::set<std::string> pictures;
    for (const std::string& file : files) {
        if (file.size() < 5 || file.substr(file.size() - 5) != ".rels") continue;
        const std::string rels = Part(file);
        const std::regex relationship("<Relationship [^>]*/>");
        for (std::sregex_iterator it(rels.begin(), rels.end(), relationship), end; it != end; ++it) {
            const std::string tag = it->str();
            // An external target is an address outside the package, so there is no part to look
            // for.
            if (Attribute(tag, "TargetMode") == "External") continue;
            const std::string target = Resolve(file, Unescape(Attribute(tag, "Target")));
            EXPECT_TRUE(Has(target)) << file << " names the missing " << target;
            if (Attribute(tag, "Type").find("/image") != std::string::npos) pictures.insert(target);
        }
    }
    std::set<std::string> media;
    // The prefix is ten characters long; the second condition leaves out the entry of the folder
    // itself.
    for (const std::string& file : files)
        if (file.compare(0, 10, "ppt/media/") == 0 && file.size() > 10) media.insert(file);
    // Equality works both ways: a media file that no relationship uses fails as well as a picture
    // without its file. Being sets, they count a picture shared by several slides once.
    EXPECT_EQ(media, pictures);
    // FF D8 is the marker that starts a JPEG stream.
    for (const std::string& file : media) EXPECT_EQ(Part(file).compare(0, 2, "\xff\xd8"), 0) << file;

    // One slide per selected page, shape ids unique on each, and every
    // click action with its relationship.
    int slides = 0;
    // regex_match needs the whole name to fit, so the .rels files of the slides are not counted.
    for (const std::string& file : files)
        if (std::regex_match(file, std::regex("ppt/slides/slide[0-9]+\\.xml"))) ++slides;
    EXPECT_EQ(slides, Slides());
    EXPECT_EQ(All(Part("ppt/presentation.xml"), "<p:sldId id=\"([0-9]+)\"").size(), static_cast<size_t>(Slides()));
    // Slides are numbered from 1 without gaps whatever pages were chosen: for pages 2-3 the parts
    // are slide1 and slide2.
    for (int n = 1; n <= slides; ++n) {
        const std::string slide = Part("ppt/slides/slide" + std::to_string(n) + ".xml");
        const std::string rels = Part("ppt/slides/_rels/slide" + std::to_string(n) + ".xml.rels");
        std::vector<std::string> ids = All(slide, "<p:cNvPr id=\"([0-9]+)\"");
        std::set<std::string> unique(ids.begin(), ids.end());
        // The set drops repeats, so a smaller size means that two shapes share an id.
        EXPECT_EQ(unique.size(), ids.size()) << "slide " << n << " repeats a shape id";
        std::set<std::string> relIds;
        for (const std::string& id : All(rels, "Id=\"(rId[0-9]+)\"")) relIds.insert(id);
        // The inner group does not capture, which leaves the id itself as group 1. Links use r:id
        // and pictures r:embed.
        for (const std::string& id : All(slide, "r:(?:id|embed)=\"(rId[0-9]+)\""))
            EXPECT_TRUE(relIds.count(id)) << "slide " << n << " refers to the missing " << id;
    }
}

void CPptxEndToEndTest::CheckOffice(double slideWidth, double slideHeight) {
    const std::string printed = folder + "/printed/" + name + ".pdf";
    testsupport::ConvertInOffice({package}, "Impress MS PowerPoint 2007 XML", "pdf", folder, folder + "/printed");
    ASSERT_TRUE(testsupport::Exists(printed)) << "LibreOffice could not load " << name << ".pptx";
    // Asks for one page more than expected, so that a surplus page shows up in the count instead
    // of being cut off.
    const auto sizes = PageSizes(printed, 1, Slides() + 1);
    ASSERT_EQ(sizes.size(), static_cast<size_t>(Slides()));
    for (const auto& size : sizes) {
        EXPECT_NEAR(size.first, slideWidth, 1.0);
        EXPECT_NEAR(size.second, slideHeight, 1.0);
    }
    // Source pages start at first and printed ones at 1: for pages 2-3, k = 0 pairs source page 2
    // with printed page 1.
    for (int k = 0; k < Slides(); ++k) {
        const std::vector<std::string>& skip = GetParam().unprinted;
        if (GetParam().comparePrintedWords)
            EXPECT_EQ(WordSet(testsupport::PdfText(source, first + k, first + k), skip),
                  WordSet(testsupport::PdfText(printed, k + 1, k + 1), skip))
            << "page " << first + k;
        if (!GetParam().ink) continue;
        inkmask::CMask from, back;
        ASSERT_TRUE(inkmask::MakeMask(inkmask::RenderPage(source, first + k, 36, folder), 8, from));
        ASSERT_TRUE(inkmask::MakeMask(inkmask::RenderPage(printed, k + 1, 36, folder), 8, back));
        // The measure looks one way, so it is taken twice: here for content the slide lost, then
        // with the masks exchanged for content it gained.
        EXPECT_LT(inkmask::Missing(from, back), 0.15) << "page " << first + k << ": source ink missing on the slide";
        EXPECT_LT(inkmask::Missing(back, from), 0.15) << "page " << first + k << ": slide ink the source lacks";
    }
}

TEST_P(CPptxEndToEndTest, ConvertsToASoundPresentation) {
    CheckPackage();

    // The slide is as large as the largest selected page, each side apart.
    double width = 0, height = 0;
    // Pages of 100 x 300 and 200 x 50 give 200 x 300, a size that neither page has. PageSizes has
    // already exchanged the sides of turned pages.
    for (const auto& size : PageSizes(source, first, last)) {
        width = std::max(width, size.first);
        height = std::max(height, size.second);
    }
    const std::vector<std::string> slideSize =
        All(Part("ppt/presentation.xml"), "<p:sldSz cx=\"([0-9]+)\" cy=\"([0-9]+)\"/>", 0);
    // Must stop the test on failure, because element 0 is read next.
    ASSERT_EQ(slideSize.size(), 1u);
    // The size is stored in EMU, 12700 to the point: 9144000 is 720 points.
    const double cx = std::stod(All(slideSize[0], "cx=\"([0-9]+)\"")[0]) / 12700;
    const double cy = std::stod(All(slideSize[0], "cy=\"([0-9]+)\"")[0]) / 12700;
    // Replaces both measured sides before the limits below are applied.
    if (GetParam().slideSide > 0) width = height = GetParam().slideSide;
    // Presentations take sides of 1 to 56 inches.
    width = std::min(4032.0, std::max(72.0, width));
    // The limits are 72 and 56 x 72 = 4032 points, so a side of 5000 is expected as 4032.
    height = std::min(4032.0, std::max(72.0, height));
    EXPECT_NEAR(cx, width, 0.01);
    EXPECT_NEAR(cy, height, 0.01);

    if (GetParam().tables) {
        std::vector<TableCells> found;
        for (int n = 1; n <= Slides(); ++n) {
            for (const TableCells& t : SlideTables(Part("ppt/slides/slide" + std::to_string(n) + ".xml")))
                found.push_back(t);
        }
        // Tables of all slides are joined in slide order, so their order, rows, texts and spans
        // must all agree with the JSON file.
        EXPECT_EQ(found, JsonTables(testsupport::ReadAll(kFixtures + "/" + GetParam().pdf + ".tables.json")));
    }

    const std::string slide1 = Part("ppt/slides/slide1.xml");
    const std::string rels1 = Part("ppt/slides/_rels/slide1.xml.rels");
    // This fixture runs twice, and first tells the runs apart: with pages 2-3 the slides are
    // renumbered, so these part names would hold other pages.
    if (std::string(GetParam().pdf) == "pptx/slides" && first == 1) {
        EXPECT_NE(rels1.find("Target=\"https://example.com/review\" TargetMode=\"External\""), std::string::npos);
        EXPECT_NE(rels1.find("relationships/slide\" Target=\"slide3.xml\""), std::string::npos);
        EXPECT_NE(Part("ppt/slides/slide2.xml").find("<a:cubicBezTo>"), std::string::npos);
        // The dashed stroke keeps its own pattern: 9 on, 4 off on a 3-point line.
        EXPECT_NE(Part("ppt/slides/slide2.xml").find("<a:custDash>"), std::string::npos);
        // Dash lengths are thousandths of a percent of the line width: 9 / 3 is 300 percent or
        // 300000, and 4 / 3 is 133333.
        EXPECT_NE(Part("ppt/slides/slide2.xml").find("<a:ds d=\"300000\" sp=\"133333\"/>"), std::string::npos);
        EXPECT_EQ(SlideTables(Part("ppt/slides/slide3.xml")).size(), 1u);
    } else if (std::string(GetParam().pdf) == "pptx/slides") {
        EXPECT_NE(slide1.find("<a:t>Picture</a:t>"), std::string::npos);
    } else if (std::string(GetParam().pdf) == "engine/rotated") {
        std::string all;
        for (int n = 1; n <= Slides(); ++n) all += Part("ppt/slides/slide" + std::to_string(n) + ".xml");
        // These words are left out of the printout comparison, so their presence is checked here
        // in the XML.
        for (const char* word : {"Flat", "Zero"})
            EXPECT_NE(all.find(std::string("<a:t>") + word + "</a:t>"), std::string::npos) << word;
        // Mirrored text may be stored in either letter order; one of the two must be there.
        EXPECT_TRUE(all.find("<a:t>Mirror</a:t>") != std::string::npos || all.find("<a:t>rorriM</a:t>") != std::string::npos);
    } else if (name == "degenerate") {
        std::string all;
        for (int n = 1; n <= Slides(); ++n) all += Part("ppt/slides/slide" + std::to_string(n) + ".xml");
        for (const char* word : {"normal", "words", "top", "bottom", "huge"})
            EXPECT_NE(all.find(std::string("<a:t>") + word + "</a:t>"), std::string::npos) << word;
    } else if (name == "unicode") {
        // The last word consists of ideographs, which WordSet leaves out, so this is where it gets
        // checked.
        for (const char* word : {"Caf\xc3\xa9", "\xce\xb1\xce\xbb\xcf\x86\xce\xb1", "\xd0\xbc\xd0\xb8\xd1\x80",
                                 "\xe6\xbc\xa2\xe5\xad\x97"})
            EXPECT_NE(slide1.find(std::string("<a:t>") + word + "</a:t>"), std::string::npos) << word;
    } else if (name == "escapes") {
        // The raw XML is searched without Unescape, since the escaping itself is under test.
        EXPECT_NE(slide1.find("<a:t>R&amp;D</a:t>"), std::string::npos);
        EXPECT_NE(slide1.find("<a:t>&lt;a&gt;</a:t>"), std::string::npos);
        EXPECT_NE(rels1.find("Target=\"https://example.com/a?b=&quot;1&quot;&amp;c=&lt;2&gt;\""), std::string::npos)
            << rels1;
    } else if (name == "poster" || name == "poster-unit") {
        // The page is drawn at the slide's size: every shape lies on the
        // slide, and the text is as much smaller (48 points on a 5,000-point
        // page, 2 units of 10^8 points on one of 100 units: 38.7 and 80.6
        // points on a slide of 4,032).
        const long long side = 51206400;
        // 51206400 is 4032 x 12700, the full side in EMU. Offset plus extent must stay within it,
        // so a shape may touch the edge but not cross it.
        for (const std::string& shape : Between(slide1, "<p:sp>", "</p:sp>")) {
            const std::string off = All(shape, "<a:off [^>]*>", 0).at(0), ext = All(shape, "<a:ext [^>]*>", 0).at(0);
            const long long x = std::stoll(Attribute(off, "x")), y = std::stoll(Attribute(off, "y"));
            const long long cx = std::stoll(Attribute(ext, "cx")), cy = std::stoll(Attribute(ext, "cy"));
            EXPECT_TRUE(x >= 0 && y >= 0 && x + cx <= side && y + cy <= side) << shape.substr(0, 400);
        }
        // Font sizes are in hundredths of a point. 48 x 4032 / 5000 is 38.707, expected as 3870,
        // and 2 x 4032 / 100 is 80.64, expected as 8064.
        const std::vector<std::string> sizes = All(slide1, "<a:rPr [^>]* sz=\"([0-9]+)\"");
        // Without this, a slide with no sized text would pass the loop below unnoticed.
        EXPECT_FALSE(sizes.empty());
        for (const std::string& size : sizes) EXPECT_EQ(size, name == "poster" ? "3870" : "8064");
    } else if (std::string(GetParam().pdf) == "images/links") {
        EXPECT_NE(rels1.find("Target=\"https://example.org/secure\""), std::string::npos) << rels1;
        EXPECT_NE(rels1.find("Target=\"mailto:someone@example.com\""), std::string::npos) << rels1;
    }

    // The sides passed on are already limited to 72..4032, as the printed pages are expected to
    // have the slide's size, not the source's.
    CheckOffice(width, height);
    if (name == "poster" || name == "poster-unit") {
        // Each corner word stands in its own corner of the printed slide.
        std::string boxes;
        // The -bbox output gives each word's box measured from the top left corner, so a larger y
        // lies further south.
        Shell("pdftotext -q -bbox " + Quote(folder + "/printed/" + name + ".pdf") + " - 2>/dev/null", &boxes);
        const struct {
            const char* word;
            bool east, south;
        } corners[] = {{"Northwest", false, false}, {"Northeast", true, false}, {"Southwest", false, true},
                       {"Southeast", true, true}};
        for (const auto& c : corners) {
            std::smatch m;
            // The bracket after the word makes the match end with the whole word. boxes must stay
            // unchanged while m is read, as the matches point into it.
            ASSERT_TRUE(std::regex_search(boxes, m, std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                                "yMax=\"([0-9.]+)\">" + std::string(c.word) + "<")))
                << c.word << " is not on the printed slide";
            const double x0 = std::stod(m[1]), y0 = std::stod(m[2]), x1 = std::stod(m[3]), y1 = std::stod(m[4]);
            EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= 4032 && y1 <= 4032) << c.word;
            // 2016 is half of 4032. The left and top edges of the word decide which half it stands
            // in.
            EXPECT_EQ(x0 > 2016, c.east) << c.word;
            EXPECT_EQ(y0 > 2016, c.south) << c.word;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CPptxEndToEndTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
