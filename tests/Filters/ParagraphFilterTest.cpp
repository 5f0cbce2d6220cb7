#include <gtest/gtest.h>

#include <cmath>

#include "tests/Support/PageBuilders.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/ParagraphFilter.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// A line of words of 4 characters (20 wide at size 10, 12 high) from left,
// spread so that the last one ends at right.
CTextLine* TextLine(float left, float right, float y, int words, const std::wstring& first = L"wwww") {
    auto* line = new CTextLine(CTextBase::emLine);
    float gap = words > 1 ? (right - left - 20.0f * words) / (words - 1) : 0;
    for (int i = 0; i < words; ++i) {
        line->m_lstTextWords.push_back(MeasuredWord(i == 0 ? first : L"wwww", left + i * (20 + gap), y));
    }
    CombineSubRect(line);
    return line;
}

CTextPage* PageWith(std::initializer_list<CTextLine*> flows) {
    auto* page = new CTextPage();
    page->m_layout = Rect(0, 0, 612, 792);
    page->m_pGetStringWidth = FakeMeasure;
    for (CTextLine* f : flows) page->m_lstTexts.push_back(f);
    return page;
}

CTextLine* OneBlockFlow(std::initializer_list<CTextLine*> lines) {
    return Node(CTextBase::emFlow, {Node(CTextBase::emBlock, lines)});
}

// The i-th flow of the page, blank sections skipped.
CTextLine* NthFlow(const CTextPage& page, int i) {
    for (CTextBase* n : page.m_lstTexts) {
        if (n->m_type == CTextBase::emFlow && i-- == 0) return static_cast<CTextLine*>(n);
    }
    return nullptr;
}

// The paragraph sections (blank ones skipped) of a block of flow i.
std::vector<CTextLine*> Sections(const CTextPage& page, int i, int block = 0) {
    std::vector<CTextLine*> v;
    CTextLine* flow = NthFlow(page, i);
    if (flow == nullptr || Child(flow, block) == nullptr) return v;
    for (CTextBase* s : Child(flow, block)->m_lstChildren) {
        auto* section = static_cast<CTextLine*>(s);
        if (!section->m_bBlank) v.push_back(section);
    }
    return v;
}

std::vector<float> BlankHeights(const CTextPage& page) {
    std::vector<float> v;
    for (CTextBase* n : page.m_lstTexts) {
        auto* line = static_cast<CTextLine*>(n);
        if (line->m_bBlank) v.push_back(line->m_lineSpacing);
    }
    return v;
}

}  // namespace

TEST(ParagraphFilterTest, BlankSectionsForGapsAboveFourPoints) {
    struct {
        float top;
        std::vector<float> blanks;
        float spaceBefore;
    } cases[] = {{4, {}, 4}, {4.05f, {4.05f}, 0}, {25, {10, 15}, 0}, {3.37f, {}, 3.35f}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({TextLine(72, 300, c.top, 10)})}));
        ParagraphFilter(page.get(), true);
        std::vector<float> blanks = BlankHeights(*page);
        ASSERT_EQ(blanks.size(), c.blanks.size()) << c.top;
        for (size_t i = 0; i < blanks.size(); ++i) EXPECT_NEAR(blanks[i], c.blanks[i], 1e-4) << c.top;
        ASSERT_EQ(Sections(*page, 0).size(), 1u);
        EXPECT_NEAR(Sections(*page, 0)[0]->m_spaceBefore, c.spaceBefore, 1e-5) << c.top;
    }
}

TEST(ParagraphFilterTest, WriteBlackSectionSplitsIntoTenPointPieces) {
    std::list<CTextBase*> list;
    auto* node = new CTextLine(CTextBase::emFlow);
    list.push_back(node);
    float left = writeBlackSection(node, 45.37f, list, std::prev(list.end()));
    EXPECT_NEAR(left, 0.02f, 1e-4);
    std::vector<float> heights;
    for (CTextBase* n : list) {
        auto* line = static_cast<CTextLine*>(n);
        if (line->m_bBlank) {
            heights.push_back(line->m_lineSpacing);
            EXPECT_EQ(line->m_lineMode, lmExact);
            EXPECT_TRUE(line->m_lstChildren.empty());
        }
    }
    ASSERT_EQ(heights.size(), 4u);
    EXPECT_NEAR(heights[3], 15.35f, 1e-4);
    EXPECT_EQ(list.back(), node);
    for (CTextBase* n : list) delete n;
}

TEST(ParagraphFilterTest, BlankSectionsOfACopyNeverOwnWords) {
    std::list<CTextBase*> list;
    auto* node = new CTextLineCopy(CTextBase::emSection);
    list.push_back(node);
    writeBlackSection(node, 10, list, std::prev(list.end()));
    EXPECT_NE(dynamic_cast<CTextLineCopy*>(list.front()), nullptr);
    EXPECT_FALSE(static_cast<CTextLineCopy*>(list.front())->m_bOwnWords);
    for (CTextBase* n : list) delete n;
}

TEST(ParagraphFilterTest, HugePageEndsWithBoundedBlankSections) {
    std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({TextLine(72, 300, 1e8f, 10)})}));
    page->m_layout = Rect(0, 0, 1e8f, 2e8f);
    ParagraphFilter(page.get(), true);
    EXPECT_LE(BlankHeights(*page).size(), 1440u);
}

TEST(ParagraphFilterTest, JustifiedLinesFormOneParagraph) {
    std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow(
        {TextLine(72, 300, 100, 10), TextLine(72, 300, 114, 10), TextLine(72, 300, 128, 10), TextLine(72, 200, 142, 6)})}));
    ParagraphFilter(page.get(), true);
    std::vector<CTextLine*> sections = Sections(*page, 0);
    ASSERT_EQ(sections.size(), 1u);
    CTextLine* s = sections[0];
    EXPECT_EQ(s->m_lstChildren.size(), 4u);
    EXPECT_EQ(s->m_lineMode, lmMultiple);
    EXPECT_NEAR(s->m_lineSpacing, 12 * std::trunc(240 * 56.0f / 48) / 240, 1e-4);
    EXPECT_FLOAT_EQ(s->m_leftIndent, 72);
    EXPECT_FLOAT_EQ(s->m_firstIndent, 0);
}

// Lines set closer than their font's own line (12 high, 10 apart) keep the
// PDF's distance exactly: a multiple below one of the measured height would
// print them over each other in a stand-in of another height.
TEST(ParagraphFilterTest, TightLinesTakeTheirDistanceExactly) {
    std::unique_ptr<CTextPage> page(
        PageWith({OneBlockFlow({TextLine(72, 300, 100, 10), TextLine(72, 300, 110, 10), TextLine(72, 250, 120, 8)})}));
    ParagraphFilter(page.get(), true);
    std::vector<CTextLine*> sections = Sections(*page, 0);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0]->m_lstChildren.size(), 3u);
    EXPECT_EQ(sections[0]->m_lineMode, lmExact);
    EXPECT_FLOAT_EQ(sections[0]->m_lineSpacing, 10);
}

// A list marker ("12." then a gap) starts an item as a bullet does.
TEST(ParagraphFilterTest, LeadingCharactersStartParagraphs) {
    struct {
        const wchar_t* first;
        size_t sections;
    } cases[] = {{L"-ww", 2}, {L"\u2022ww", 2}, {L"1.2", 2}, {L"12.", 2}, {L"12", 1}, {L"wwww", 1}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(
            PageWith({OneBlockFlow({TextLine(72, 300, 100, 10), TextLine(72, 300, 114, 10, c.first)})}));
        ParagraphFilter(page.get(), true);
        EXPECT_EQ(Sections(*page, 0).size(), c.sections) << static_cast<int>(c.first[0]);
    }
}

TEST(ParagraphFilterTest, ShortFirstLineStandsAlone) {
    // The second line's first word would have fit after the first line.
    std::unique_ptr<CTextPage> page(
        PageWith({OneBlockFlow({TextLine(72, 200, 100, 5), TextLine(72, 300, 114, 10)})}));
    ParagraphFilter(page.get(), true);
    EXPECT_EQ(Sections(*page, 0).size(), 2u);
}

TEST(ParagraphFilterTest, GapsSplitParagraphs) {
    struct {
        float secondTop;
        size_t sections;
    } cases[] = {{125.2f, 1}, {125.3f, 2}};  // a gap of 13.2 = 1.1 line heights
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(
            PageWith({OneBlockFlow({TextLine(72, 300, 100, 10), TextLine(72, 300, c.secondTop, 10)})}));
        ParagraphFilter(page.get(), true);
        EXPECT_EQ(Sections(*page, 0).size(), c.sections) << c.secondTop;
    }
}

TEST(ParagraphFilterTest, OneLineSpacingModes) {
    struct {
        float height;  // of the line's box; the text measures 12
        ELineMode mode;
        float spacing;
    } cases[] = {
        {12.05f, lmSingle, 12},
        // Far lower than its font: single, never a multiple below one.
        {9, lmSingle, 12},
        {9.55f, lmSingle, 12},
        {9.65f, lmExact, 9.65f},
        {10, lmExact, 10},
        {11.87f, lmExact, 11.85f},
    };
    for (const auto& c : cases) {
        CTextLine* line = TextLine(72, 300, 100, 10);
        for (CTextBase* w : line->m_lstTextWords) w->m_layout.siz.sy = c.height;
        CombineSubRect(line);
        std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({line})}));
        ParagraphFilter(page.get(), true);
        CTextLine* s = Sections(*page, 0).at(0);  // after the blank section for the 100-point gap
        EXPECT_EQ(s->m_lineMode, c.mode) << c.height;
        EXPECT_NEAR(s->m_lineSpacing, c.spacing, 1e-4) << c.height;
        EXPECT_FLOAT_EQ(s->m_rightIndent, 0);
    }
}

// A line box lower than its font would print at less than single spacing:
// as soon as the paragraph wraps in the substitute font, its lines overlap.
TEST(ParagraphFilterTest, OneLineNeverSpacedBelowItsFont) {
    CTextLine* line = TextLine(72, 300, 100, 10);
    for (CTextBase* w : line->m_lstTextWords) w->m_layout.siz.sy = 5.8f;  // as "w:line=116" came from
    CombineSubRect(line);
    std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({line}), OneBlockFlow({TextLine(72, 300, 130, 10)})}));
    ParagraphFilter(page.get(), true);
    CTextLine* s = Sections(*page, 0).at(0);
    EXPECT_EQ(s->m_lineMode, lmSingle);
    EXPECT_FLOAT_EQ(s->m_lineSpacing, 12);
}

// The last lines of two columns, and what follows them on the page starting
// above those lines (a watermark across a two-column paper): each keeps its
// own height. The next flow's top gave negative exact heights, and the page
// fell apart into several in the print.
TEST(ParagraphFilterTest, WhatStartsAboveTheColumnsEndsGivesNoNegativeHeight) {
    auto lower = [](CTextLine* line) {
        for (CTextBase* w : line->m_lstTextWords) w->m_layout.siz.sy = 11;
        CombineSubRect(line);
        return line;
    };
    auto* left = Node(CTextBase::emBlock, {TextLine(72, 250, 100, 8), lower(TextLine(72, 250, 130, 8))});
    auto* right = Node(CTextBase::emBlock, {lower(TextLine(320, 540, 100, 10)), lower(TextLine(320, 540, 130, 10))});
    std::unique_ptr<CTextPage> page(PageWith({Node(CTextBase::emFlow, {left, right}),
                                              OneBlockFlow({TextLine(60, 500, 120, 10)})}));
    ParagraphFilter(page.get(), true);
    for (int block = 0; block < 2; ++block) {
        std::vector<CTextLine*> sections = Sections(*page, 0, block);
        ASSERT_FALSE(sections.empty());
        for (CTextLine* s : sections) EXPECT_GT(s->m_lineSpacing, 0) << block;
        CTextLine* last = sections.back();
        EXPECT_EQ(last->m_lineMode, lmExact) << block;
        EXPECT_NEAR(last->m_lineSpacing, 11, 1e-4) << block;
    }
}

TEST(ParagraphFilterTest, FlatLineTakesItsTextHeight) {
    CTextLine* line = TextLine(72, 300, 100, 10);
    for (CTextBase* w : line->m_lstTextWords) w->m_layout.siz.sy = 4;  // under 40 % of 12
    CombineSubRect(line);
    std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({line})}));
    ParagraphFilter(page.get(), true);
    CTextLine* s = Sections(*page, 0).at(0);
    EXPECT_EQ(s->m_lineMode, lmSingle);
    EXPECT_FLOAT_EQ(WordAt(static_cast<CTextLine*>(s->m_lstChildren.front()), 0)->m_layout.siz.sy, 12);
}

TEST(ParagraphFilterTest, ColumnsMeasureRightIndentFromTheirWidestSection) {
    auto* left = Node(CTextBase::emBlock, {TextLine(72, 250, 100, 8), TextLine(72, 240, 114, 8),
                                           TextLine(72, 240, 140, 8), TextLine(72, 230, 154, 8)});
    auto* right = Node(CTextBase::emBlock, {TextLine(320, 540, 100, 10), TextLine(320, 540, 114, 10)});
    std::unique_ptr<CTextPage> page(PageWith({Node(CTextBase::emFlow, {left, right})}));
    ParagraphFilter(page.get(), true);
    CTextLine* block = Child(NthFlow(*page, 0), 0);
    // Two sections of two lines; the first reaches 250 plus a space, the
    // second 240 plus a space.
    std::vector<CTextLine*> sections = Sections(*page, 0);
    ASSERT_EQ(sections.size(), 2u);
    // The widest section ends the column; the other ends 10 points short.
    EXPECT_NEAR(sections[0]->m_rightIndent, 0, 1e-4);
    EXPECT_NEAR(sections[1]->m_rightIndent, 252.5f - 242.5f, 1e-4);
    // The columns stand at their text: the first starts where its lines do,
    // inside the page's margin.
    EXPECT_FLOAT_EQ(block->m_layout.pos.x, 72);
    EXPECT_FLOAT_EQ(block->m_layout.siz.sx, 252.5f - 72);
    EXPECT_TRUE(NthFlow(*page, 0)->m_bColumnsAtText);
}

TEST(ParagraphFilterTest, TableFormsItsOwnExactSection) {
    auto* table = new CLogicTable({120, 180}, {72, 300});
    auto* cell = new CLogicUnitCell();
    cell->m_firstRow = cell->m_firstCol = cell->m_lastRow = cell->m_lastCol = 1;
    cell->m_pContent = Node(CTextBase::emBlock, {TextLine(80, 200, 125, 5)});
    table->m_vecCells.push_back(cell);
    // A cell outside the grid is left alone.
    auto* stray = new CLogicUnitCell();
    stray->m_firstRow = stray->m_firstCol = stray->m_lastRow = stray->m_lastCol = 7;
    stray->m_pContent = Node(CTextBase::emBlock, {TextLine(80, 200, 125, 5)});
    table->m_vecCells.push_back(stray);
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_lstChildren.push_back(TextLine(72, 300, 100, 10));
    block->m_lstChildren.push_back(table);
    CombineSubRect(block);
    std::unique_ptr<CTextPage> page(PageWith({Node(CTextBase::emFlow, {block})}));
    ParagraphFilter(page.get(), true);
    std::vector<CTextLine*> sections;
    for (CTextBase* s : block->m_lstChildren) {
        auto* section = static_cast<CTextLine*>(s);
        if (!section->m_bBlank) sections.push_back(section);
    }
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1]->m_lstChildren.front(), table);
    EXPECT_EQ(sections[1]->m_lineMode, lmExact);
    EXPECT_NEAR(sections[1]->m_lineSpacing, 60, 1e-4);
    auto* content = static_cast<CTextLine*>(cell->m_pContent);
    EXPECT_EQ(content->m_lstChildren.back()->m_type, CTextBase::emSection);
}

// Cell text keeps its right limit where it has lines to break, and loses it
// on a single line, which could only wrap under the cell's right border.
TEST(ParagraphFilterTest, OneLineCellParagraphHasNoRightIndent) {
    auto* table = new CLogicTable({60, 120}, {72, 300, 400});
    auto* single = new CLogicUnitCell();
    single->m_firstRow = single->m_firstCol = single->m_lastRow = single->m_lastCol = 1;
    single->m_border.m_width[0] = single->m_border.m_width[1] = 1;
    single->m_pContent = Node(CTextBase::emBlock, {TextLine(80, 200, 70, 3)});
    table->m_vecCells.push_back(single);
    auto* several = new CLogicUnitCell();
    several->m_firstRow = 1;
    several->m_lastRow = 1;
    several->m_firstCol = several->m_lastCol = 2;
    several->m_pContent =
        Node(CTextBase::emBlock, {TextLine(310, 380, 70, 3), TextLine(310, 380, 84, 3), TextLine(310, 350, 98, 2)});
    table->m_vecCells.push_back(several);
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_lstChildren.push_back(table);
    CombineSubRect(block);
    std::unique_ptr<CTextPage> page(PageWith({Node(CTextBase::emFlow, {block})}));
    ParagraphFilter(page.get(), true);
    auto sectionsOf = [](CLogicUnitCell* cell) {
        std::vector<CTextLine*> v;
        for (CTextBase* s : static_cast<CTextLine*>(cell->m_pContent)->m_lstChildren) {
            auto* section = static_cast<CTextLine*>(s);
            if (!section->m_bBlank) v.push_back(section);
        }
        return v;
    };
    const std::vector<CTextLine*> one = sectionsOf(single);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->m_lstChildren.size(), 1u);
    EXPECT_EQ(one[0]->m_rightIndent, 0);
    const std::vector<CTextLine*> paragraph = sectionsOf(several);
    ASSERT_EQ(paragraph.size(), 1u);
    ASSERT_EQ(paragraph[0]->m_lstChildren.size(), 3u);
    EXPECT_GT(paragraph[0]->m_rightIndent, 10);  // about 400 - 380, as measured
}

TEST(ParagraphFilterTest, TextBoxTakesSpacingFromItsDirection) {
    struct {
        CMatrix matrix;
        float spacing;
    } cases[] = {
        {{1, 0, 0, 1, 0, 0}, 12 * 24 / 12.0f},   // upright: the box height 24
        {{0, -1, 1, 0, 0, 0}, 12 * 36 / 12.0f},  // turned: the box width 36
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(PageWith({}));
        auto* box = new CTextBox();
        auto* line = Line({MeasuredWord(L"ab", 100, 100), MeasuredWord(L"cd", 112.5f, 100)});
        line->m_layout = Rect(100, 100, 36, 24);
        box->m_pText = line;
        box->m_matrix = c.matrix;
        page->m_vecTextBoxes.push_back(box);
        ParagraphFilter(page.get(), true);
        auto* block = static_cast<CTextLine*>(box->m_pText);
        ASSERT_EQ(block->m_type, CTextBase::emBlock);
        CTextLine* section = Child(block, 0);
        EXPECT_EQ(Child(section, 0), line);
        EXPECT_EQ(section->m_lineMode, lmMultiple);
        EXPECT_NEAR(section->m_lineSpacing, c.spacing, 1e-4);
    }
}

TEST(ParagraphFilterTest, ZeroWidthWordsPage) {
    auto* line1 = Line({Word(L"", 72, 100, 0, 0, 0), Word(L"", 72, 100, 0, 0, 0)});
    auto* line2 = Line({Word(L"x", 72, 114, 0, 0, 0)});
    auto* empty = new CTextLine(CTextBase::emLine);
    std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({line1, line2, empty})}));
    page->m_vecTextBoxes.push_back(new CTextBox());
    ParagraphFilter(page.get(), true);
    for (CTextBase* f : page->m_lstTexts) {
        auto* flow = static_cast<CTextLine*>(f);
        EXPECT_TRUE(std::isfinite(flow->m_layout.siz.sy));
        EXPECT_TRUE(std::isfinite(flow->m_lineSpacing));
    }
}

TEST(ParagraphFilterTest, FlatLastLineWithNothingBelowKeepsAPositiveHeight) {
    CTextLine* line = TextLine(72, 300, 100, 10);
    for (CTextBase* w : line->m_lstTextWords) w->m_layout.siz.sy = 2;
    CombineSubRect(line);
    std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {line}));
    CompressedFontList fonts;
    linesToSection(block.get(), 612, -1, fonts, FakeMeasure, CParagraphPage());
    EXPECT_FLOAT_EQ(line->m_layout.siz.sy, 12);
}

// Ragged text with a blank of 2.5: the widest line ends at 294.5, the
// second at 249.5; the third starts with a word of n characters, which on
// the second line would have ended at 252 + 5n. Only a word that would have
// ended within the widest line's text (plus 0.5) says the break was not the
// layout's: a word that overshoots it by a blank or more did not fit.
TEST(ParagraphFilterTest, RaggedLineBreaksBeforeAWordThatWouldNotHaveFitted) {
    struct {
        int chars;  // of the third line's first word
        size_t sections;
    } cases[] = {{9, 1}, {10, 1}, {8, 2}};
    for (const auto& c : cases) {
        auto* first = new CTextLine(CTextBase::emLine);
        for (int i = 0; i < 10; ++i) first->m_lstTextWords.push_back(MeasuredWord(L"wwww", 72 + 22.5f * i, 100));
        auto* second = new CTextLine(CTextBase::emLine);
        for (int i = 0; i < 8; ++i) second->m_lstTextWords.push_back(MeasuredWord(L"wwww", 72 + 22.5f * i, 114));
        auto* third = new CTextLine(CTextBase::emLine);
        third->m_lstTextWords.push_back(MeasuredWord(std::wstring(c.chars, L'w'), 72, 128));
        third->m_lstTextWords.push_back(MeasuredWord(L"wwww", 72 + 5 * c.chars + 2.5f, 128));
        for (CTextLine* l : {first, second, third}) CombineSubRect(l);
        std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({first, second, third})}));
        ParagraphFilter(page.get(), true);
        EXPECT_EQ(Sections(*page, 0).size(), c.sections) << c.chars;
    }
}

// The same ragged text in Hebrew, mirrored: its lines start at one right
// (540) and end ragged on the left, and the third line's first word is its
// rightmost. It fits before the second line's start (on its left) as the
// Latin word fits after the Latin line's end, and says the same.
TEST(ParagraphFilterTest, RightToLeftRaggedLineBreaksBeforeAWordThatWouldNotHaveFitted) {
    const std::wstring word(4, L'\u05D0');
    auto mirrored = [](const std::wstring& text, float x, float y) {
        return MeasuredWord(text, 612 - x - 5 * static_cast<float>(text.size()), y);
    };
    struct {
        int chars;  // of the third line's first word
        size_t sections;
    } cases[] = {{9, 1}, {10, 1}, {8, 2}};
    for (const auto& c : cases) {
        auto* first = new CTextLine(CTextBase::emLine);
        for (int i = 9; i >= 0; --i) first->m_lstTextWords.push_back(mirrored(word, 72 + 22.5f * i, 100));
        auto* second = new CTextLine(CTextBase::emLine);
        for (int i = 7; i >= 0; --i) second->m_lstTextWords.push_back(mirrored(word, 72 + 22.5f * i, 114));
        auto* third = new CTextLine(CTextBase::emLine);
        third->m_lstTextWords.push_back(mirrored(word, 72 + 5 * c.chars + 2.5f, 128));
        third->m_lstTextWords.push_back(mirrored(std::wstring(c.chars, L'\u05D1'), 72, 128));
        for (CTextLine* l : {first, second, third}) CombineSubRect(l);
        std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({first, second, third})}));
        ParagraphFilter(page.get(), true);
        EXPECT_EQ(Sections(*page, 0).size(), c.sections) << c.chars;
    }
}

// Two centred lines, as a title page sets an author's name and a date: the
// second line's first word is the one it is read from. In Hebrew that is
// its rightmost, short word, which would have fitted before the first line
// on its left: the lines are set apart. In Latin it is the leftmost, long
// word, which would not have fitted after the first line.
TEST(ParagraphFilterTest, CentredLinesAreApartWhereTheWordReadFirstWouldHaveFitted) {
    for (const wchar_t letter : {L'\u05D0', L'w'}) {
        auto* name = Line({MeasuredWord(std::wstring(4, letter), 284.75f, 100),
                           MeasuredWord(std::wstring(4, letter), 307.25f, 100)});
        auto* date = Line({MeasuredWord(std::wstring(8, letter), 268.5f, 114),
                           MeasuredWord(std::wstring(4, letter), 311, 114),
                           MeasuredWord(std::wstring(2, letter), 333.5f, 114)});
        std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({name, date})}));
        ParagraphFilter(page.get(), true);
        EXPECT_EQ(Sections(*page, 0).size(), letter == L'w' ? 1u : 2u) << int(letter);
    }
}

// A Hebrew paragraph of two lines, set at the right of a column from 72 to
// 540, its second line short and ending on the left in a full stop: it is
// one paragraph, which starts at the right (its right indent is the
// column's) and ends where its widest line does, the blank after that line
// on its left.
TEST(ParagraphFilterTest, RightToLeftParagraphStartsAtTheRight) {
    const std::wstring word(4, L'\u05D0');
    auto* first = new CTextLine(CTextBase::emLine);
    for (int i = 0; i < 20; ++i) first->m_lstTextWords.push_back(MeasuredWord(word, 92.5f + 22.5f * i, 100));
    auto* second = new CTextLine(CTextBase::emLine);
    for (int i = 0; i < 5; ++i) second->m_lstTextWords.push_back(MeasuredWord(word, 430 + 22.5f * i, 114));
    // The paragraph's full stop, read last, is placed first.
    static_cast<CTextWord*>(second->m_lstTextWords.front())->m_text = L".\u05D0\u05D0\u05D0";
    for (CTextLine* l : {first, second}) CombineSubRect(l);
    std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({first, second})}));
    ParagraphFilter(page.get(), true);
    const std::vector<CTextLine*> sections = Sections(*page, 0);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_FLOAT_EQ(sections[0]->m_rightIndent, 612 - 540);
    EXPECT_FLOAT_EQ(sections[0]->m_firstIndent, 0);
    EXPECT_FLOAT_EQ(sections[0]->m_leftIndent, 92.5f - 2.5f);
}

// Three loose justified lines (gaps of 8 to 14 blanks, no two alike in
// place) and a short last line form one paragraph with no tab in it.
TEST(ParagraphFilterTest, LooseJustifiedLinesHoldNoTab) {
    std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow({TextLine(72, 300, 100, 5), TextLine(72, 300, 114, 6),
                                                            TextLine(72, 300, 128, 4), TextLine(72, 160, 142, 4)})}));
    ParagraphFilter(page.get(), true);
    std::vector<CTextLine*> sections = Sections(*page, 0);
    ASSERT_EQ(sections.size(), 1u);
    for (CTextBase* l : sections[0]->m_lstChildren) {
        for (CTextBase* w : static_cast<CTextLine*>(l)->m_lstTextWords)
            EXPECT_GE(static_cast<CTextWord*>(w)->m_spaceCount, 0);
    }
}

// Two justified columns: the first ends on a paragraph's first line, full,
// set flush below a paragraph that ends short. The room set between
// paragraphs above that line shows that a paragraph starts there, as an
// indent does, and it runs on into the second column; at the column's own
// pitch nothing shows it, and it does not.
TEST(ParagraphFilterTest, FlushFirstLineAtAColumnsFootRunsOnBelowTheRoomBeforeIt) {
    struct {
        const char* name;
        float room;    // above the column's last line, beyond the pitch
        float indent;  // of that line
        bool runsOn;
    } cases[] = {
        {"room between paragraphs", 6, 0, true},
        {"no room", 0, 0, false},
        {"an indent", 0, 10, true},
    };
    for (const auto& c : cases) {
        const float foot = 100 + 3 * 14 + c.room;
        CTextLine* first = Node(CTextBase::emBlock, {TextLine(72, 290, 100, 9), TextLine(72, 290, 114, 9),
                                                     TextLine(72, 180, 128, 5), TextLine(72 + c.indent, 290, foot, 8)});
        CTextLine* second = Node(CTextBase::emBlock, {TextLine(322, 540, 100, 9), TextLine(322, 540, 114, 9),
                                                      TextLine(322, 540, 128, 9), TextLine(322, 420, 142, 4)});
        std::unique_ptr<CTextPage> page(PageWith({Node(CTextBase::emFlow, {first, second})}));
        ParagraphFilter(page.get(), true);
        const std::vector<CTextLine*> foot0 = Sections(*page, 0, 0);
        const std::vector<CTextLine*> top1 = Sections(*page, 0, 1);
        ASSERT_EQ(foot0.size(), 2u) << c.name;
        ASSERT_FALSE(top1.empty()) << c.name;
        EXPECT_EQ(foot0.back()->m_bRunsOn, c.runsOn) << c.name;
        EXPECT_EQ(top1.front()->m_bContinues, c.runsOn) << c.name;
    }
}

// A justified paragraph at the foot of a page's body, its last line full,
// runs on into the next page's first paragraph past the footer and the
// running head when that starts flush, in the same face; not when its last
// line ends short, when the next page's first line is indented, or when
// what stands below it is no footer set apart but a line at its pitch.
TEST(ParagraphFilterTest, FullLineAtAPagesFootRunsOnPastTheFurniture) {
    struct {
        const char* name;
        float lastRight;  // of the first page's last body line
        float nextLeft;   // of the second page's first body line
        float footerTop;
        bool foot;
        bool head;
    } cases[] = {
        {"runs on", 290, 72, 760, true, true},
        {"ends short", 200, 72, 760, false, false},
        {"indented next", 290, 90, 760, true, false},
        {"line at the pitch below", 290, 72, 728, false, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> first(PageWith({OneBlockFlow(
            {TextLine(72, 290, 630, 9), TextLine(72, 290, 644, 9), TextLine(72, 180, 658, 5),
             TextLine(72, 290, 700, 9), TextLine(72, c.lastRight, 714, c.lastRight > 250 ? 9 : 6),
             TextLine(170, 190, c.footerTop, 1)})}));
        ParagraphFilter(first.get(), true);
        const std::vector<CTextLine*> foot = Sections(*first, 0);
        ASSERT_GE(foot.size(), 2u) << c.name;
        EXPECT_EQ(foot[foot.size() - 2]->m_bRunsOnPage, c.foot) << c.name;
        EXPECT_EQ(first->m_runOnFoot.m_bAny, c.foot) << c.name;

        std::unique_ptr<CTextPage> second(PageWith({OneBlockFlow(
            {TextLine(150, 210, 40, 2), TextLine(c.nextLeft, 290, 80, 9), TextLine(72, 290, 94, 9),
             TextLine(72, 180, 108, 5), TextLine(72, 290, 122, 9), TextLine(72, 160, 136, 4)})}));
        second->m_footBefore = first->m_runOnFoot;
        ParagraphFilter(second.get(), true);
        const std::vector<CTextLine*> head = Sections(*second, 0);
        ASSERT_GE(head.size(), 2u) << c.name;
        EXPECT_FALSE(head[0]->m_bContinuesPage) << c.name;
        EXPECT_EQ(head[1]->m_bContinuesPage, c.head) << c.name;
    }
}

namespace {

// A line of three words at the size, bold or not, its top at y.
CTextLine* TypeLine(float size, bool bold, float y) {
    auto* line = new CTextLine(CTextBase::emLine);
    for (int i = 0; i < 3; ++i) {
        CTextWord* word = MeasuredWord(L"wwww", 72 + i * 3 * size, y, size);
        word->m_font.m_bBold = bold;
        line->m_lstTextWords.push_back(word);
    }
    CombineSubRect(line);
    return line;
}

}  // namespace

// A heading is one line whose type stands out from the paragraph below it,
// or a bold line over a table.
TEST(ParagraphFilterTest, HeadingStandsOutFromWhatItHeads) {
    const struct {
        const char* name;
        float size;
        bool bold;
        int lines;
        float nextSize;
        bool nextBold;
        bool table;
        bool heads;
    } cases[] = {
        {"bold over regular", 10, true, 1, 10, false, false, true},
        {"a step larger", 12, false, 1, 10, false, false, true},
        {"less than a step larger", 11, false, 1, 10, false, false, false},
        {"bold over bold", 10, true, 1, 10, true, false, false},
        {"smaller bold", 8, true, 1, 10, false, false, false},
        {"two lines", 12, true, 2, 10, false, false, false},
        {"bold over a table", 10, true, 1, 0, false, true, true},
        {"regular over a table", 10, false, 1, 0, false, true, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> section(c.lines == 1 ? Node(CTextBase::emSection, {TypeLine(c.size, c.bold, 100)})
                                                        : Node(CTextBase::emSection, {TypeLine(c.size, c.bold, 100),
                                                                                      TypeLine(c.size, c.bold, 115)}));
        std::unique_ptr<CTextLine> next(new CTextLine(CTextBase::emSection));
        if (c.table)
            next->m_lstChildren.push_back(new CLogicTable({140, 180}, {72, 300}));
        else
            next->m_lstChildren.push_back(TypeLine(c.nextSize, c.nextBold, 140));
        EXPECT_EQ(HeadsBlock(*section, *next), c.heads) << c.name;
    }
}

// The filter marks a heading below blank room and the room under it, not
// the paragraph it heads, nor a bold line set close under text.
TEST(ParagraphFilterTest, HeadingAndTheRoomBelowItAreKeptWithTheirParagraph) {
    std::unique_ptr<CTextPage> page(PageWith({OneBlockFlow(
        {TypeLine(10, true, 100), TypeLine(10, false, 130), TypeLine(10, true, 142), TypeLine(10, false, 170)})}));
    ParagraphFilter(page.get(), true);
    std::vector<bool> kept, blank;
    for (CTextBase* s : Child(NthFlow(*page, 0), 0)->m_lstChildren) {
        kept.push_back(static_cast<CTextLine*>(s)->m_bKeepNext);
        blank.push_back(static_cast<CTextLine*>(s)->m_bBlank);
    }
    // heading, room, body, bold line close under it, room, body
    EXPECT_EQ(blank, (std::vector<bool>{false, true, false, false, true, false}));
    EXPECT_EQ(kept, (std::vector<bool>{true, true, false, false, false, false}));
}
