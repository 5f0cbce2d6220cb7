/*
 * Checks the RTF words written for runs, paragraphs, colours, columns, sections and paper by
 * comparing whole strings. Runs go one after another through a single RTFCreate, which remembers
 * the previous run, so the words for a run depend on what came before it. Links, underline, strike
 * and highlight are brace groups that can stay open across runs and must all be closed by the end
 * of the line. Lengths go in as points and come out as twips, 20 to the point.
 */
#include "RtfLib/RTFCreate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Size 12 comes out as \\fs24, because RTF counts font sizes in half points. A positive space
// count adds a separate piece after the text; -1 asks for a tab.
RTFRunInput MakeRun(const std::wstring& text, int spaces = 0) {
    RTFRunInput run;
    run.text = text;
    run.fontSize = 12;
    run.spaceCount = spaces;
    return run;
}

// The runs of one line.
std::wstring Line(std::vector<RTFRunInput> runs) {
    // A fresh writer for each line means that its first run writes all its properties. Each run
    // carries the number of runs in the line, and the result of the closing call is not added to
    // the string, so every closing brace must come from CreateTextStr itself.
    RTFCreate create;
    std::wstring s;
    for (RTFRunInput& run : runs) {
        run.wordCount = static_cast<int>(runs.size());
        s += create.CreateTextStr(run);
    }
    create.RealseStructTextAttri();
    return s;
}

const std::wstring kPlain = L"\\charscalex100\\expnd0\\expndtw0 ";

}  // namespace

// The second run leaves out font, size and colour because they are unchanged, while bold and
// italic are written for each run.
TEST(RTFCreateTest, HelloWorldRunsWriteOnlyWhatChanged) {
    RTFRunInput world = MakeRun(L"World");
    world.bold = true;
    EXPECT_EQ(Line({MakeRun(L"Hello", 1), world}),
              L"\\f0\\fs24\\cf1\\b0\\i0" + kPlain + L"Hello" + kPlain + L" " + L"\\b1\\i0" + kPlain + L"World");
}

// The direction is written where it changes, as the other properties are:
// a line without right-to-left text has no direction word at all.
TEST(RTFCreateTest, DirectionIsWrittenWhereItChanges) {
    RTFRunInput hebrew = MakeRun(L"\u05D0", 1);
    hebrew.rightToLeft = true;
    // Four runs give three direction words: the last run has the same direction as the one before
    // it and adds none.
    const std::wstring line = Line({hebrew, MakeRun(L"2024", 1), hebrew, hebrew});
    EXPECT_EQ(line, L"\\f0\\fs24\\cf1\\b0\\i0\\rtlch" + kPlain + L"\u05D0" + kPlain + L" " + L"\\b0\\i0\\ltrch" +
                        kPlain + L"2024" + kPlain + L" " + L"\\b0\\i0\\rtlch" + kPlain + L"\u05D0" + kPlain + L" " +
                        L"\\b0\\i0" + kPlain + L"\u05D0" + kPlain + L" ");
    EXPECT_EQ(Line({MakeRun(L"Hello", 1), MakeRun(L"World")}).find(L"tlch"), std::wstring::npos);
}

TEST(RTFCreateTest, GroupsOpenAndCloseWithinTheLine) {
    RTFRunInput linked = MakeRun(L"a");
    linked.link = true;
    linked.linkType = 1;
    linked.linkTarget = L"http://x.org/";
    const std::wstring head = L"{\\field {\\fldinst { HYPERLINK \"http://x.org/\" }}{\\fldrslt ";

    // Fixes the nesting: the field is outermost, then underline, then highlight. Four braces close
    // it, two for those groups and two for the field.
    RTFRunInput all = linked;
    all.underline = true;
    all.underlineType = 1;
    all.underlineColorNo = 2;
    all.highlight = true;
    all.highlightColorNo = 3;

    RTFRunInput other = linked;
    other.linkTarget = L"http://y.org/";
    // Type 1 writes the target as it is, type 2 puts mailto: before it, and type 3 turns 4 into
    // PageMark4, the form of name that CreatePageBookmarkStr gives to a page.
    RTFRunInput mail = linked;
    mail.linkType = 2;
    mail.linkTarget = L"me@x.org";
    RTFRunInput jump = linked;
    jump.linkType = 3;
    jump.linkTarget = L"4";

    RTFRunInput ulStruck = MakeRun(L"u");
    ulStruck.underline = true;
    ulStruck.underlineType = 1;
    ulStruck.underlineColorNo = 1;
    ulStruck.strike = true;
    ulStruck.strikeType = 1;
    // Strike is the inner group, so it can end while the underline stays open for the next run.
    RTFRunInput ulOnly = ulStruck;
    ulOnly.strike = false;
    // A new underline colour closes the strike as well, though it goes on, because it lies inside
    // the underline; both are then opened again.
    RTFRunInput ulRed = ulStruck;
    ulRed.underlineColorNo = 4;

    const std::wstring props = L"\\f0\\fs24\\cf1\\b0\\i0";
    struct Case {
        const char* name;
        std::vector<RTFRunInput> runs;
        std::wstring expected;
    };
    const Case cases[] = {
        {"link, underline and highlight", {all},
         props + head + L"{\\ul\\ulc2{\\highlight3" + kPlain + L"a}}}}"},
        {"same target shares one field", {linked, linked, other},
         props + head + kPlain + L"a" + L"\\b0\\i0" + kPlain + L"a" + L"}}\\b0\\i0" +
             L"{\\field {\\fldinst { HYPERLINK \"http://y.org/\" }}{\\fldrslt " + kPlain + L"a}}"},
        {"mail link", {mail},
         props + L"{\\field {\\fldinst { HYPERLINK \"mailto:me@x.org\" }}{\\fldrslt " + kPlain + L"a}}"},
        {"page jump goes to the page's bookmark", {jump},
         props + L"{\\field {\\fldinst { HYPERLINK \\\\l \"PageMark4\" }}{\\fldrslt " + kPlain + L"a}}"},
        {"strike closes alone", {ulStruck, ulOnly},
         props + L"{\\ul\\ulc1{\\strike " + kPlain + L"u}\\b0\\i0" + kPlain + L"u}"},
        {"other underline colour reopens", {ulStruck, ulRed},
         props + L"{\\ul\\ulc1{\\strike " + kPlain + L"u}}\\b0\\i0{\\ul\\ulc4{\\strike " + kPlain + L"u}}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Line(c.runs), c.expected) << c.name;
}

TEST(RTFCreateTest, PageBookmarksAreNamedAfterTheirPage) {
    EXPECT_EQ(RTFCreate::CreatePageBookmarkStr(3), L"{\\*\\bkmkstart PageMark3}{\\*\\bkmkend PageMark3}");
}

TEST(RTFCreateTest, NumbersOfRunsAndParagraphs) {
    RTFCreate create;
    // The tab replaces the spaces, and its stop at 100 points is written as 2000 twips.
    RTFRunInput tab = MakeRun(L"t", -1);
    tab.tabPos = 100;
    EXPECT_EQ(Line({tab}), L"\\f0\\fs24\\cf1\\b0\\i0" + kPlain + L"t\\tx2000\\tab");
    // A table of contents' page number goes to a right stop, its leader
    // dotted, that the paragraph defines.
    tab.tabKind = 2;
    EXPECT_EQ(Line({tab}), L"\\f0\\fs24\\cf1\\b0\\i0" + kPlain + L"t\\tab");
    EXPECT_EQ(RTFCreate::CreateTabStopStr(100, 2), L"\\tqr\\tldot\\tx2000");
    EXPECT_EQ(RTFCreate::CreateTabStopStr(100, 1), L"\\tqr\\tx2000");
    EXPECT_EQ(RTFCreate::CreateTabStopStr(0, 1), L"");
    RTFRunInput tight = MakeRun(L"s");
    // Spacing of -0.3 points gives -6 twips; a size of 10.6 points is 21.2 half points, written as
    // 21.
    tight.charSpacing = -0.3f;
    tight.fontSize = 10.6f;
    EXPECT_EQ(Line({tight}), L"\\f0\\fs21\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw-6 s");

    struct Case {
        float before, after, left, right, first, spacing;
        int mode;
        bool inTable;
        std::wstring expected;
    };
    // Zero values write no word. In the third case a first-line indent of -18 points gives
    // \\fi-360, and mode 2 writes the 14 points as a negative \\sl, which RTF reads as an exact
    // height.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 1, false, L"\\pard"},
        {0, 0, 0, 0, 0, 0, 1, true, L"\\pard\\intbl"},
        {6, 3, 72, 36, -18, 14, 2, false, L"\\pard\\li1440\\ri720\\sa60\\sb120\\fi-360\\sl-280\\slmult0"},
        {0, 0, 0, 0, 0, 12, 3, false, L"\\pard\\sl240\\slmult1"},
        {0, 0, 0, 0, 0, 12, 7, false, L"\\pard\\sl-240\\slmult1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(create.CreateParagraphInfoStrWithoutEndParFlag(c.before, c.after, c.left, c.right, c.first,
                                                                 c.spacing, c.mode, c.inTable),
                  c.expected);
    EXPECT_EQ(create.CreateEmptyLineStr(0, 0, 0, 0, 0, 0, 1, false), L"\\pard\\par");
    // Rounded half up, so half a component is 128 and a full one 255.
    EXPECT_EQ(create.CreateColorTableStr(1, 0.5, 0, true), L"\\red255\\green128\\blue0;");
    // With the flag off the components are already on the 0 to 255 scale, and 300 is cut to 255.
    EXPECT_EQ(create.CreateColorTableStr(127.5, 254.6, 300, false), L"\\red128\\green255\\blue255;");
    EXPECT_EQ(create.CreateColumnsStr(2, 200, true, 50), L"\\colsr1000\\colno2\\colw4000");
    // Type 1 goes on without a break and writes no paper size; type 2 ends the section before it
    // and starts a new page with its own size.
    EXPECT_EQ(create.CreateSectStr(true, 1, 612, 792), L"\\sectd\\sbknone");
    EXPECT_EQ(create.CreateSectStr(true, 2, 612, 792), L"\\sect\\sectd\\sbkpage\\paperw12240\\paperh15840");
}

// The size 2e8 would be 4000000000 twips, too large for an int. It is held at 2147483520, the
// largest float below 2 to the power 31.
TEST(RTFCreateTest, PaperSizesAreWholeNumbers) {
    RTFCreate create;
    EXPECT_EQ(create.CreatePaperInfoStr(612, 792), L"\\margl0\\margr0\\margt0\\margb0\\paperw12240\\paperh15840");
    // A float form would write "2.14748e+09" here.
    EXPECT_EQ(create.CreatePaperInfoStr(2e8f, 100000),
              L"\\margl0\\margr0\\margt0\\margb0\\paperw2147483520\\paperh2000000");
}
