#pragma once
// Runs of recognised pages: word runs and tabs as the Word writer writes
// them; gap runs carry no bold or italic of their own.

#include <string>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriterOld {

using nsDocxWriter::RelationVector;

class CWordWriter {
public:
    static std::wstring writeWord(const nsPDFData::CTextWord& word, RelationVector& relations, int scale);
    // count blanks in font (none when count <= 0); strike, underline and
    // highlight only where prev and next both carry them. prev may be null;
    // next is read only with prev.
    static std::wstring writeSpaceStr(const nsPDFData::CFont& font, int count, const nsPDFData::CTextWord* prev,
                                      const nsPDFData::CTextWord* next, int scale);
    static std::wstring writeTab(int count);
};

}  // namespace nsDocxWriterOld
