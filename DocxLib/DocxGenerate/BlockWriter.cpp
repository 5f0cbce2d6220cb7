/*
 * Turns laid-out text into the body of the Word part: a flow is written block by block as columns,
 * followed by its section properties. The forms that return a string run the appending forms on an
 * empty one, and flows and upright blocks all end in WriteColumn, which decides for each child how
 * it is opened and closed. While a flow is written, the indent shift and page height sit in static
 * state of CSectionWriter, set and cleared by scope objects. The colour helper at the end stands
 * apart and picks highlight names from a table of ranges.
 */
#include "DocxLib/DocxGenerate/BlockWriter.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "Common/PartSpill.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"

using namespace nsPDFData;

namespace nsDocxWriter {

std::wstring CFlowWriter::writeFlow(const CTextLine& flow, bool continuous, bool inParagraph, int pageNumber,
                                    CSize pageSize, RelationVector& relations) {
    std::wstring text;
    writeFlow(text, flow, continuous, inParagraph, pageNumber, pageSize, relations);
    return text;
}

namespace {

// The closing text a finished paragraph is taken to end with, 8 characters. footEnd is found by
// stepping back over exactly this much, so it must stay the same as what the paragraph writer
// appends.
const wchar_t kParagraphEnd[] = L"\n\t</w:p>";

// A block as a column: continuesBefore, its first paragraph carries on the
// previous column's open one; runsOnAfter, its last stays open for the next.
// carriesOn: the child that carries on the paragraph left open at the foot
// of the page before, where the column starts (the children before it are
// the page's furniture, written apart). footEnd, when given, gets where the
// runs of the paragraph that may run on into the next page end in the part.
void WriteColumn(std::wstring& out, const CTextLine& block, bool severalBlocks, bool firstBlock, bool continuesBefore,
                 bool runsOnAfter, int pageNumber, bool inTextBox, RelationVector& relations,
                 const CTextLine* carriesOn = nullptr, size_t* footEnd = nullptr) {
    // A block without children writes nothing, as a flow without blocks does.
    bool firstChild = true;
    // Children ahead of carriesOn are skipped because the caller writes them.
    auto start = block.m_lstChildren.begin();
    if (carriesOn != nullptr) {
        while (start != block.m_lstChildren.end() && *start != carriesOn) ++start;
        // carriesOn is not among the children: start at the first one, so that no text of the
        // block is lost.
        if (start == block.m_lstChildren.end()) start = block.m_lstChildren.begin();
    }
    // The iterator also moves inside the loop, when two children are written together, so each
    // pass works out afresh whether its child is the last.
    for (auto it = start; it != block.m_lstChildren.end(); ++it) {
        const auto* child = dynamic_cast<const CTextLine*>(*it);
        const bool lastChild = std::next(it) == block.m_lstChildren.end();
        // Only the closing half is written here: the paragraph was opened on the page before, so
        // opens is false and closes is true.
        if (child != nullptr && child == carriesOn) {
            // The open paragraph goes on after its page break.
            CSectionWriter::writeParagraphPiece(out, child, false, true, relations, false);
            // The piece has just been closed, so the end of its runs lies one kParagraphEnd before
            // the current position. sizeof counts the terminating zero too, hence the 1 taken off:
            // 9 - 1 = 8 characters. The position counts in the part, not in out.
            if (footEnd != nullptr && child->m_bRunsOnPage)
                *footEnd = CPartSpill::Position(out) - (sizeof(kParagraphEnd) / sizeof(wchar_t) - 1);
            firstChild = false;
            continue;
        }
        // Only the first child of a column can lack its opening and only the last its closing. A
        // column with a single child can lack both, when one paragraph runs through it from the
        // column before to the column after.
        const bool opens = !(firstChild && continuesBefore);
        const bool closes = !(lastChild && runsOnAfter);
        const CTextLine* below = lastChild ? nullptr : BelowInitial(child, *std::next(it));
        if (below) {
            // The next child is written with this one, below its initial.
            ++it;
            // The iterator now stands on the lower child, so it is that child's place in the block
            // that decides whether the paragraph stays open for the next column.
            CSectionWriter::writeBesideInitial(out, *child, *below,
                                               !(std::next(it) == block.m_lstChildren.end() && runsOnAfter), relations);
            firstChild = false;
            continue;
        }
        // A blank child becomes a gap with its own line spacing and indent. The third argument is
        // true for the first child of every block but the flow's first, where a new column starts.
        if (child && child->m_bBlank) {
            CSectionWriter::writeBlackSection(out, child->m_lineSpacing, child->m_leftIndent,
                                              firstChild && !firstBlock, false, pageNumber, child->m_bKeepNext);
        } else if (child && (!opens || !closes)) {
            // A paragraph shared between two columns is written as a piece. This cannot meet
            // footEnd: that is given only for a flow of one block, where no neighbour column
            // exists and both flags are true.
            CSectionWriter::writeParagraphPiece(out, child, opens, closes, relations);
        } else if (child) {
            CSectionWriter::writeParagraphLines(out, child, firstChild && severalBlocks, firstBlock, false, false,
                                                pageNumber, inTextBox, relations);
            // As above, one kParagraphEnd back from the position. If no child runs on, *footEnd
            // keeps the value the caller gave it.
            if (footEnd != nullptr && child->m_bRunsOnPage)
                *footEnd = CPartSpill::Position(out) - (sizeof(kParagraphEnd) / sizeof(wchar_t) - 1);
        }
        // Set even when the child was no text line and nothing was written, so a paragraph after
        // such a child is opened in the ordinary way.
        firstChild = false;
    }
}

}  // namespace

void CFlowWriter::writeFlow(std::wstring& out, const CTextLine& flow, bool continuous, bool inParagraph,
                            int pageNumber, CSize pageSize, RelationVector& relations) {
    writeFlow(out, flow, continuous, inParagraph, pageNumber, pageSize, relations, nullptr, nullptr);
}

void CFlowWriter::writeFlow(std::wstring& out, const CTextLine& flow, bool continuous, bool inParagraph,
                            int pageNumber, CSize pageSize, RelationVector& relations, const CTextLine* carriesOn,
                            size_t* footEnd) {
    if (flow.m_lstChildren.empty()) return;
    // A flow measured from the page's edges, on a page with margins, is set
    // from the margins.
    struct IndentShiftScope {
        // The shift is static state shared by all paragraph writing. The destructor sets zero
        // rather than the earlier value, so these scopes must not be nested.
        explicit IndentShiftScope(std::pair<float, float> shift) { CSectionWriter::setIndentShift(shift); }
        ~IndentShiftScope() { CSectionWriter::setIndentShift({0, 0}); }
    };
    // Held by pointer so that it can end before the function does. A flow whose columns are
    // already measured at the text gets no shift.
    std::unique_ptr<IndentShiftScope> shift(new IndentShiftScope(
        flow.m_bColumnsAtText ? std::pair<float, float>(0, 0) : CSectionWriter::pageMargins()));
    // Lasts until the function returns, so the section properties are still written with the page
    // height set.
    struct PageHeightScope {
        explicit PageHeightScope(float height) { CSectionWriter::setPageHeight(height); }
        ~PageHeightScope() { CSectionWriter::setPageHeight(0); }
    } pageHeight(pageSize.sy);
    const bool severalBlocks = flow.m_lstChildren.size() > 1;
    std::vector<const CTextLine*> blocks;
    // A child that is no text line stays in the list as null, which keeps each index equal to the
    // block's place in the flow.
    for (const CTextBase* child : flow.m_lstChildren) blocks.push_back(dynamic_cast<const CTextLine*>(child));
    for (size_t k = 0; k < blocks.size(); ++k) {
        if (!blocks[k]) continue;
        // Both flags ask RunsOnInto about a pair of neighbours. What block 0 gets as runsOnAfter,
        // block 1 gets as continuesBefore, so a paragraph left open by one column is closed by the
        // next. A null neighbour breaks the chain.
        const bool continuesBefore = k > 0 && blocks[k - 1] && RunsOnInto(*blocks[k - 1], *blocks[k]);
        const bool runsOnAfter = k + 1 < blocks.size() && blocks[k + 1] && RunsOnInto(*blocks[k], *blocks[k + 1]);
        // The open paragraph of the page before can only go on in the first block. footEnd is
        // withheld when there are several blocks.
        WriteColumn(out, *blocks[k], severalBlocks, k == 0, continuesBefore, runsOnAfter, pageNumber, false,
                    relations, k == 0 ? carriesOn : nullptr, severalBlocks ? nullptr : footEnd);
    }
    // Ends the indent shift first, so that writeSection runs with a shift of zero.
    shift.reset();
    CSectionWriter::writeSection(out, pageSize, flow, continuous, inParagraph);
}

std::wstring CBlockWriter::writeBlock(const CTextLine& block, bool severalBlocks, bool firstBlock, int pageNumber,
                                      bool inTextBox, RelationVector& relations) {
    std::wstring text;
    writeBlock(text, block, severalBlocks, firstBlock, pageNumber, inTextBox, relations);
    return text;
}

void CBlockWriter::writeBlock(std::wstring& out, const CTextLine& block, bool severalBlocks, bool firstBlock,
                              int pageNumber, bool inTextBox, RelationVector& relations) {
    // A block written by itself has no neighbour columns, so each of its paragraphs is both opened
    // and closed here.
    WriteColumn(out, block, severalBlocks, firstBlock, false, false, pageNumber, inTextBox, relations);
}

std::wstring CBlockWriter::writeRotatedBlock(const CTextLine& block, bool firstBlock, int pageNumber, bool inTextBox,
                                             RelationVector& relations) {
    std::wstring text;
    for (const CTextBase* node : block.m_lstChildren) {
        if (const auto* child = dynamic_cast<const CTextLine*>(node)) {
            // The false in the place of severalBlocks means that no child is marked as the first
            // of one column among several.
            CSectionWriter::writeRotatedParagraphLines(text, child, false, firstBlock, false, false, pageNumber,
                                                       inTextBox, relations);
        }
    }
    return text;
}

}  // namespace nsDocxWriter

namespace {

// Bounds of a box in colour space, both ends included.
struct HighlightRange {
    int rLow, rHigh, gLow, gHigh, bLow, bHigh;
};

bool InRange(int value, int low, int high) { return low <= value && value <= high; }

bool InRanges(int r, int g, int b, const HighlightRange& range) {
    return InRange(r, range.rLow, range.rHigh) && InRange(g, range.gLow, range.gHigh) &&
           InRange(b, range.bLow, range.bHigh);
}

struct HighlightRow {
    const wchar_t* name;
    HighlightRange first;
    HighlightRange second;  // kNone when the row has one test
};

// Each low bound lies above its high bound, so no value can pass.
const HighlightRange kNone = {-1, -2, -1, -2, -1, -2};

// First match wins; the order is part of the mapping.
const HighlightRow kHighlightRows[] = {
    {L"darkCyan", {0, 55, 41, 199, 41, 199}, {20, 75, 31, 128, 31, 128}},
    {L"cyan", {0, 220, 190, 255, 180, 255}, kNone},
    {L"darkGreen", {0, 55, 41, 191, 0, 55}, {55, 90, 41, 191, 55, 100}},
    {L"green", {0, 200, 170, 255, 0, 200}, kNone},
    {L"darkMagenta", {41, 190, 0, 90, 41, 190}, kNone},
    {L"magenta", {180, 255, 0, 220, 120, 255}, kNone},
    {L"red", {200, 255, 0, 220, 0, 220}, kNone},
    {L"darkRed", {41, 229, 0, 41, 0, 41}, kNone},
    {L"yellow", {170, 255, 170, 255, 0, 190}, kNone},
    {L"darkYellow", {46, 190, 46, 190, 0, 50}, {150, 190, 150, 190, 41, 149}},
    {L"blue", {0, 180, 0, 180, 140, 255}, kNone},
    {L"darkBlue", {0, 65, 0, 100, 41, 179}, kNone},
};

}  // namespace

// Greys are tried first, then the rows in order, and yellow is the answer when nothing fits. For
// example (0, 180, 0) fits both darkGreen and green and gets darkGreen, the earlier row. White
// passes the grey test but is above 240 and fits no row, so it comes out yellow.
std::wstring CColorHelper::GetColor(double r, double g, double b) {
    const int R = nsDocxWriter::TruncToInt(r);
    const int G = nsDocxWriter::TruncToInt(g);
    const int B = nsDocxWriter::TruncToInt(b);
    // Near grey: red against green and green against blue, never red against blue.
    if (std::abs(static_cast<long>(R) - G) <= 20 && std::abs(static_cast<long>(G) - B) <= 20) {
        // All three channels must fall in the same band. (100, 118, 136) is darkGray, though red
        // and blue differ by 36. (40, 41, 41) straddles two bands, falls through to the rows and
        // gets darkCyan. The bands overlap at 150 and 151, where darkGray wins.
        if (InRanges(R, G, B, {0, 40, 0, 40, 0, 40})) return L"black";
        if (InRanges(R, G, B, {41, 151, 41, 151, 41, 151})) return L"darkGray";
        if (InRanges(R, G, B, {150, 240, 150, 240, 150, 240})) return L"lightGray";
    }
    for (const HighlightRow& row : kHighlightRows) {
        if (InRanges(R, G, B, row.first) || InRanges(R, G, B, row.second)) return row.name;
    }
    return L"yellow";
}

// Mind the order of the arguments: the upper bound comes before the lower. The fraction is dropped
// first, so 40.9 still lies within a high of 40.
bool CColorHelper::IsInRGBArea(double value, int high, int low) {
    const int v = nsDocxWriter::TruncToInt(value);
    return low <= v && v <= high;
}
