/*
 * Writes the runs inside a paragraph. Words and tabs go straight to the Word writer's own
 * functions; only the gap between words is put together here, from shared run parts.
 */
#include "DocxLibOld/DocxGenerate/WordWriterOld.h"

#include "DocxLib/DocxGenerate/RunParts.h"
#include "DocxLib/DocxGenerate/WordWriter.h"

using namespace nsPDFData;
using namespace nsDocxWriter::runparts;

namespace nsDocxWriterOld {

std::wstring CWordWriter::writeWord(const CTextWord& word, RelationVector& relations, int scale) {
    return nsDocxWriter::CWordWriter::writeWord(word, relations, scale);
}

std::wstring CWordWriter::writeSpaceStr(const CFont& font, int count, const CTextWord* prev, const CTextWord* next,
                                        int scale) {
    // The gap takes the same scale as the words, so a compressed line shrinks as a whole.
    const std::wstring properties = WriteRFonts(font.m_faceName) + WriteSz(font.m_size) +
                                    (prev ? SharedGapAttributes(prev, next) : std::wstring()) + WriteW(scale);
    return AssembleRun(properties, Blanks(count));
}

std::wstring CWordWriter::writeTab(int count) { return nsDocxWriter::CWordWriter::writeTab(count); }

}  // namespace nsDocxWriterOld
