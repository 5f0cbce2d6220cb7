#pragma once
// Between the page writer and the paragraph writer: a flow becomes a section
// with one column per block, a block becomes its paragraphs (or blank gaps),
// and highlight colours get Word's names.

#include <string>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriter {

class CFlowWriter {
public:
    // The flow's blocks, then its section properties: continuous when the
    // flow is not the first of its page, in a paragraph unless it is the
    // document's last. A flow without blocks writes nothing.
    static std::wstring writeFlow(const nsPDFData::CTextLine& flow, bool continuous, bool inParagraph, int pageNumber,
                                  nsPDFData::CSize pageSize, RelationVector& relations);
    // The same appended to out.
    static void writeFlow(std::wstring& out, const nsPDFData::CTextLine& flow, bool continuous, bool inParagraph,
                          int pageNumber, nsPDFData::CSize pageSize, RelationVector& relations);
    // The same for the body of a page that a paragraph running across pages
    // touches. carriesOn: the section of the flow's first block that carries
    // on the paragraph left open at the foot of the page before; the block's
    // sections before it (the page's furniture) are left to the caller.
    // footEnd, when given (a flow of one block), gets where the runs of the
    // paragraph that may run on into the next page (m_bRunsOnPage) end, as a
    // position in the part (CPartSpill::Position).
    static void writeFlow(std::wstring& out, const nsPDFData::CTextLine& flow, bool continuous, bool inParagraph,
                          int pageNumber, nsPDFData::CSize pageSize, RelationVector& relations,
                          const nsPDFData::CTextLine* carriesOn, size_t* footEnd);
};

class CBlockWriter {
public:
    // Each child as a paragraph or table, or as a blank gap. severalBlocks and
    // firstBlock place the column break that starts every block after the
    // flow's first.
    static std::wstring writeBlock(const nsPDFData::CTextLine& block, bool severalBlocks, bool firstBlock,
                                   int pageNumber, bool inTextBox, RelationVector& relations);
    // The same appended to out.
    static void writeBlock(std::wstring& out, const nsPDFData::CTextLine& block, bool severalBlocks, bool firstBlock,
                           int pageNumber, bool inTextBox, RelationVector& relations);
    // The same for rotated text: every child, blank or not, as a paragraph.
    static std::wstring writeRotatedBlock(const nsPDFData::CTextLine& block, bool firstBlock, int pageNumber,
                                          bool inTextBox, RelationVector& relations);
};

}  // namespace nsDocxWriter

// Maps a 0..255 colour to one of Word's highlight colour names.
class CColorHelper {
public:
    CColorHelper() {}
    ~CColorHelper() {}

    std::wstring GetColor(double r, double g, double b);
    // low <= value truncated <= high.
    bool IsInRGBArea(double value, int high, int low);
};
