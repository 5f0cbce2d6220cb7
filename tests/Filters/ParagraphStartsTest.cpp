#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/PageBuilders.h"
#include "Common/Initials.h"
#include "PdfLib/Filters/ParagraphStarts.h"
#include "PdfLib/Filters/TextTree.h"

using namespace nsPDFData;
using namespace filtertest;
using nsTextTree::Right;

namespace {

struct MarkerCase {
    const wchar_t* text;
    bool marker;
};

TEST(CParagraphStartsTest, TellsListMarkersFromWords) {
    const MarkerCase cases[] = {
        {L"1.", true},     {L"12.", true},  {L"3)", true},   {L"(a)", true},  {L"b.", true},
        {L"iv.", true},    {L"XII)", true}, {L"\u2022", true}, {L"\u25E6", true}, {L"1234.", false},
        {L"etc.", false},  {L"1.2", false}, {L"a", false},   {L"-", false},   {L"\u2013", false},
        {L"word.", false}, {L"(12)", true}, {L"ix)", true},  {L"A.", true},   {L"", false},
    };
    for (const MarkerCase& c : cases) EXPECT_EQ(IsListMarker(c.text), c.marker) << std::wstring(c.text).size();
}

TEST(CParagraphStartsTest, TellsCapitalsFromOtherWords) {
    const MarkerCase cases[] = {
        {L"APARNA", true}, {L"TH\u00D8RV\u00C4LD,", true}, {L"B\u00C9RANGER", true}, {L"Aparna", false},
        {L"A", false},     {L"I,", false},                {L"\u0141\u00D3D\u0179", true}, {L"\u0142\u00F3d\u017A", false},
        {L"2024", false},  {L"NASA's", false},            {L"\u0391\u0398\u0397\u039D\u0391", true},
    };
    for (const MarkerCase& c : cases) EXPECT_EQ(IsCapitalsWord(c.text), c.marker) << std::wstring(c.text).size();
}

// A list tab after the number lets the item's first line run on into its
// next line; a tab further on in the line is a column and still ends it.
TEST(CParagraphStartsTest, KeepsOnlyTheMarkersTabAsAList) {
    CTextLine* item = Line({Word(L"1.", 10, 0, 8, 10), Word(L"Dormi", 40, 0, 25, 10), Word(L"sal", 70, 0, 15, 10)});
    CTextLine* columns = Line({Word(L"1.", 10, 0, 8, 10), Word(L"Dormi", 40, 0, 25, 10), Word(L"sal", 170, 0, 15, 10)});
    WordAt(item, 0)->m_spaceCount = -1;
    WordAt(columns, 0)->m_spaceCount = -1;
    WordAt(columns, 1)->m_spaceCount = -1;
    EXPECT_TRUE(StartsWithListMarker(*item));
    EXPECT_TRUE(TabOnlyAfterListMarker(*item));
    EXPECT_FALSE(TabOnlyAfterListMarker(*columns));
    delete item;
    delete columns;
}

// A letter and a full stop may end a sentence ("the array A. See"): only a
// list's wider gap after it makes it an item's marker; a number needs none.
TEST(CParagraphStartsTest, TakesALetterForAMarkerOnlyAtAListsGap) {
    struct {
        const wchar_t* marker;
        float gap;
        bool item;
    } cases[] = {{L"A.", 2.5f, false}, {L"A.", 12, true}, {L"b)", 12, true}, {L"iv.", 3, false}, {L"3.", 2.5f, true}};
    for (const auto& c : cases) {
        CTextLine* line = Line({Word(c.marker, 10, 0, 8, 10), Word(L"See", 18 + c.gap, 0, 15, 10)});
        EXPECT_EQ(StartsWithListMarker(*line), c.item) << c.gap;
        delete line;
    }
}

// A listing numbers its lines: a number one more than the line before's
// starts a line of its own; a number that does not count on does not.
TEST(CParagraphStartsTest, KeepsTheLinesOfANumberedListingApart) {
    struct {
        const wchar_t* first;
        const wchar_t* second;
        bool apart;
    } cases[] = {{L"2", L"3", true}, {L"9", L"10", true}, {L"3", L"3", false}, {L"2", L"4", false},
                 {L"2", L"x3", false}, {L"1999", L"2000", true}};
    for (const auto& c : cases) {
        CTextLine* a = Line({Word(c.first, 10, 0, 8, 10), Word(L"adad", 30, 0, 25, 10)});
        CTextLine* b = Line({Word(c.second, 10, 14, 8, 10), Word(L"Cert", 30, 14, 25, 10)});
        EXPECT_EQ(ContinuesLineNumbers(*a, *b), c.apart) << c.second;
        delete a;
        delete b;
    }
}

// A line break in CJK text falls between characters: the unit that would
// have fitted is the first character, with the full stop that may not start
// a line.
TEST(CParagraphStartsTest, MeasuresCjkTextByItsFirstCharacter) {
    CTextWord* han = Word(L"\u5B83\u6570\u65E0\u65B0", 0, 0, 40, 10);
    CTextWord* stop = Word(L"\u5B83\u3002\u65E0\u65B0", 0, 0, 40, 10);
    CTextWord* latin = Word(L"word", 0, 0, 40, 10);
    for (CTextWord* w : {han, stop, latin}) w->m_vecCharSizes.assign(4, CSize{10, 10});
    EXPECT_FLOAT_EQ(LeadingUnitShare(*han), 0.25f);
    EXPECT_FLOAT_EQ(LeadingUnitShare(*stop), 0.5f);
    EXPECT_FLOAT_EQ(LeadingUnitShare(*latin), 1.0f);
    EXPECT_TRUE(EndsCjkText(*han));
    EXPECT_FALSE(EndsCjkText(*latin));
    delete han;
    delete stop;
    delete latin;
}

}  // namespace

namespace {

struct TallCase {
    float tall, other;
    bool taller;
};

// Exactly twice the text's height, as float sums of boxes leave it, is text
// of its line; anything really taller is set apart.
TEST(CParagraphStartsTest, TellsAnInitialTwiceAsTallWithinRounding) {
    const TallCase cases[] = {
        {32.975998f, 16.487991f, false}, {32.975982f, 16.487991f, false}, {24.0f, 12.0f, false},
        {33.1f, 16.487991f, true},       {24.1f, 12.0f, true},            {40.0f, 12.0f, true},
        {20.0f, 12.0f, false},           {5.0f, 0.0f, true},
    };
    for (const TallCase& c : cases) EXPECT_EQ(TallerThanTwice(c.tall, c.other), c.taller) << c.tall << " " << c.other;
}

struct BesideCase {
    float x, y;     // the line's place (12 points high)
    bool initials;  // the page handed down holds the initial
    float left;     // the line's left edge for its paragraph
};

// A line beside one of the page's initials starts where the initial starts;
// the same line on a page without it, or away from it, keeps its own left.
TEST(CParagraphStartsTest, LineBesideAnInitialOfItsPageStartsAtTheInitial) {
    CLayout initial;
    initial.pos = CPoint{72, 100};
    initial.siz = CSize{30, 40};
    const BesideCase cases[] = {
        {104, 102, true, 72}, {104, 102, false, 104}, {104, 160, true, 104}, {140, 102, true, 140},
    };
    for (const BesideCase& c : cases) {
        CTextLine line(CTextBase::emLine);
        line.m_layout.pos = CPoint{c.x, c.y};
        line.m_layout.siz = CSize{200, 12};
        CParagraphPage page;
        if (c.initials) page.initials.push_back(initial);
        EXPECT_EQ(LeftBesideInitial(line, page), c.left) << c.x << " " << c.y << " " << c.initials;
    }
}

}  // namespace

namespace {

// Lines of a block at 10 pt (FakeMeasure: 5 pt a letter, a blank 2.5): the
// text runs from left to right, its first word given, the next a blank on.
CTextLine* Row(float left, float right, float top, const wchar_t* first = L"Vomor") {
    CTextWord* lead = MeasuredWord(first, left, top);
    CTextWord* next = MeasuredWord(L"sal", Right(lead) + 2.5f, top);
    return Line({lead, next, Word(L"tal", right - 15, top, 15, 12)});
}

struct OwnedLines {
    std::vector<CTextLine*> lines;
    ~OwnedLines() {
        for (CTextLine* l : lines) delete l;
    }
};

// Entries as a bibliography sets them: the first line full at 10, the rest
// at the hang 30, the last one short; 12 pt within an entry, 16 between.
void AddEntries(OwnedLines& block, int entries, float& top) {
    for (int e = 0; e < entries; ++e) {
        block.lines.push_back(Row(10, 298, top));
        block.lines.push_back(Row(30, 297, top += 12, L"Hulren"));
        block.lines.push_back(Row(30, 180, top += 12));
        top += 16;
    }
}

struct HangCase {
    const char* name;
    int entries;            // hanging entries after the paragraphs
    int paragraphLines;     // full lines at the outer edge before them
    bool firstLineIndents;  // paragraphs indented at their first line instead
    bool found;
};

// Items hang only where their runs onto the hang outnumber the lines that
// read otherwise: plain paragraphs at the same edge, or paragraphs indented
// at their first line, which also step in after a line at the edge.
TEST(CParagraphStartsTest, FindsAHangingIndentOnlyWhereItemsHang) {
    const HangCase cases[] = {
        {"bibliography", 4, 0, false, true},
        {"two entries only", 2, 0, false, false},
        {"a paragraph's lines outweigh three items", 3, 4, false, false},
        {"two lines before six items", 6, 2, false, true},
        {"first-line indents", 0, 0, true, false},
    };
    for (const HangCase& c : cases) {
        OwnedLines block;
        float top = 0;
        for (int k = 0; k < c.paragraphLines; ++k, top += 12) block.lines.push_back(Row(10, 298, top));
        if (c.paragraphLines > 0) {
            block.lines.push_back(Row(10, 120, top));
            top += 16;
        }
        if (c.firstLineIndents) {
            for (int p = 0; p < 5; ++p) {
                block.lines.push_back(Row(30, 298, top));
                block.lines.push_back(Row(10, 120, top += 12));
                top += 12;
            }
        }
        AddEntries(block, c.entries, top);
        const HangingIndent hang = FindHangingIndent(block.lines, FakeMeasure, CParagraphPage());
        EXPECT_EQ(hang.found, c.found) << c.name;
        if (hang.found && c.found) {
            EXPECT_FLOAT_EQ(hang.outer, 10) << c.name;
            EXPECT_FLOAT_EQ(hang.hang, 30) << c.name;
            EXPECT_FLOAT_EQ(hang.pitch, 12) << c.name;
        }
    }
}

struct PlaceCase {
    const char* name;
    float prevLeft, prevRight, left, pitch;
    const wchar_t* first;
    float markerGap;  // > 0: q starts with the marker "a.", its text this far off
    HangPlace place;
};

TEST(CParagraphStartsTest, PlacesEachLineOfAHangingBlock) {
    OwnedLines block;
    float top = 0;
    AddEntries(block, 4, top);
    const HangingIndent hang = FindHangingIndent(block.lines, FakeMeasure, CParagraphPage());
    ASSERT_TRUE(hang.found);
    const PlaceCase cases[] = {
        {"the hang goes on", 10, 298, 30, 12, L"Vomor", 0, HangPlace::Continues},
        {"a number ending a sentence at the hang", 30, 297, 30, 12, L"106.", 0, HangPlace::Continues},
        {"a marker set off at the hang", 30, 297, 30, 12, nullptr, 8, HangPlace::Begins},
        {"a marker a blank off at the hang", 30, 297, 30, 12, nullptr, 2.5f, HangPlace::Continues},
        {"the edge after a full line at the item's pitch", 10, 298, 10, 12, L"Vomor", 0, HangPlace::Undecided},
        {"the edge after a full line further down", 10, 298, 10, 16, L"Vomor", 0, HangPlace::Begins},
        {"the edge after a short line", 10, 200, 10, 12, L"Vomor", 0, HangPlace::Begins},
        {"the edge after the hang", 30, 180, 10, 16, L"Vomor", 0, HangPlace::Begins},
        {"a third edge", 30, 180, 60, 16, L"Vomor", 0, HangPlace::Begins},
    };
    for (const PlaceCase& c : cases) {
        OwnedLines pair;
        pair.lines.push_back(Row(c.prevLeft, c.prevRight, 100));
        if (c.first != nullptr) {
            pair.lines.push_back(Row(c.left, 250, 100 + c.pitch, c.first));
        } else {
            CTextWord* marker = MeasuredWord(L"a.", c.left, 100 + c.pitch);
            pair.lines.push_back(Line({marker, MeasuredWord(L"Vomor", c.left + 10 + c.markerGap, 100 + c.pitch)}));
        }
        EXPECT_EQ(PlaceInHangingBlock(hang, *pair.lines[0], *pair.lines[1], FakeMeasure), c.place) << c.name;
        EXPECT_EQ(PlaceInHangingBlock(HangingIndent{}, *pair.lines[0], *pair.lines[1], FakeMeasure),
                  HangPlace::Undecided)
            << c.name;
    }
}

// A line at the first-line indent of the line before, itself below a line
// at the block's left, opens a paragraph when that line is short, or when it
// is full itself and goes on at the block's left; a paragraph's own second
// line stands at the block's left. Lines of "Vomor sal ... tal", 12 pt
// apart, the block's left at 10 and its widest line ending at 300.
TEST(CParagraphStartsTest, OpensAParagraphAtTheIndentOfTheLineBefore) {
    struct {
        const char* name;
        float aboveLeft, firstLeft, firstRight, secondLeft, secondRight;
        bool begins;
    } cases[] = {
        {"a short line before, at its indent", 10, 28, 200, 28, 300, true},
        {"a full line before, itself full", 10, 28, 299, 28, 300, true},
        {"a full line before, itself short: an indented quotation's end", 10, 28, 299, 28, 150, false},
        {"the paragraph's second line at the block's left", 10, 28, 200, 10, 300, false},
        {"no indent", 10, 10, 200, 10, 300, false},
        {"an indent smaller than an em", 10, 15, 200, 15, 300, false},
        {"a term wrapped at its own indent, below a line further in", 60, 28, 200, 28, 300, false},
        {"below another line at the indent", 28, 28, 200, 28, 300, true},
    };
    for (const auto& c : cases) {
        OwnedLines block;
        block.lines.push_back(Row(c.aboveLeft, 180, 88));
        block.lines.push_back(Row(c.firstLeft, c.firstRight, 100));
        block.lines.push_back(Row(c.secondLeft, c.secondRight, 112));
        block.lines.push_back(Row(10, 300, 124));
        EXPECT_EQ(BeginsAtSharedIndent(block.lines, 2, FakeMeasure, CParagraphPage()), c.begins) << c.name;
        EXPECT_FALSE(BeginsAtSharedIndent(block.lines, 0, FakeMeasure, CParagraphPage())) << c.name;
    }
}

}  // namespace
