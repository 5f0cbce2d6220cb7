// The Keynote writer's pieces: white space for gaps, runs and links, the
// text-box shape, the slide frame, and whole jobs built in code.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Common/CommonFunction.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteHelper.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteSlideHelper.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteTextHelper.h"
#include "tests/Support/PreparedPieceCheck.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteWriter.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using nsKeynoteWriter::CKeynoteTextHelper;

namespace {

// Runs the command through the shell and returns what it printed on standard output. The exit
// status is dropped, so a test that needs it has the command print it with "echo rc=$?". If the
// pipe can't be opened, the result is an empty string.
std::string Sh(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// A folder of its own for one test. The destructor also runs when an ASSERT leaves the test early,
// so output written inside path goes away in either case.
struct TempDir {
    TempDir() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/folvane-key-test-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir() { Sh("rm -rf '" + path + "'"); }
    std::string path;
};

// Counts the places where what begins. The search goes on one character after each hit, so
// overlapping hits count too: "aa" is in "aaa" twice.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// With a space width of 3 the steps lie at two and four widths. A gap from 0 to under 6 gives one
// space, from 6 to under 12 two, and from 12 a tab. So 11.9, nearly four widths, still gives two
// spaces. A negative or NaN gap gives nothing.
TEST(CKeynoteTextHelperTest, GapsBecomeSpacesOrTabs) {
    CKeynoteTextHelper helper(filtertest::FakeMeasure);
    const float w = 3;
    struct Case {
        float gap;
        const wchar_t* text;
        float gapAfter;
        size_t tabs;
    } cases[] = {
        {-1, L"", 0, 0}, {0, L" ", 3, 0}, {5.9f, L" ", 3, 0}, {6, L"  ", 6, 0}, {11.9f, L"  ", 6, 0},
        {12, L"<sf:tab />", 12, 1}, {NAN, L"", 0, 0},
    };
    for (const Case& c : cases) {
        // A new list for each case, so its size counts just the stops this call added.
        std::vector<float> tabs;
        float gap = c.gap;
        EXPECT_EQ(helper.GetSpaceStr(40, gap, w, tabs), c.text) << c.gap;
        // The gap goes in and comes back as the width really written: 5.9 becomes one space, 3. A
        // tab covers its gap in full, so 12 stays 12.
        EXPECT_EQ(gap, c.gapAfter) << c.gap;
        EXPECT_EQ(tabs.size(), c.tabs) << c.gap;
    }
    std::vector<float> tabs;
    float gap = 1;
    EXPECT_EQ(helper.GetSpaceStr(7, gap, 0, tabs), L"<sf:tab />");  // no space width: every gap a tab
}

// Here the count is the whole widths in the gap plus one: 13 / 3 gives 4, so five spaces and a gap
// of 15, and 12 / 3 gives five as well. A negative gap or a zero space width writes nothing and
// leaves the gap as it was, where GetSpaceStr sets a negative one to 0.
TEST(CKeynoteTextHelperTest, SymbolFontGapsAreSpacesOnly) {
    CKeynoteTextHelper helper(filtertest::FakeMeasure);
    struct Case {
        float gap, w;
        size_t spaces;
        float gapAfter;
    } cases[] = {{13, 3, 5, 15}, {12, 3, 5, 15}, {30, 3, 11, 33}, {-1, 3, 0, -1}, {5, 0, 0, 5}};
    for (const Case& c : cases) {
        float gap = c.gap;
        EXPECT_EQ(helper.GetSpaceNoUseTabStr(0, gap, c.w), std::wstring(c.spaces, L' ')) << c.gap;
        EXPECT_EQ(gap, c.gapAfter) << c.gap;
    }
    // A Wingdings3 word after ten space widths: spaces, no tab stop.
    std::unique_ptr<CTextWord> prev(filtertest::Word(L"a", 0, 0, 5, 10));
    std::unique_ptr<CTextWord> word(filtertest::Word(L"b", 0, 0, 5, 10));
    // The face name of the word itself, not of the one before it, is what sets this call apart
    // from the tab cases below.
    word->m_font.m_faceName = L"Wingdings3";
    float sw = 0, sh = 0;
    helper.GetWordWidAndHei(*prev, sw, sh, true);
    // With a zero width the gap below would be 0 too, and no tab would be due in the first place.
    ASSERT_GT(sw, 0);
    // Ten widths is well past the four from which other words get a tab.
    float gap = sw * 10;
    std::vector<float> tabs;
    const std::wstring runs = helper.GetTextWordsStr(*word, *prev, L"C", L"S", gap, tabs, true, 0);
    EXPECT_EQ(runs.find(L"sf:tab"), std::wstring::npos);
    EXPECT_TRUE(tabs.empty());
}

// A blank goes inside the word's own span and takes the word's style, whether or not a space style
// is given. Only a tab gets a span of its own, in the space style, ahead of the word.
TEST(CKeynoteTextHelperTest, WordTextEscapedBlanksInItsRun) {
    CKeynoteTextHelper helper(filtertest::FakeMeasure);
    std::unique_ptr<CTextWord> prev(filtertest::Word(L"x", 0, 0, 5, 10));
    std::unique_ptr<CTextWord> word(filtertest::Word(L"A&B<c>", 0, 0, 5, 10));
    float sw = 0, sh = 0;
    helper.GetWordWidAndHei(*prev, sw, sh, true);
    std::vector<float> tabs;
    // One and a half space widths is under two, so one space is due.
    float gap = sw * 1.5f;
    EXPECT_EQ(helper.GetTextWordsStr(*word, *prev, L"C1", L"", gap, tabs, true, 0),
              L"<sf:span sf:style=\"C1\"> A&amp;B&lt;c&gt;</sf:span>");
    // The call before changed gap to the width it wrote, so it is set anew for each call.
    gap = sw * 1.5f;
    EXPECT_EQ(helper.GetTextWordsStr(*word, *prev, L"C1", L"S1", gap, tabs, true, 0),
              L"<sf:span sf:style=\"C1\"> A&amp;B&lt;c&gt;</sf:span>");
    // Five widths is past the tab step at four.
    gap = sw * 5;
    EXPECT_EQ(helper.GetTextWordsStr(*word, *prev, L"C1", L"S1", gap, tabs, true, 0),
              L"<sf:span sf:style=\"S1\"><sf:tab /></sf:span><sf:span sf:style=\"C1\">A&amp;B&lt;c&gt;</sf:span>");
}

// Words that touch (a change of font inside a word, "users" and ".") get no
// space between them; a real gap, and the first word's indent (the word is
// its own previous one), keep theirs.
TEST(CKeynoteTextHelperTest, TouchingWordsGetNoSpace) {
    CKeynoteTextHelper helper(filtertest::FakeMeasure);
    std::unique_ptr<CTextWord> prev(filtertest::Word(L"users", 0, 0, 25, 10));
    std::unique_ptr<CTextWord> word(filtertest::Word(L".", 25, 0, 3, 10));
    float sw = 0, sh = 0;
    helper.GetWordWidAndHei(*prev, sw, sh, true);
    ASSERT_GT(sw, 0);
    // The step lies at 0.3 of a space width: 0.29 still counts as touching, 0.3 gets a space. A
    // gap of 0 gives no space after another word but one space for the first word of a line.
    struct Case {
        float gap;
        bool first;
        const wchar_t* runs;
    } cases[] = {
        {0, false, L"<sf:span sf:style=\"C\">.</sf:span>"},
        {-0.5f, false, L"<sf:span sf:style=\"C\">.</sf:span>"},
        {sw * 0.29f, false, L"<sf:span sf:style=\"C\">.</sf:span>"},
        {sw * 0.3f, false, L"<sf:span sf:style=\"C\"> .</sf:span>"},
        {0, true, L"<sf:span sf:style=\"C\"> .</sf:span>"},
    };
    for (const Case& c : cases) {
        float gap = c.gap;
        std::vector<float> tabs;
        EXPECT_EQ(helper.GetTextWordsStr(*word, c.first ? *word : *prev, L"C", L"S", gap, tabs, true, 0), c.runs)
            << c.gap << " " << c.first;
        // An overlap comes in as -0.5 and must not go out negative.
        EXPECT_GE(gap, 0) << c.gap;
    }
}

TEST(CKeynoteTextHelperTest, LinkTargets) {
    CKeynoteTextHelper helper(filtertest::FakeMeasure);
    struct Case {
        int type;
        const wchar_t* target;
        const wchar_t* href;
    } cases[] = {
        {1, L"http://example.org/a", L"http://example.org/a"},
        {1, L"https://example.org/?a=1&b=\"2\"", L"https://example.org/?a=1&amp;b=&quot;2&quot;"},
        {1, L"www.example.org", L"http://www.example.org"},
        {2, L"me@example.org", L"mailto:me@example.org?subject=email%20subject"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helper.GetHyperLineElements(c.type, c.target, L"T"),
                  L"<sf:link href=\"" + std::wstring(c.href) + L"\">T</sf:link>");
}

TEST(CKeynoteTextHelperTest, TextBoxShapeByteForByte) {
    CKeynoteTextHelper helper(filtertest::FakeMeasure);
    // The natural size takes the height as a whole number, 20, while the size and the path keep
    // 20.5. The path is drawn in the shape's own coordinates from 0, so the position 72, 36 shows
    // up only in sf:position. The 21 numbers the geometry and the 90 is the angle.
    EXPECT_EQ(helper.GetTextBoxElements(72, 36, 100, 20.5f, 100, 20.5f, L"<c/>", false, L"", L"", 0, 90, 21, 0),
              L"<sf:shape can-autosize-h=\"true\" can-autosize-v=\"true\" sfa:sfclass=\"shape\" sfa:ID=\"sf:shape-0\">"
              L"<sf:geometry sfa:ID=\"sf:geometry-21\" sf:angle=\"90\"><sf:naturalSize sfa:w=\"100\" sfa:h=\"20\"/>"
              L"<sf:size sfa:w=\"100\" sfa:h=\"20.5\"/><sf:position sfa:x=\"72\" sfa:y=\"36\"/></sf:geometry>"
              L"<sf:style><sf:graphic-style-ref sfa:IDREF=\"SFDGraphicStyle-0-57\"/></sf:style><sf:path>"
              L"<sf:bezier-path sfa:ID=\"sf:bezier-path-0\"><sf:bezier sfa:ID=\"bezier-0\" "
              L"sfa:path=\"M 0 20.5 L 100 20.5 L 100 0 L 0 0 Z M 0 20.5\"/></sf:bezier-path></sf:path><c/></sf:shape>");
    // The same call for a graphic: with the flag set, the given path and style are used, and both
    // the angle and the autosize marks are left out, even though 90 is passed here too.
    const std::wstring graphic = helper.GetTextBoxElements(0, 0, 5, 5, 5, 5, L"", true, L"M 0 0 L 5 5", L"shape-style-3", 3, 90, 7, 0);
    EXPECT_EQ(graphic.find(L"sf:angle"), std::wstring::npos);
    EXPECT_EQ(graphic.find(L"autosize"), std::wstring::npos);
    EXPECT_NE(graphic.find(L"sfa:IDREF=\"shape-style-3\""), std::wstring::npos);
    // The storage takes the number handed to it, 21, and names the slide's style sheet by the id
    // it is given.
    EXPECT_EQ(helper.GetTextStorageElement(L"P", true, 21, L"SFSStylesheet-15"),
              L"<sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"sf:text-storage-21\">"
              L"<sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-15\"/><sf:text-body>P</sf:text-body></sf:text-storage>");
}

TEST(CKeynotSlideHelperTest, SlideIdsCarryTheIndexAndSheet) {
    nsKeynoteWriter::CKeynotSlideHelper helper;
    // A later slide, as the last argument is false: it refers to the picture data SFEData-34,
    // which the first slide defines. With an empty body the drawables element closes itself.
    const std::wstring slide = helper.GetSlideStr(12, L"", L"", 27, false);
    for (const wchar_t* id : {L"sfa:ID=\"BGSlide-12\"", L"sfa:ID=\"SFDLayerInfo-12-28\"", L"sfa:ID=\"SFDLayerInfo-12-31\"",
                              L"<sf:drawables sfa:ID=\"NSMutableArray-12-317\"/>", L"<sf:data-ref sfa:IDREF=\"SFEData-34\"/>",
                              L"<key:master-ref sfa:IDREF=\"BGMasterSlide-3\"/>"})
        EXPECT_NE(slide.find(id), std::wstring::npos) << id;
    size_t sheets = 0;
    // Count takes narrow strings, so the wide slide text is searched here by hand. The sheet
    // number must reach all three places in the slide that name the sheet.
    for (size_t at = slide.find(L"SFSStylesheet-27"); at != std::wstring::npos; at = slide.find(L"SFSStylesheet-27", at + 1))
        ++sheets;
    EXPECT_EQ(sheets, 3u);
    // The first slide: the last argument makes it define SFEData-34, and the body text lands
    // inside its drawables.
    const std::wstring first = helper.GetSlideStr(0, L"<d/>", L"", 15, true);
    EXPECT_NE(first.find(L"sf:path=\"thumbs/st0.jpg\" sf:sharable=\"false\" sf:size=\"4597\" sfa:ID=\"SFEData-34\"/>"),
              std::wstring::npos);
    EXPECT_NE(first.find(L"<sf:drawables sfa:ID=\"NSMutableArray-0-317\"><d/></sf:drawables>"), std::wstring::npos);
    // Sizes are rounded, 595.2756 to 595.276, and a zero is written as a plain 0.
    EXPECT_EQ(helper.GetKeynotePageSize(595.2756f, 0), L"<key:size sfa:w=\"595.276\" sfa:h=\"0\"/>");
}

TEST(CKeynoeteHelperTest, ThemeHeadAndSize) {
    const nsKeynoteWriter::CKeynoeteHelper helper;
    // The head leaves the theme and the theme list open; the fixed text checked below has to close
    // both.
    EXPECT_EQ(helper.GetThemeHeadStr(842, 595.2756f),
              L"<key:theme-list sfa:ID=\"NSMutableArray-0\"><key:theme sfa:ID=\"BGTheme-0\" key:name=\"Theme\" "
              L"key:group-uuid=\"2633E368-B891-452E-BDE3-9B68008B2C68\" key:decimal-tab=\".\">"
              L"<key:size sfa:w=\"842\" sfa:h=\"595.276\"/>");
    // The fixed rest opens with the root sheet, closes the theme the head
    // opened and opens the slide list; the resource's line breaks are gone.
    const CPreparedPiece& rest = helper.GetThemeToSlides();
    // Built from pointer and size, so the check doesn't rely on a closing zero byte.
    const std::string text(rest.text, rest.size);
    // rfind from position 0 can match only at the very start, so this asks whether the text begins
    // so.
    EXPECT_EQ(text.rfind("<key:stylesheet sfa:ID=\"SFSStylesheet-0\"><sf:styles><sf:paragraphstyle", 0), 0u);
    EXPECT_NE(text.find("sfa:ID=\"BGMasterSlide-3\" key:name=\"Title &amp; Subtitle\""), std::string::npos);
    EXPECT_NE(text.find("</key:master-slides></key:theme></key:theme-list><key:master-order"), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const std::string end = "</key:master-order><key:slide-list sfa:ID=\"BGSlideTree-0\">";
    // The distance from the last hit to the end equals the length of the hit only when the text
    // ends with it. The slides are written straight after, so nothing may follow the open slide
    // list.
    EXPECT_EQ(text.size() - text.rfind(end), end.size());
    // The package gets it from its piece deflated at build time.
    testsupport::ExpectPieceInflatesToItsText(rest);
}

namespace {

// A page of one block with linked words, a rotated line, a filled
// rectangle, an open polyline and a table.
CTextPage* BuildPage(float w, float h) {
    auto* page = new CTextPage();
    page->m_layout = filtertest::Rect(0, 0, w, h);
    CTextWord* a = filtertest::MeasuredWord(L"X1", 72, 100);
    CTextWord* b = filtertest::MeasuredWord(L"X2", 100, 100);
    CTextWord* c = filtertest::MeasuredWord(L"Y1", 130, 100);
    CTextWord* d = filtertest::MeasuredWord(L"Jump", 160, 100);
    // The first two words share a target and must come out as one link, the third must start
    // another. Type 3 is a jump to a page, here page 2, which the job test expects as plain text.
    a->m_hyperLink = {1, L"https://x.example"};
    b->m_hyperLink = {1, L"https://x.example"};
    c->m_hyperLink = {1, L"https://y.example"};
    d->m_hyperLink = {3, L"2"};
    CTextLine* line1 = filtertest::Line({a, b, c, d});
    // The ampersand shows whether the text is still escaped at the end of a whole job.
    CTextLine* line2 = filtertest::Line({filtertest::MeasuredWord(L"R&D", 72, 135)});
    CTextLine* block = filtertest::Node(CTextBase::emBlock, {line1, line2});
    // This width of 200 is not the one written: the job test expects a box of 119, worked out from
    // the lines.
    block->m_layout = filtertest::Rect(72, 75, 200, 80);
    CTextLine* flow = filtertest::Node(CTextBase::emFlow, {block});
    page->m_lstTexts.push_back(flow);

    // A filled shape with just two stroked sides. The loop makes the top, from 300, 300 to 350,
    // 300, and the right side, from there down to 350, 320.
    auto* rect = new CGraphicsLine();
    rect->m_layout = filtertest::Rect(300, 300, 50, 20);
    rect->m_bFilled = true;
    rect->m_fillColor = {200, 0, 0, 255};
    rect->m_seqNum = 5;
    for (int i = 0; i < 2; ++i) {
        auto* s = new CLineObject();
        s->m_ptStart = {300.0f + 50 * i, 300};
        s->m_ptEnd = {350.0f, 300.0f + 20 * i};
        s->m_color = {0, 0, 0, 255};
        s->m_bStroked = true;
        s->m_width = 1;
        rect->m_vecLines.push_back(s);
    }
    page->m_vecGraphics.push_back(rect);
    page->m_vecGraphics.push_back(new CGraphicsLine());  // no segments: not written
    return page;
}

}  // namespace

// Pages are numbered from 1 as they are handed in. Ids that must be unique in the file run on from
// slide to slide, which a job of one page would not show.
TEST(CKeynoteWriterTest, JobWritesSlidesWithRunningNumbers) {
    TempDir tmp;
    const std::string out = tmp.path + "/out.key";
    nsKeynoteWriter::CKeynoteWriter writer;
    writer.InitKeynoteConvert(2, Utf8ToWide(out), L"", Utf8ToWide(tmp.path), filtertest::FakeMeasure);
    // One page upright and one on its side. The file has a single slide size, so it takes the
    // larger width and the larger height: 792 by 792.
    std::unique_ptr<CTextPage> p1(BuildPage(612, 792)), p2(BuildPage(792, 612));
    writer.WritePage(*p1, 1);
    writer.WritePage(*p2, 2);
    ASSERT_TRUE(writer.WriteKeynoteFile(L""));
    writer.Close();
    // Lists the names in the package, one to a line; the index is the only entry.
    EXPECT_EQ(Sh("unzip -Z1 '" + out + "'"), "index.apxl\n");
    const std::string xml = Sh("unzip -p '" + out + "' index.apxl");
    EXPECT_NE(xml.find("<key:size sfa:w=\"792\" sfa:h=\"792\"/>"), std::string::npos);
    // Both pages became slides; the tag is counted with its first attribute, so references to
    // slides don't count.
    EXPECT_EQ(Count(xml, "<key:slide key:depth"), 2u);
    // Links: X1 and X2 one run, Y1 another, the page jump plain.
    EXPECT_EQ(Count(xml, "<sf:link href=\"https://x.example\">"), 2u);  // once per slide
    EXPECT_EQ(Count(xml, "<sf:link href=\"https://y.example\">"), 2u);
    EXPECT_EQ(xml.find("href=\"http://https"), std::string::npos);
    EXPECT_EQ(xml.find("href=\"http://2\""), std::string::npos);
    EXPECT_NE(xml.find("R&amp;D"), std::string::npos);
    // Strokes run on over the job: no id repeats on slide 2.
    EXPECT_EQ(Count(xml, "sfa:ID=\"sf:strok-225\""), 1u);
    EXPECT_EQ(Count(xml, "sfa:ID=\"sf:strok-226\""), 1u);
    // The first slide defines the picture data and the second refers to it, so there is one of
    // each.
    EXPECT_EQ(Count(xml, "sfa:ID=\"SFEData-34\""), 1u);
    EXPECT_EQ(Count(xml, "sfa:IDREF=\"SFEData-34\""), 1u);
    // Each slide has a style sheet of its own, numbered from 15 on.
    EXPECT_NE(xml.find("SFSStylesheet-15"), std::string::npos);
    EXPECT_NE(xml.find("SFSStylesheet-16"), std::string::npos);
    // The block's box reaches the theme's 4-point text padding out on both
    // sides of its widest line (at x 72, 111 wide in whole points up).
    EXPECT_NE(xml.find("<sf:size sfa:w=\"119\" sfa:h=\"47\"/><sf:position sfa:x=\"68\" sfa:y=\"100\"/>"),
              std::string::npos);
    // Shapes before text: the first object is the rectangle, id 21.
    EXPECT_NE(xml.find("sfa:ID=\"sf:geometry-21\""), std::string::npos);
    // Objects written later lie on top, so a filled shape after the text would cover it.
    EXPECT_LT(xml.find("sf:shape-0\""), xml.find("sf:text-storage-"));
    // With -A hidden entries are listed too, so a leftover working folder can't escape the check.
    EXPECT_EQ(Sh("ls -A '" + tmp.path + "'"), "out.key\n");  // working folder gone
    // Hands the package to the checking script. The semicolon lets echo run whatever the script
    // returns, and the script's own output is shown if the check fails.
    const std::string check = Sh("python3 '" FOLVANE_ROOT_DIR "/tests/Support/check_iwork.py' --main index.apxl '" + out +
                                 "'; echo rc=$?");
    EXPECT_NE(check.find("rc=0"), std::string::npos) << check;
}

// Whatever goes wrong, the folder must end up empty: no half-written package and no working
// folder.
TEST(CKeynoteWriterTest, FailedJobsLeaveNothing) {
    TempDir tmp;
    // Two ways to fail: the output's folder does not exist, or a picture on the page names a file
    // that is not there.
    struct Case {
        std::string out;
        std::string picture;
    } cases[] = {
        {tmp.path + "/missing-dir/out.key", ""},
        {tmp.path + "/out.key", tmp.path + "/no-such.jpeg"},
    };
    for (const Case& c : cases) {
        nsKeynoteWriter::CKeynoteWriter writer;
        writer.InitKeynoteConvert(1, Utf8ToWide(c.out), L"", Utf8ToWide(tmp.path), filtertest::FakeMeasure);
        std::unique_ptr<CTextPage> page(BuildPage(612, 792));
        if (!c.picture.empty()) {
            // The picture has bytes in memory, but its file path leads nowhere, and that has to be
            // enough to fail the job.
            auto* image = new CImage();
            image->m_filePath = c.picture;
            image->m_pData = new unsigned char[4]{0xFF, 0xD8, 0xFF, 0xD9};
            image->m_dataSize = 4;
            image->m_layout = filtertest::Rect(10, 10, 20, 20);
            page->m_lstImages.push_back(image);
        }
        writer.WritePage(*page, 1);
        // WritePage is called without a look at its outcome, so a page's failure has to show here
        // at the latest.
        EXPECT_FALSE(writer.WriteKeynoteFile(L"")) << c.out;
        writer.Close();
        // Both cases share one folder, so what the first left behind would also spoil the second.
        EXPECT_EQ(Sh("ls -A '" + tmp.path + "'"), "") << c.out;
    }
    // A job stopped early and closed leaves no folder.
    nsKeynoteWriter::CKeynoteWriter writer;
    writer.InitKeynoteConvert(1, Utf8ToWide(tmp.path + "/x.key"), L"", Utf8ToWide(tmp.path), filtertest::FakeMeasure);
    std::unique_ptr<CTextPage> page(BuildPage(612, 792));
    writer.WritePage(*page, 1);
    // No WriteKeynoteFile before this: Close alone has to remove the working folder.
    writer.Close();
    EXPECT_EQ(Sh("ls -A '" + tmp.path + "'"), "");
}

// Neighbours share an edge, and each side is given a border by both cells. The cell that comes
// first in m_vecCells defines it, and the later one must not define it again.
TEST(CKeynoteWriterTest, TableBordersGoToTheFirstCellThatClaimsThem) {
    // Row 1: two cells side by side; row 2: one cell merged over both columns.
    auto* table = new CLogicTable({100, 110, 120}, {72, 92, 112});
    table->m_layout = filtertest::Rect(72, 100, 40, 20);
    // First row, first column, last row, last column, counted from 1 with the last one included.
    // {2, 1, 2, 2} is thus the cell over both columns of row 2.
    const int spans[3][4] = {{1, 1, 1, 1}, {1, 2, 1, 2}, {2, 1, 2, 2}};
    for (const auto& s : spans) {
        auto* cell = new CLogicUnitCell;
        cell->m_firstRow = s[0];
        cell->m_firstCol = s[1];
        cell->m_lastRow = s[2];
        cell->m_lastCol = s[3];
        for (int side = 0; side < 4; ++side) {
            cell->m_border.m_width[side] = 2;
            cell->m_border.m_color[side] = {255, 0, 0, 255};
        }
        table->m_vecCells.push_back(cell);
    }
    // Side 1 is the right one. The neighbour's left side on the same edge stays solid, so the dots
    // also show whose border was taken.
    table->m_vecCells[0]->m_border.m_style[1] = 2;  // a dotted line between the two top cells
    auto page = std::make_unique<CTextPage>();
    page->m_layout = filtertest::Rect(0, 0, 612, 792);
    CTextLine* block = filtertest::Node(CTextBase::emBlock, {});
    // The table goes in as a child of the block, in the place where a line of text would stand.
    block->m_lstChildren.push_back(table);
    block->m_layout = table->m_layout;
    page->m_lstTexts.push_back(filtertest::Node(CTextBase::emFlow, {block}));

    TempDir tmp;
    const std::string out = tmp.path + "/t.key";
    nsKeynoteWriter::CKeynoteWriter writer;
    writer.InitKeynoteConvert(1, Utf8ToWide(out), L"", Utf8ToWide(tmp.path), filtertest::FakeMeasure);
    writer.WritePage(*page, 1);
    ASSERT_TRUE(writer.WriteKeynoteFile(L""));
    writer.Close();
    const std::string xml = Sh("unzip -p '" + out + "' index.apxl");
    // The last number in a name is the cell's place in m_vecCells. Cell 1's left side is cell 0's
    // right side at x 92, and cell 2's top at y 110 lies under the bottoms of cells 0 and 1, so
    // these two are not defined.
    const struct {
        const char* name;
        bool defined;
    } cases[] = {
        {"table-border-ver-left-0-0-0", true},    {"table-border-ver-right-0-0-0", true},
        {"table-border-hor-top-0-0-0", true},     {"table-border-hor-bottom-0-0-0", true},
        {"table-border-ver-left-0-0-1", false},   // the line between is the first cell's
        {"table-border-ver-right-0-0-1", true},   {"table-border-hor-top-0-0-1", true},
        {"table-border-hor-bottom-0-0-1", true},  {"table-border-hor-top-0-0-2", false},  // both columns taken above
        {"table-border-ver-left-0-0-2", true},    {"table-border-ver-right-0-0-2", true},
        {"table-border-hor-bottom-0-0-2", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xml.find("sfa:ID=\"" + std::string(c.name) + "\"") != std::string::npos, c.defined) << c.name;
    // The dotted side: round cap and the dot pattern, numbered after the first border.
    const size_t dotted = xml.find("sfa:ID=\"table-border-ver-right-0-0-0\"");
    ASSERT_NE(dotted, std::string::npos);
    // The search starts at the dotted border, so an earlier stroke can't satisfy it. The left side
    // of the first cell was numbered before it, which makes this one 226.
    EXPECT_NE(xml.find("<sf:stroke sfa:ID=\"sf:strok-226\" sf:miter-limit=\"4\" sf:width=\"2\" sf:cap=\"round\"", dotted),
              std::string::npos);
    // This is 0.001 held as a float and printed with 17 digits, so the text changes if the value
    // is ever kept as a double.
    EXPECT_NE(xml.find("sf:val=\"0.0010000000474974513\"", dotted), std::string::npos);
    const std::string check = Sh("python3 '" FOLVANE_ROOT_DIR "/tests/Support/check_iwork.py' --main index.apxl '" + out +
                                 "'; echo rc=$?");
    EXPECT_NE(check.find("rc=0"), std::string::npos) << check;
}

// A crafted page 10^8 points high put 10^7 empty paragraphs in one text box
// until memory ran out; a gap gets at most 1,000.
TEST(CKeynoteWriterTest, HugeGapGetsAtMostTheMostEmptyParagraphs) {
    TempDir tmp;
    nsKeynoteWriter::CKeynoteWriter writer;
    writer.InitKeynoteConvert(1, Utf8ToWide(tmp.path + "/out.key"), L"", Utf8ToWide(tmp.path), filtertest::FakeMeasure);
    // Two lines of one block 10^8 points apart (a crafted page).
    std::unique_ptr<CTextPage> page(new CTextPage());
    page->m_layout = filtertest::Rect(0, 0, 612, 1e8f);
    CTextLine* top = filtertest::Line({filtertest::MeasuredWord(L"top", 72, 100)});
    // Floats this large are 8 apart, so the position is only near 10^8 - 100; the test needs no
    // more than a huge distance between the lines.
    CTextLine* bottom = filtertest::Line({filtertest::MeasuredWord(L"bottom", 72, 1e8f - 100)});
    CTextLine* block = filtertest::Node(CTextBase::emBlock, {top, bottom});
    block->m_layout = filtertest::Rect(72, 90, 200, 1e8f - 150);
    CTextLine* flow = filtertest::Node(CTextBase::emFlow, {block});
    flow->m_layout = block->m_layout;
    page->m_lstTexts.push_back(flow);
    writer.WritePage(*page, 1);
    ASSERT_TRUE(writer.WriteKeynoteFile(L""));
    // The package is complete once WriteKeynoteFile returns, so it can be read before Close.
    const std::string slide = Sh("unzip -p '" + tmp.path + "/out.key' index.apxl");
    // The line below the gap must still be written after the empty paragraphs stop.
    EXPECT_NE(slide.find("bottom"), std::string::npos);
    // The lower bound shows that the gap really reached the limit; the upper one leaves room for
    // ten paragraphs besides the empty ones, such as those of the two lines.
    EXPECT_GE(Count(slide, "<sf:p "), static_cast<size_t>(kMostBlankParagraphs));
    EXPECT_LE(Count(slide, "<sf:p "), static_cast<size_t>(kMostBlankParagraphs + 10));
    writer.Close();
}

// Slides dense enough that their character styles are handed on in several
// slices: each slide holds the definitions of its own styles, in its own
// style sheet, in the order its words were written.
TEST(CKeynoteWriterTest, DenseSlidesKeepTheirStylesInTheirOwnSheet) {
    TempDir tmp;
    const std::string out = tmp.path + "/out.key";
    nsKeynoteWriter::CKeynoteWriter writer;
    writer.InitKeynoteConvert(2, Utf8ToWide(out), L"", Utf8ToWide(tmp.path), filtertest::FakeMeasure);
    const int kWords = 150;  // a space style a word: a few slices a slide
    for (int n = 1; n <= 2; ++n) {
        std::unique_ptr<CTextPage> page(new CTextPage());
        page->m_layout = filtertest::Rect(0, 0, 612, 792);
        std::vector<CTextWord*> words;
        // The words start 3 points apart, from x 72 on, and each has its own text, so the last one
        // can be looked for by name.
        for (int i = 0; i < kWords; ++i)
            words.push_back(filtertest::MeasuredWord(L"w" + std::to_wstring(i), 72 + 3.0f * i, 100));
        CTextLine* line = new CTextLine(CTextBase::emLine);
        for (CTextWord* w : words) line->m_lstTextWords.push_back(w);
        CTextLine* block = filtertest::Node(CTextBase::emBlock, {line});
        block->m_layout = filtertest::Rect(72, 90, 500, 20);
        CTextLine* flow = filtertest::Node(CTextBase::emFlow, {block});
        page->m_lstTexts.push_back(flow);
        writer.WritePage(*page, n);
    }
    ASSERT_TRUE(writer.WriteKeynoteFile(L""));
    writer.Close();
    const std::string xml = Sh("unzip -p '" + out + "' index.apxl");
    // The opening tag with its depth and id, so a mere mention of the slide's id elsewhere doesn't
    // match. Page n becomes slide n - 1.
    const size_t slide0 = xml.find("<key:slide key:depth=\"0\" sfa:ID=\"BGSlide-0\"");
    const size_t slide1 = xml.find("<key:slide key:depth=\"0\" sfa:ID=\"BGSlide-1\"");
    ASSERT_NE(slide0, std::string::npos);
    ASSERT_NE(slide1, std::string::npos);
    for (int k = 0; k < 2; ++k) {
        // A slide's text reaches from its opening tag to that of the next one, and for the last
        // slide to the end of the file.
        const size_t from = k == 0 ? slide0 : slide1, to = k == 0 ? slide1 : xml.size();
        const std::string slide = xml.substr(from, to - from);
        // The closing quote is part of it, so "-page-1" can't match the start of a longer number.
        const std::string suffix = "-page-" + std::to_string(k) + "\"";
        // The definitions have to stand before this tag, inside the slide's own sheet.
        const size_t sheetEnd = slide.find("</sf:anon-styles>");
        ASSERT_NE(sheetEnd, std::string::npos);
        size_t at = 0;
        int next = 0;
        // Goes through the space styles in file order. next is both the number expected within
        // this slide and the count of those seen.
        while ((at = slide.find("sfa:ID=\"character-style-for-space", at)) != std::string::npos) {
            const size_t number = slide.find_first_of("0123456789", at);
            // Style numbers run on over the job: slide 0 has 0 to 149, slide 1 starts at 150. stoi
            // stops at the first character that is no digit, so a piece of 12 characters is
            // enough.
            EXPECT_EQ(std::stoi(slide.substr(number, 12)), k * kWords + next) << k;
            // Steps back from the id's closing quote so that the suffix ends on it: "-page-0" with
            // its quote is 8 characters, so the comparison starts 7 before the quote.
            EXPECT_EQ(slide.compare(slide.find('"', number) - suffix.size() + 1, suffix.size(), suffix), 0) << k;
            EXPECT_LT(at, sheetEnd) << k;
            ++next;
            // Moves off this hit, or the next search would find it again.
            ++at;
        }
        // A slice lost between the words and the sheet would show up as a lower count, even with
        // the numbers before it in order.
        EXPECT_EQ(next, kWords) << k;
        // The last word's text must have arrived too, not just its style.
        EXPECT_NE(slide.find(">w" + std::to_string(kWords - 1)), std::string::npos) << k;
    }
}
