#pragma once
// Text boxes of recognised pages: the Word writer's VML text-box frame
// filled with this writer's paragraphs. Drop capitals are cut down to the
// height of their letter.

#include <string>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriterOld {

using nsDocxWriter::RelationVector;

class CTextboxWriter {
public:
    // The node in a box at box widened to 1.2 × 1.1 (a table node keeps its
    // width and gets 1.01 of its height). The last argument is not read.
    static std::wstring writeTextbox(RelationVector& relations, const nsPDFData::CLayout& box, int page,
                                     const nsPDFData::CTextLine& node, bool unused);
    // One rotated-text entry: about 90 or 270 degrees flows vertically; any
    // other angle is a plain box cut to its text's height.
    static std::wstring writeRotatedTextbox(RelationVector& relations, nsPDFData::CTextBox& box, int page);
};

}  // namespace nsDocxWriterOld
