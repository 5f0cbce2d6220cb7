#pragma once
// Tables of contents: a row of leader dots, or a wide gap, before the page
// number that ends a line becomes one right-aligned tab stop at the
// number's right, drawn with dots where the PDF drew them. Written as a row
// of dots and blanks, an entry only keeps to its line while the installed
// font measures like the PDF's; a stop does in every reader.

#include <string>

#include "Common/BaseData.h"

namespace nsLeaderTab {

// How many dots a character of a leader stands for: a full stop, a middle
// dot, a one dot leader or a dot operator one, a two dot leader two, an
// ellipsis three; 0 for any other. The one list of leader characters.
int DotsOf(wchar_t c);

// Who reads a leader. Two readers take fewer of the characters than the
// leader tab itself does, and keep to their own:
enum class LeaderReader {
    // The leader tab (MarkLeader, IsLeaderDots): every character of DotsOf.
    Tab,
    // Line compression's tab gaps (a word of dots beside a wide gap, or three
    // such words on a line, make the gaps a contents entry's, not a table's):
    // the full stop, the middle dot and the ellipsis only.
    // FIXME: the leader characters and the dot operator are text there.
    LineGaps,
    // A column run-on, which a leader stops: besides the words the tab
    // marked, a lone full stop or ellipsis (not a lone middle dot).
    RunOn,
};
// c is a leader character for that reader.
bool IsLeaderChar(wchar_t c, LeaderReader reader);
// Every character of text is one for that reader (an empty text is none).
bool IsLeaderWord(const std::wstring& text, LeaderReader reader);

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
