#pragma once
// Spreadsheet applications hold at most 32,767 characters in a cell,
// counted in UTF-16 units, and repair or cut a file with a longer one. A
// cell's text is therefore cut into pieces of at most that many, which the
// writers put in the cells below it, so that no text is lost.

#include <cstddef>
#include <string>
#include <vector>

namespace nsXlsxCellText {

constexpr size_t kMaxCellUnits = 32767;

// The UTF-16 units of an escaped text, as the reader of the file counts
// them: an entity is its one character, a character above U+FFFF two.
size_t TextUnits(const std::wstring& escaped);

// Cuts the runs of one shared-string item ("<r><rPr>...</rPr><t ...>text</t>
// </r>", whitespace between them allowed) into items whose texts hold at
// most limit units each. A run is cut only where it is too long for the
// piece it ends, into runs with the same properties, between characters
// (never inside an entity); what stands between runs goes with the run
// after it. Text that fits gives one piece, the runs as they are.
std::vector<std::wstring> SplitRuns(const std::wstring& runs, size_t limit = kMaxCellUnits);

}  // namespace nsXlsxCellText
