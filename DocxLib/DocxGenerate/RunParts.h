#pragma once
// The run pieces of the Word writer that the writer of recognised pages
// builds its own gap runs from.

#include <string>

#include "Common/BaseData.h"

namespace nsDocxWriter {
namespace runparts {

std::wstring WriteRFonts(const std::wstring& name);
std::wstring WriteSz(float size);
std::wstring WriteW(int scale);
std::wstring Blanks(int count);
std::wstring AssembleRun(const std::wstring& properties, const std::wstring& text);
// Strike, underline and highlight shared by the words on both sides of a gap.
std::wstring SharedGapAttributes(const nsPDFData::CTextWord* before, const nsPDFData::CTextWord* after);

}  // namespace runparts
}  // namespace nsDocxWriter
