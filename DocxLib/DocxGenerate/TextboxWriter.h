#pragma once
// Absolutely placed text boxes: a VML text box (shape type 202) placed in
// points relative to the page, holding the paragraphs of a piece of the page.
// The fragments are run content: the caller puts them inside a run.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriter {

class CTextboxWriter {
public:
    // The node in a box at box, widened to 1.2 × 1.1 of it (a lone table
    // keeps its width and gets 1.01 of its height). The last argument is not read.
    static std::wstring writeTextbox(RelationVector& relations, const nsPDFData::CLayout& box, int pageNumber,
                                     const nsPDFData::CTextLine& line, bool unused);
    // A box of covered text (CTextBox::m_bCovered), placed as writeTextbox
    // places its node, standing at zIndex among the shapes behind the text.
    static std::wstring writeCoveredTextbox(RelationVector& relations, const nsPDFData::CTextBox& box,
                                            int pageNumber, int zIndex);
    // One entry of the page's rotated-text list: text turned by about 90 or
    // 270 degrees flows vertically in its box; aslant text (10 degrees or
    // more from every right angle) is a box turned about its centre, behind
    // the text (z-index -9) or in front of it; any other angle is a plain
    // box at the text node's own rectangle.
    static std::wstring writeRotatedTextbox(RelationVector& relations, const nsPDFData::CTextBox& box,
                                            int pageNumber);
    static std::wstring writeRotatedTextbox(RelationVector& relations, const nsPDFData::CTextBox& box,
                                            int pageNumber, bool behindText);
    // The furniture of a page (running head, footer, page number: sections
    // of its body's block) that a paragraph running from one page into the
    // next stands across: one box as wide as the page, from the first
    // section's top, holding the sections at their places; nothing when
    // there are none.
    static std::wstring writeFurnitureTextbox(RelationVector& relations,
                                              const std::vector<const nsPDFData::CTextLine*>& sections,
                                              float pageWidth, int pageNumber);
};

}  // namespace nsDocxWriter
