#pragma once
// Sections, columns and paragraphs of the document body. A section's
// properties follow its content: they stand in the last paragraph of the
// section, or bare at the end of the body for the document's last section.

#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData.h"
#include "Common/PageFoot.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriter {

class CSectionWriter {
public:
    // The height of the page's first paragraph, which carries its bookmark
    // and anchors its floating content above the body.
    static constexpr float kPageAnchorRoom = nsPageFoot::kPageAnchorRoom;

    // The current page's margins in points, (horizontal, vertical): page
    // margins and text margins, start (left, top) and end (right, bottom).
    // Zero at start; only setPageTextMargin changes them; the table writer
    // reads the left page margin.
    static std::pair<float, float> m_pageMarginStart;
    static std::pair<float, float> m_pageMarginEnd;
    static std::pair<float, float> m_textMarginStart;
    static std::pair<float, float> m_textMarginEnd;

    // The margins (left, right, points) every section of the page being
    // written takes where the page sets columns at their text (page margins,
    // PageMargins below): the page writer sets them for each page, and
    // {0, 0} after it. Each thread writes its own pages.
    static void setPageMargins(std::pair<float, float> margins);
    static std::pair<float, float> pageMargins();
    // While a flow measured from the page's edges (one column) is written on
    // a page with margins, its indents and tab stops are taken from the
    // margins: the flow writer sets the shift (the page's margins) for it.
    static void setIndentShift(std::pair<float, float> shift);
    // The height of the page whose flow is being written (0 when none is):
    // a table of that flow ends on the page, above its foot (the flow
    // writer sets it for each flow, and 0 after it).
    static void setPageHeight(float height);
    // A table's row lines kept on a page of height pageHeight, by the rule
    // the RTF writer shares (nsPageFoot::RowsOnPage).
    static std::vector<float> RowsOnPage(const std::vector<float>& rows, float pageHeight, float footBorder);

    // Section properties of a flow: page size, the page's margins (the flow's
    // own where its columns stand at their text), continuous when asked, one
    // column per block when there are two or more.
    static std::wstring writeSection(nsPDFData::CSize pageSize, const nsPDFData::CTextLine& flow, bool continuous,
                                     bool inParagraph);
    static void writeSection(std::wstring& out, nsPDFData::CSize pageSize, const nsPDFData::CTextLine& flow,
                             bool continuous, bool inParagraph);
    // A paragraph with the page's bookmark, then the page's section properties.
    static std::wstring writeGraphSect(nsPDFData::CSize pageSize, bool inParagraph, int pageNumber);
    // The white space of a blank flow, closed by a section break with a left
    // page margin. The fourth and sixth arguments do not change the output.
    static std::wstring writeWhiteParagraph(float height, float left, bool continuous, bool unused,
                                            nsPDFData::CSize pageSize, int unusedPage);
    // One empty paragraph of exact height, optionally holding a column break.
    // The fourth and fifth arguments do not change the output; keepNext keeps
    // it on the page of the paragraph after it (the room below a heading).
    static std::wstring writeBlackSection(float height, float leftIndent, bool columnBreak, bool unused,
                                          int unusedPage);
    static void writeBlackSection(std::wstring& out, float height, float leftIndent, bool columnBreak, bool unused,
                                  int unusedPage, bool keepNext = false);
    static void setPageTextMargin(float left, float top, float right, float bottom);

    // One section of a block: its paragraph, or the table it holds alone.
    // The fourth and fifth arguments do not change the output.
    static std::wstring writeParagraphLines(const nsPDFData::CTextLine* section, bool columnStart, bool firstBlock,
                                            bool unused1, bool unused2, int pageNumber, bool inTextBox,
                                            RelationVector& relations);
    // The forms with out append to it; the page writer builds its pages so.
    static void writeParagraphLines(std::wstring& out, const nsPDFData::CTextLine* section, bool columnStart,
                                    bool firstBlock, bool unused1, bool unused2, int pageNumber, bool inTextBox,
                                    RelationVector& relations);
    // The paragraph of a section of rotated text; never a table.
    static std::wstring writeRotatedParagraphLines(const nsPDFData::CTextLine* section, bool columnStart,
                                                   bool firstBlock, bool unused1, bool unused2, int pageNumber,
                                                   bool inTextBox, RelationVector& relations);
    static void writeRotatedParagraphLines(std::wstring& out, const nsPDFData::CTextLine* section, bool columnStart,
                                           bool firstBlock, bool unused1, bool unused2, int pageNumber,
                                           bool inTextBox, RelationVector& relations);
    // A piece of a paragraph that a column's foot cuts: opens false, it
    // continues the open paragraph after a column break (columnBreak false:
    // after what the caller wrote, a page's break); closes false, it leaves
    // the paragraph open for the next column's piece.
    static void writeParagraphPiece(std::wstring& out, const nsPDFData::CTextLine* section, bool opens, bool closes,
                                    RelationVector& relations, bool columnBreak = true);
    // A paragraph whose lines beside stand beside an initial and go on in
    // below: the initial as its drop capital, then one paragraph of both,
    // left open when closes is false.
    static void writeBesideInitial(std::wstring& out, const nsPDFData::CTextLine& beside,
                                   const nsPDFData::CTextLine& below, bool closes, RelationVector& relations);
    // The runs of one line; every tab met adds its position (twips) to tabStops.
    static std::wstring writeLineWords(const nsPDFData::CTextLine* line, std::vector<int>& tabStops,
                                       RelationVector& relations);
    // A table cell's content through the block writer; the four floats do
    // not change the output.
    static std::wstring writeLogicUnitCell(nsPDFData::CLogicUnitCell* cell, float x, float y, float width,
                                           float height, int pageNumber, RelationVector& relations);
};

}  // namespace nsDocxWriter
