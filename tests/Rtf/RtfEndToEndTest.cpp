// Fixture PDFs through the whole road (engine, layout, RTF writer) with the
// command-line converter, as ".rtf" and as ".doc": the two files must be the
// same 7-bit ASCII bytes with balanced groups. LibreOffice then reads the
// RTF (its RTF filter forced) and prints it; the printout must read the
// source's words in order, keep turned text turned, page sizes, pictures and
// drawn ink where the source has them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Images/InkMask.h"
#include "tests/Support/TestSupport.h"

using testsupport::Exists;
using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kFixtures = FOLVANE_FIXTURES_ROOT;
const char kFilter[] = "Rich Text Format";

const char* const kCases[] = {"docx/plain",     "docx/columns",   "docx/headings",   "docx/links",
                              "docx/rotated",   "docx/turned",    "docx/cells",      "layout/two-columns",
                              "images/drawings", "images/pictures", "images/textattrs", "../Driver/fixtures/five-pages",
                              "rtf/escapes",    "rtf/scripts",    "rtf/sizes",       "tables/ruled-3x3",
                              "tables/merged-styled", "tables/filled-bars", "tables/anticlockwise",
                              "tables/two-tables", "tables/table-with-body", "tables/page-break",
                              "tables/underlines-only"};

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Converts source into folder with the given type; the output path, or
// empty with a failure recorded.
std::string ConvertTo(const std::string& source, const std::string& type, const std::string& folder) {
    int status = 0;
    const std::string out = testsupport::Run(Quote(FOLVANE_CONVERT_TOOL) + " --type " + type + " --out " +
                                                 Quote(folder) + " " + Quote(source),
                                             status);
    const std::string result = folder + "/" + BaseName(source.substr(0, source.size() - 4)) + "." + type;
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(Exists(result)) << out;
    return Exists(result) ? result : std::string();
}

class Folder {
public:
    Folder() {
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/rtf-end-to-end-XXXXXX";
        if (::mkdtemp(&pattern[0])) path = pattern;
    }
    ~Folder() {
        if (!path.empty()) deletePathDir(Utf8ToWide(path));
    }
    std::string path;
};

class CRtfEndToEndTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        source = kFixtures + "/" + GetParam() + ".pdf";
        name = BaseName(GetParam());
        rtf = ConvertTo(source, "rtf", folder.path);
        ASSERT_FALSE(rtf.empty());
    }
    // LibreOffice's print of the RTF.
    std::string Printed() {
        testsupport::ConvertInOffice({rtf}, kFilter, "pdf", folder.path, folder.path + "/printed");
        const std::string printed = folder.path + "/printed/" + name + ".pdf";
        EXPECT_TRUE(Exists(printed)) << "LibreOffice could not load " << name << ".rtf";
        return printed;
    }

    Folder folder;
    std::string source, name, rtf;
};

// Where pdftotext -bbox puts the first occurrence of each word (left, top).
std::map<std::string, std::pair<double, double>> WordCorners(const std::string& pdf) {
    std::string xml;
    Shell("pdftotext -q -bbox " + Quote(pdf) + " - 2>/dev/null", &xml);
    std::map<std::string, std::pair<double, double>> corners;
    for (size_t at = xml.find("<word "); at != std::string::npos; at = xml.find("<word ", at + 1)) {
        const size_t open = xml.find('>', at);
        const size_t close = xml.find("</word>", open);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string tag = xml.substr(at, open - at);
        auto number = [&](const char* key) {
            const size_t p = tag.find(key);
            return p == std::string::npos ? 0.0 : std::atof(tag.c_str() + p + std::strlen(key));
        };
        corners.emplace(xml.substr(open + 1, close - open - 1), std::make_pair(number("xMin=\""), number("yMin=\"")));
    }
    return corners;
}

// "Page N size: W x H" lines of pdfinfo, sizes rounded to points.
std::vector<std::pair<int, int>> PageSizes(const std::string& pdf) {
    std::string info;
    Shell("pdfinfo -f 1 -l 99 " + Quote(pdf) + " 2>/dev/null", &info);
    std::vector<std::pair<int, int>> sizes;
    for (size_t at = info.find(" size:"); at != std::string::npos; at = info.find(" size:", at + 1)) {
        if (info.rfind("Page", at) == std::string::npos || info.compare(info.rfind('\n', at) + 1, 4, "Page") != 0)
            continue;
        double w = 0, h = 0;
        if (std::sscanf(info.c_str() + at + 6, " %lf x %lf", &w, &h) == 2)
            sizes.emplace_back(static_cast<int>(w + 0.5), static_cast<int>(h + 0.5));
    }
    return sizes;
}

size_t ImageCount(const std::string& pdf) {
    std::string list;
    Shell("pdfimages -list " + Quote(pdf) + " 2>/dev/null", &list);
    size_t lines = 0;
    for (char c : list) lines += c == '\n';
    return lines >= 2 ? lines - 2 : 0;  // two header lines
}

}  // namespace

TEST_P(CRtfEndToEndTest, DocHoldsTheSameBalancedAsciiBytes) {
    const std::string doc = ConvertTo(source, "doc", folder.path);
    ASSERT_FALSE(doc.empty());
    const std::string bytes = testsupport::ReadAll(rtf);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == testsupport::ReadAll(doc)) << "the .doc differs from the .rtf";
    int depth = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        ASSERT_LT(c, 0x80) << "byte " << i << " is not ASCII";
        if (c == '\\') {
            ++i;  // an escaped brace or backslash is no group mark
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}') --depth;
        ASSERT_TRUE(depth > 0 || i + 1 == bytes.size()) << "group closed early at byte " << i;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(bytes.compare(0, 24, "{\\rtf1\\ansi\\ansicpg936 {"), 0);
}

TEST_P(CRtfEndToEndTest, OfficePrintsTheSourceWordsInOrder) {
    const std::string printed = Printed();
    ASSERT_TRUE(Exists(printed));
    // Equal word lists: a lost blank would join two words, a stray one
    // split a word, and a misplaced block would change the order.
    const std::string sourceText = testsupport::PdfText(source);
    const std::string printedText = testsupport::PdfText(printed);
    EXPECT_EQ(testsupport::Words(sourceText), testsupport::Words(printedText))
        << "source:\n" << sourceText << "\nprinted:\n" << printedText;
    EXPECT_EQ(PageSizes(source).size(), PageSizes(printed).size());

    if (name == "sizes") {
        const std::vector<std::pair<int, int>> expected = {{612, 792}, {842, 595}};
        EXPECT_EQ(PageSizes(printed), expected);
    }
    if (name == "pictures") {
        EXPECT_GT(ImageCount(source), 0u);
        EXPECT_EQ(ImageCount(printed), ImageCount(source));
    }
    if (name == "drawings" || name == "sizes" || name == "pictures") {
        for (int page = 1; page <= static_cast<int>(PageSizes(source).size()); ++page) {
            inkmask::CMask a, b;
            ASSERT_TRUE(inkmask::MakeMask(inkmask::RenderPage(source, page, 36, folder.path), 8, a));
            ASSERT_TRUE(inkmask::MakeMask(inkmask::RenderPage(printed, page, 36, folder.path), 8, b));
            EXPECT_EQ(a.columns, b.columns);
            // Tight bounds: a freeform read as its bounding rectangle adds
            // only a few cells of ink.
            EXPECT_LT(inkmask::Missing(a, b), 0.03) << name << " page " << page << ": source ink missing";
            EXPECT_LT(inkmask::Missing(b, a), 0.03) << name << " page " << page << ": ink the source has not";
        }
    }

    // Turned text must run the way it runs in the source: from each first
    // word to a later one the printout moves the same way across and down.
    const std::vector<std::pair<std::string, std::string>> pairs =
        name == "rotated"  ? std::vector<std::pair<std::string, std::string>>{{"Downward", "third"},
                                                                              {"Upward", "gamma"},
                                                                              {"Upright", "line"}}
        : name == "turned" ? std::vector<std::pair<std::string, std::string>>{{"Turned", "first"},
                                                                              {"first", "second"}}
                           : std::vector<std::pair<std::string, std::string>>{};
    if (pairs.empty()) return;
    const auto from = WordCorners(source);
    const auto to = WordCorners(printed);
    auto sign = [](double d) { return d > 5 ? 1 : d < -5 ? -1 : 0; };
    for (const auto& pair : pairs) {
        ASSERT_TRUE(from.count(pair.first) && from.count(pair.second) && to.count(pair.first) && to.count(pair.second))
            << pair.first << " / " << pair.second;
        const auto a = from.at(pair.first), b = from.at(pair.second);
        const auto c = to.at(pair.first), d = to.at(pair.second);
        EXPECT_EQ(sign(b.first - a.first), sign(d.first - c.first)) << pair.first << " to " << pair.second << " across";
        EXPECT_EQ(sign(b.second - a.second), sign(d.second - c.second)) << pair.first << " to " << pair.second << " down";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CRtfEndToEndTest,
                         ::testing::ValuesIn(std::vector<std::string>(std::begin(kCases), std::end(kCases))));

// LibreOffice's text export gives the text back character for character,
// specials and every script included; the escaped link reaches its HTML as
// one address.
TEST(CRtfOfficeTextTest, TextAndLinkComeBackExactly) {
    Folder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string escapes = ConvertTo(kFixtures + "/rtf/escapes.pdf", "rtf", folder.path);
    const std::string scripts = ConvertTo(kFixtures + "/rtf/scripts.pdf", "rtf", folder.path);
    ASSERT_FALSE(escapes.empty() || scripts.empty());
    testsupport::ConvertInOffice({escapes, scripts}, kFilter, "txt", folder.path, folder.path + "/text");
    for (const char* name : {"escapes", "scripts"}) {
        std::string text = testsupport::ReadAll(folder.path + "/text/" + name + ".txt");
        ASSERT_FALSE(text.empty()) << name;
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        EXPECT_EQ(testsupport::Collapse(text),
                  testsupport::Collapse(testsupport::PdfText(kFixtures + "/rtf/" + name + ".pdf")))
            << name;
    }

    testsupport::ConvertInOffice({escapes}, kFilter, "html", folder.path, folder.path + "/html");
    const std::string html = testsupport::ReadAll(folder.path + "/html/escapes.html");
    ASSERT_FALSE(html.empty());
    std::set<std::string> targets;
    std::string linked;
    for (size_t at = html.find("<a href=\""); at != std::string::npos; at = html.find("<a href=\"", at + 1)) {
        const size_t from = at + 9;
        targets.insert(html.substr(from, html.find('"', from) - from));
        // The anchor's text without its markup.
        const size_t end = html.find("</a>", from);
        bool inTag = false;
        for (size_t i = html.find('>', from) + 1; i < end; ++i) {
            if (html[i] == '<') inTag = true;
            if (!inTag) linked += html[i];
            if (html[i] == '>') inTag = false;
        }
    }
    EXPECT_EQ(targets, std::set<std::string>{"http://example.org/a%7D%7Bb%5Cc%22d%20e"});
    EXPECT_EQ(testsupport::Collapse(linked), "online");
}
