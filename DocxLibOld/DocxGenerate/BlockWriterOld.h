#pragma once
// Flows and blocks of recognised pages: a flow becomes a section whose
// columns are its blocks; a block's lines become paragraphs placed by their
// heights and the blank paragraphs between them.

#include <string>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriterOld {

using nsDocxWriter::RelationVector;

// The indent of the column-break paragraph before block k (k >= 1) of count.
float getBlockLineWhiteSpace(const nsPDFData::CTextLine* const* blocks, int k, int count, nsPDFData::CSize pageSize);

class CFlowWriter {
public:
    // The flow's blocks and its section; pageEnd grows to the lowest block end.
    static std::wstring writeFlow(const nsPDFData::CTextLine& flow, float top, float bottom, float& pageEnd,
                                  bool continuous, bool wrap, bool bookmark, int page, nsPDFData::CSize pageSize,
                                  RelationVector& relations);
    static std::wstring writeWhiteFlow(float previousEnd, const nsPDFData::CTextLine& flow, bool continuous,
                                       bool firstFlow, nsPDFData::CSize pageSize, int page, bool& written,
                                       float& correction);
};

class CBlockWriter {
public:
    // The block's lines from top down to bottom; end receives where the last
    // line ends. Moves and shortens the line boxes it writes.
    static std::wstring writeBlock(const nsPDFData::CTextLine& block, float left, float top, float right, float bottom,
                                   float& end, float shift, bool firstColumn, RelationVector& relations, bool bookmark,
                                   int page, bool tableWithoutIndent, bool noTableSpacer);
    static std::wstring writeTextbox(const nsPDFData::CTextLine& line, float indentBase, RelationVector& relations,
                                     int rotation);
};

}  // namespace nsDocxWriterOld
