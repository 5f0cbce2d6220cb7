#pragma once
// The text of one slide text box: the paragraphs of a block, each child one
// paragraph whose exact spacing reaches from the previous child's bottom to
// its own, or the DrawingML table of a block that holds a table.

#include <string>
#include <vector>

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

    // One line of a block as paragraphs: the empty 10-pt paragraphs above it
    // and the line with its exact spacing.
    struct LinePlan {
        const nsPDFData::CTextLine* line = nullptr;
        int blanks = 0;
        float spacing = 0;
    };
    // The lines of a block measured down from top, as appendBlock writes them.
    static std::vector<LinePlan> PlanLines(const nsPDFData::CTextLine& block, float top);
    // What the paragraphs of plans from index from on take up, in points.
    static float PlannedHeight(const std::vector<LinePlan>& plans, size_t from);
    // A cell's lines set from its foot (bottom, in page points) when set from
    // top they would need more than room: appended to out with inset, the
    // distance the cell's bottom inset keeps below them, and true; false
    // and nothing written when they fit from the top, or cannot fit room.
    static bool appendCellOnFoot(std::wstring& out, const nsPDFData::CTextLine& block, float top, float bottom,
                                 float room, float left, SlideRelations& relations, float& inset);

private:
    static void appendPlannedLine(std::wstring& out, const LinePlan& plan, float left, SlideRelations& relations);
};

}  // namespace PptxWriter
