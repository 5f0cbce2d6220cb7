#pragma once
// Tables of contents: a row of leader dots, or a wide gap, before the page
// number that ends a line becomes one right-aligned tab stop at the
// number's right, drawn with dots where the PDF drew them. Written as a row
// of dots and blanks, an entry only keeps to its line while the installed
// font measures like the PDF's; a stop does in every reader.

#include <string>

#include "Common/BaseData.h"

namespace nsLeaderTab {

// Dots only (full stops, middle dots, leader and ellipsis characters).
bool IsLeaderDots(const std::wstring& text);
// A page number: one to five digits, or a roman numeral of up to eight
// letters in one case.
bool IsPageNumber(const std::wstring& text);

// Marks the dot words of a leader that runs up to the page number ending
// the line (m_bLeaderDots), and the word before them (m_tabKind
// tkRightDots). An earlier marking of the line is cleared first, so the
// line may be measured again.
void MarkLeader(nsPDFData::CTextLine& line);

// Once the line's gaps are counted: the word before a page number that
// ends the line, followed by a leader or by a tab, gets its stop at the
// number's right, relative to tabOrigin, right-aligned. True when it did.
bool SetLeaderTab(nsPDFData::CTextLine& line, float tabOrigin);

}  // namespace nsLeaderTab
