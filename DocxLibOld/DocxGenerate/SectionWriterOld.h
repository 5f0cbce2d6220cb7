#pragma once
// Sections and paragraphs of recognised pages. Every section has the page's
// size and zero margins, so a position on the page is a paragraph indent or
// a paragraph height; every text line is one paragraph of exact height.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriterOld {

using nsDocxWriter::RelationVector;

// v raised to the next twentieth of a point (a full twentieth when it is one).
float UpToTwentieth(float v);

class CSectionWriter {
public:
    // --- Sections ---
    // The properties that close a flow: one column per block from two blocks.
    static std::wstring writeSection(nsPDFData::CSize pageSize, const nsPDFData::CTextLine& flow, bool continuous,
                                     bool wrap);
    // The gap in front of a flow of several blocks as blank paragraphs in a
    // section of their own; written and correction tell the caller what was
    // done (see the flow writer).
    static std::wstring writeWhiteParagraph(float previousEnd, const nsPDFData::CTextLine& flow, bool continuous,
                                            bool firstFlow, nsPDFData::CSize pageSize, int page, bool& written,
                                            float& correction);
    // The section of a page without flows, after a paragraph with the
    // page's bookmark.
    static std::wstring writeGraphSect(nsPDFData::CSize pageSize, bool wrap, int page);
    // count blank paragraphs of exact height; empty when count <= 0.
    static std::wstring writeBlackSection(float height, int count, float indent, bool bookmark, int page);
    // The paragraph with the column break that starts a block's column.
    static std::wstring writeLineShift(float indent, float lineHeight);

    // --- Lines ---
    // One line as a paragraph, or one table (type 3) and its spacer.
    static std::wstring writeParagraph(float left, float right, const nsPDFData::CTextLine& line,
                                       RelationVector& relations, bool bookmark, int page, nsPDFData::ELineMode mode,
                                       float value, float spaceBefore, bool tableWithoutIndent, bool noTableSpacer);
    static std::wstring writeWords(float left, float right, bool bookmark, int page, const nsPDFData::CTextLine& line,
                                   std::vector<long>& tabs, RelationVector& relations);
    // The horizontal scale (percent) that makes the line fit before right;
    // false, scale untouched, when a measurement failed.
    static bool calcLineCompress(float right, const nsPDFData::CTextLine& line, int& scale);
    // The tallest measured word; a table's own height; -1 when nothing could
    // be measured.
    static float getLineHeight(const nsPDFData::CTextLine& line);
    static float getLineMaxFontSize(const nsPDFData::CTextLine& line);
    // The spacing rule and value of the line and where it ends.
    static float getLineEndPosWithModeValue(const nsPDFData::CTextLine* line, float nextTop, float lineHeight,
                                            nsPDFData::ELineMode& mode, float& value, bool noTableSpacer);
    static std::wstring writeLogicUnitCell(nsPDFData::CLogicUnitCell* cell, float left, float top, float right,
                                           float bottom, int page, RelationVector& relations);
    // One line of rotated text (rotation 90 or 270) as a paragraph.
    static std::wstring writeTextboxPara(const nsPDFData::CTextLine& line, float indentBase, RelationVector& relations,
                                         int rotation);
};

}  // namespace nsDocxWriterOld
