#pragma once
// The text of one slide text box: the paragraphs of a block, each child one
// paragraph whose exact spacing reaches from the previous child's bottom to
// its own, or the DrawingML table of a block that holds a table.

#include <string>

#include "Common/BaseData.h"
#include "PptxLib/CommFunction.h"

namespace PptxWriter {

class CBlockWriter {
public:
    // top and left: the box's top and left edges in page points.
    static std::wstring writeBlock(const nsPDFData::CTextLine& block, float top, float left,
                                   SlideRelations& relations);
    // writeBlock and writeLine appended to out: the slide's one buffer.
    static void appendBlock(std::wstring& out, const nsPDFData::CTextLine& block, float top, float left,
                            SlideRelations& relations);
    static void appendLine(std::wstring& out, const nsPDFData::CTextLine& line, SlideRelations& relations, int angle);
    // A turned line as one paragraph; angle in whole degrees.
    static std::wstring writeLine(const nsPDFData::CTextLine& line, SlideRelations& relations, int angle);
    // The a:tbl text of a table.
    static std::wstring writeTable(const nsPDFData::CLogicTable& table, SlideRelations& relations);
};

}  // namespace PptxWriter
