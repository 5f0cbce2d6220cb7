#pragma once
// A rule drawn inside a table's cell (a form's blank to sign on) is carried
// by the cell's text as an underlined blank: a word of no-break spaces as
// long as the rule. Ordinary blanks at a line's end are neither underlined
// nor kept by every reader; a no-break space is a character of the line.
// The table filter makes such words; a writer whose runs carry no
// underline of their own draws the underline of these.

#include <string>

#include "Common/BaseData.h"

constexpr wchar_t kRuleBlankChar = 0x00A0;

// The word is an underlined blank that stands for a drawn rule.
inline bool IsRuleBlank(const nsPDFData::CTextWord& word) {
    return word.m_font.m_bUnderline && !word.m_text.empty() &&
           word.m_text.find_first_not_of(kRuleBlankChar) == std::wstring::npos;
}
