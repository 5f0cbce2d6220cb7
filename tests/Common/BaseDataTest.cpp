/*
 * Pins the defaults, copy rules and ownership of the page data: words, lines, tables, grids and
 * pages. Trees are built with new and handed to an owner, so a test deletes just the root or lets
 * the owner leave scope. Copies differ in depth: a line copy borrows its words, while a grid copy
 * gets lines of its own. Several ownership rules have no assertion and show up only as a leak or
 * double free under a sanitizer.
 */
#include "Common/BaseData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;

namespace {

// The word must go into the list of a line that owns its words, which then frees it.
CTextWord* MakeWord(const wchar_t* text) {
    auto* word = new CTextWord();
    word->m_text = text;
    return word;
}

bool Exists(const std::wstring& path) { return testsupport::Exists(WideToUtf8(path)); }

}  // namespace

TEST(CTextLineTest, CompressGapsDependsOnConstructor) {
    CTextLine untyped;
    CTextLine typed(CTextBase::emLine);
    // Both constructors give the type emLine, so the type cannot tell them apart; only the gap
    // flag differs.
    EXPECT_EQ(untyped.m_type, CTextBase::emLine);
    EXPECT_FALSE(untyped.m_bCompressGaps);
    EXPECT_TRUE(typed.m_bCompressGaps);
    EXPECT_EQ(typed.m_lineMode, lmSingle);
    EXPECT_EQ(typed.m_seqNum, 0);
}

TEST(CTextWordTest, NewWordHasDocumentedDefaults) {
    CTextWord word;
    EXPECT_EQ(word.m_type, CTextBase::emWord);
    EXPECT_EQ(word.m_hyperLink.m_linkType, -1);
    EXPECT_EQ(word.m_color, CColor(0, 0, 0, 1));
    EXPECT_EQ(word.m_font.m_underlineColor, CColor(0, 0, 0, 0));
    EXPECT_EQ(word.m_scale, 100);
    EXPECT_EQ(word.m_spaceScale, 100);
    EXPECT_EQ(word.m_spaceCount, 1);
    EXPECT_EQ(word.m_font.m_size, 0);
}

TEST(CFontTest, CopiesShareExtrasUntilOneChangesThem) {
    CFont font;
    EXPECT_FALSE(font.HasExtras());
    // Extras may be read while the font has none; the read then gives defaults.
    EXPECT_EQ(font.Extras().m_outline, 0);
    EXPECT_TRUE(font.Extras().m_realFamily.empty());
    font.SetExtras().m_outline = 1;
    CFont copy = font;
    EXPECT_EQ(&copy.Extras(), &font.Extras());
    // Writing must first detach the copy from the shared extras: the copy goes to 2 while the font
    // keeps its 1. Without that, changing one font would change the others copied from it.
    copy.SetExtras().m_outline = 2;
    EXPECT_EQ(font.Extras().m_outline, 1);
    EXPECT_EQ(copy.Extras().m_outline, 2);
    CFont other;
    other.ShareExtras(copy);
    EXPECT_EQ(&other.Extras(), &copy.Extras());
}

TEST(CTextLineTest, MarksAreNoneUntilSet) {
    CTextLine section(CTextBase::emSection);
    EXPECT_EQ(section.Marks().m_pInitialBox, nullptr);
    EXPECT_FALSE(section.Marks().m_bBelowInitial);
    EXPECT_EQ(section.Marks().m_topRuleWidth, 0);
    EXPECT_EQ(section.Marks().m_topRuleColor, CColor(0, 0, 0, 255));
    section.SetMarks().m_topRuleWidth = 0.5f;
    EXPECT_EQ(section.Marks().m_topRuleWidth, 0.5f);
    // A second section still reads 0, so SetMarks must not write into defaults that unset lines
    // have in common.
    CTextLine other(CTextBase::emSection);
    EXPECT_EQ(other.Marks().m_topRuleWidth, 0);
}

TEST(CMatrixTest, StartsWithTranslationOfOne) {
    CMatrix m;
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);
    EXPECT_EQ(m.d, 1);
    // A new matrix is not the identity: e and f start at 1, so code that wants no shift has to set
    // both to 0.
    EXPECT_EQ(m.e, 1);
    EXPECT_EQ(m.f, 1);
}

TEST(CColorTest, EqualityToleranceIsStrict) {
    // The tolerance lies between 1e-11, which still counts as equal, and 2e-10, which does not.
    // Alpha is compared as well, so opaque and transparent black differ.
    EXPECT_TRUE(CColor(0.5, 0, 0, 1) == CColor(0.5 + 1e-11, 0, 0, 1));
    EXPECT_FALSE(CColor(0.5, 0, 0, 1) == CColor(0.5 + 2e-10, 0, 0, 1));
    EXPECT_FALSE(CColor(0, 0, 0, 1) == CColor(0, 0, 0, 0));
}

TEST(CTextLineCopyTest, LineCopySharesWordsWithoutOwningThem) {
    CTextLine line(CTextBase::emLine);
    line.m_lstTextWords.push_back(MakeWord(L"a"));
    line.m_seqNum = 7;
    line.m_bHasLink = true;
    line.m_spaceBefore = 12;
    {
        // The inner scope destroys the copy before the source. If the copy freed the borrowed
        // word, the read after the scope would touch freed memory and the line would free the word
        // again.
        CTextLineCopy copy(&line);
        EXPECT_EQ(copy.m_type, CTextBase::emLine);
        EXPECT_EQ(copy.m_seqNum, 7);
        EXPECT_TRUE(copy.m_bHasLink);
        EXPECT_EQ(copy.m_spaceBefore, 0);  // paragraph format is not copied
        ASSERT_EQ(copy.m_lstTextWords.size(), 1u);
        EXPECT_EQ(copy.m_lstTextWords.front(), line.m_lstTextWords.front());
    }
    // The copy is gone; the source's word must still be alive (ASan checks).
    EXPECT_EQ(static_cast<CTextWord*>(line.m_lstTextWords.front())->m_text, L"a");
}

TEST(CTextLineCopyTest, FlowCopyRecursesAndLeavesTablesEmpty) {
    auto* flow = new CTextLine(CTextBase::emFlow);
    auto* block = new CTextLine(CTextBase::emBlock);
    auto* line = new CTextLine(CTextBase::emLine);
    line->m_lstTextWords.push_back(MakeWord(L"w"));
    block->m_lstChildren.push_back(line);
    // Row boundaries come first, then column boundaries: two rows, 0 to 10 and 10 to 20, and one
    // column, 0 to 30.
    auto* table = new CLogicTable({0, 10, 20}, {0, 30});
    table->m_vecCells.push_back(new CLogicUnitCell());
    auto* tableBlock = new CTextLine(CTextBase::emBlock);
    tableBlock->m_lstChildren.push_back(table);
    flow->m_lstChildren.push_back(block);
    flow->m_lstChildren.push_back(tableBlock);

    // Flow, blocks and line become new nodes; the line's copy repeats the word pointers, so the
    // source has to outlive any use of the copied words.
    auto* copy = new CTextLineCopy(flow);
    ASSERT_EQ(copy->m_lstChildren.size(), 2u);
    auto* copiedBlock = static_cast<CTextLine*>(copy->m_lstChildren.front());
    ASSERT_EQ(copiedBlock->m_lstChildren.size(), 1u);
    auto* copiedLine = static_cast<CTextLine*>(copiedBlock->m_lstChildren.front());
    EXPECT_EQ(copiedLine->m_lstTextWords.front(), line->m_lstTextWords.front());
    auto* copiedTableBlock = static_cast<CTextLine*>(copy->m_lstChildren.back());
    ASSERT_EQ(copiedTableBlock->m_lstChildren.size(), 1u);
    auto* copiedTable = copiedTableBlock->m_lstChildren.front();
    EXPECT_EQ(copiedTable->m_type, CTextBase::emTable);
    // The type still says table, so a cast that relies on m_type alone would misread this node.
    EXPECT_EQ(dynamic_cast<CLogicTable*>(copiedTable), nullptr);  // an empty node, not a table
    delete copy;
    delete flow;  // words freed exactly once, by their owner
}

TEST(CTextLineCopyTest, OwningCopyPassesOwnershipDown) {
    auto* section = new CTextLineCopy(CTextBase::emSection);
    auto* line = new CTextLineCopy(CTextBase::emLine);
    line->m_lstTextWords.push_back(MakeWord(L"owned"));
    section->m_lstChildren.push_back(line);
    // The flag is set on the section only, yet the word hangs on the line below. The section's
    // destructor has to pass the flag down before its children are deleted, or the word leaks.
    section->m_bOwnWords = true;
    delete section;  // LeakSanitizer fails the test if the word is not freed
}

TEST(CTextPageTest, DestroyingPageDeletesImageFileAndKeepsGrids) {
    const std::wstring path = GetTemporaryFolder() + L"/page-image.tiff";
    // The file has to exist first; otherwise its absence after the page is gone would prove
    // nothing.
    ASSERT_TRUE(fileFromString(path, std::string("x").c_str(), 1));
    CGrid* grid = new CGrid();
    {
        CTextPage page;
        page.m_imagePath = path;
        // The same grid goes into both lists and the page frees neither entry, so the test deletes
        // it. The shape, its line, the image and the box are left to the page.
        page.m_vecTableGrids.push_back(grid);
        page.m_vecImageGrids.push_back(grid);
        auto* shape = new CGraphicsLine();
        shape->m_vecLines.push_back(new CLineObject());
        page.m_vecGraphics.push_back(shape);
        page.m_lstImages.push_back(new CImage());
        auto* box = new CTextBox();
        box->m_pText = new CTextLine(CTextBase::emLine);
        page.m_vecTextBoxes.push_back(box);
        // Each call uses up a number, so even a call made just to look moves the sequence on.
        EXPECT_EQ(page.getSeqNum(), 1);
        EXPECT_EQ(page.getSeqNum(), 2);
    }
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(grid->m_gridType, 1);  // still alive
    delete grid;
}

TEST(CLineObjectTest, CopyKeepsTableVectorsButNotDeletedRanges) {
    CLineObject other;
    CLineObject source;
    source.m_ptStart = {1, 2};
    source.m_dashType = 3;
    source.m_seqNum = 9;
    // The sub-line is a stack object listed by pointer: source and copy both refer to it, and
    // neither may delete it.
    source.m_tableLine.m_vecSubLines.push_back(&other);
    source.m_tableLine.m_bHorizontal = true;
    source.m_lstDeletedRanges.push_back({1, 2});
    CLineObject copy(&source);
    EXPECT_EQ(copy.m_ptStart.y, 2);
    EXPECT_EQ(copy.m_dashType, 3);
    EXPECT_EQ(copy.m_seqNum, 9);
    ASSERT_EQ(copy.m_tableLine.m_vecSubLines.size(), 1u);
    EXPECT_EQ(copy.m_tableLine.m_vecSubLines[0], &other);
    EXPECT_TRUE(copy.m_tableLine.m_bHorizontal);
    EXPECT_TRUE(copy.m_lstDeletedRanges.empty());
}

TEST(CGridTest, CopyHasFrameOnCopiedLinesAndNoTable) {
    CGrid source;
    source.m_layout.pos = {10, 20};
    source.m_pageNum = 3;
    source.m_gridType = 2;
    for (int i = 0; i < 2; ++i) {
        auto* h = new CLineObject();
        h->m_ptStart = {5, 5};
        // These values differ from the defaults so that the copy shows which fields it takes:
        // width, the fake flag and the table position, but not the start point or sequence number.
        h->m_seqNum = 4;
        h->m_width = 1.5f;
        h->m_bFake = true;
        h->m_tableLine.m_layout.pos.y = 20.0f + i;
        source.m_lstHoriLines.push_back(h);
        source.m_lstVertLines.push_back(new CLineObject());
    }
    source.m_pTopLine = source.m_lstHoriLines.front();
    source.m_pBottomLine = source.m_lstHoriLines.back();
    source.m_pLeftLine = source.m_lstVertLines.front();
    source.m_pRightLine = source.m_lstVertLines.back();
    source.m_pLogicTable = new CLogicTable({0, 1}, {0, 1});
    // Also on the stack, so the grid may list real lines but must not free them.
    CLineObject real;
    source.m_lstRealHoriLines.push_back(&real);

    auto* copy = new CGrid(&source);
    EXPECT_EQ(copy->m_pageNum, 3);
    EXPECT_EQ(copy->m_gridType, 2);
    EXPECT_EQ(copy->m_layout.pos.x, 10);
    EXPECT_EQ(copy->m_pLogicTable, nullptr);
    EXPECT_TRUE(copy->m_lstRealHoriLines.empty());
    ASSERT_EQ(copy->m_lstHoriLines.size(), 2u);
    // The frame pointers have to be mapped to the copy's own lines. Taken over as they are, they
    // would point into the source and dangle once it is gone.
    EXPECT_EQ(copy->m_pTopLine, copy->m_lstHoriLines.front());
    EXPECT_EQ(copy->m_pBottomLine, copy->m_lstHoriLines.back());
    EXPECT_EQ(copy->m_pLeftLine, copy->m_lstVertLines.front());
    EXPECT_NE(copy->m_pTopLine, source.m_pTopLine);
    const CLineObject* top = copy->m_pTopLine;
    EXPECT_EQ(top->m_tableLine.m_layout.pos.y, 20.0f);
    EXPECT_EQ(top->m_width, 1.5f);
    EXPECT_TRUE(top->m_bFake);
    EXPECT_EQ(top->m_ptStart.x, 0);  // points are not copied
    EXPECT_EQ(top->m_seqNum, 0);
    delete copy;
    EXPECT_EQ(source.m_pLogicTable->m_type, CTextBase::emTable);  // source's table survives
}

TEST(CLogicTableTest, RectangleAndCellSpanFollowPositions) {
    // Four row boundaries make three rows and three column boundaries two columns. The rectangle
    // runs from the first boundary to the last: height 50 - 10 = 40, width 65 - 5 = 60.
    CLogicTable table({10, 20, 35, 50}, {5, 25, 65});
    EXPECT_EQ(table.m_seqNum, 65535);
    EXPECT_EQ(table.m_layout.pos.x, 5);
    EXPECT_EQ(table.m_layout.pos.y, 10);
    EXPECT_EQ(table.m_layout.siz.sx, 60);
    EXPECT_EQ(table.m_layout.siz.sy, 40);
    auto* cell = new CLogicUnitCell();
    // Rows and columns count from 1 and the last is included, so a cell starts at boundary first -
    // 1 and ends at boundary last. Rows 2 to 3 thus run from index 1 to index 3, which is 20 to
    // 50.
    cell->m_firstRow = 2, cell->m_lastRow = 3, cell->m_firstCol = 1, cell->m_lastCol = 1;
    cell->m_pContent = new CTextLine(CTextBase::emBlock);
    table.m_vecCells.push_back(cell);
    EXPECT_EQ(table.m_vecRowPos[cell->m_firstRow - 1], 20);
    EXPECT_EQ(table.m_vecRowPos[cell->m_lastRow], 50);
    EXPECT_EQ(table.m_vecColPos[cell->m_firstCol - 1], 5);
    EXPECT_EQ(table.m_vecColPos[cell->m_lastCol], 25);
    for (int side = 0; side < 4; ++side) EXPECT_EQ(cell->m_border.m_color[side].a, 0);
    EXPECT_EQ(cell->m_fill.m_color.a, 0);
}

TEST(ConvertDataTest, StartsEmptyAndIsShared) {
    // The instance is shared by the whole process, so anything an earlier test left in it has to
    // go before the defaults are checked.
    ConvertData::Release();
    ConvertData* data = ConvertData::GetInstance();
    EXPECT_EQ(data->m_wordOption, 0);
    EXPECT_EQ(data->m_pGetStringWidth, nullptr);
    data->m_wordOption = woBlack;
    EXPECT_EQ(ConvertData::GetInstance()->m_wordOption, woBlack);
    ConvertData::Release();
    // The instance is fetched again because a pointer taken before Release must not be used after
    // it.
    EXPECT_EQ(ConvertData::GetInstance()->m_wordOption, 0);
}

TEST(GroupRecordsTest, ChildrenAreDeletedRecursively) {
    auto* group = new sGraphics();
    group->m_lstChildren.push_back(new sGraphics());
    // A third level shows that deletion goes beyond direct children. Nothing is asserted; a missed
    // node shows only as a leak.
    group->m_lstChildren.front()->m_lstChildren.push_back(new sGraphics());
    delete group;
    auto* area = new sLineObjects();
    area->m_lstChildren.push_back(new sLineObjects());
    delete area;
}
