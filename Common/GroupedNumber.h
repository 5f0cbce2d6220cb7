#pragma once
// Numbers written with grouping separators, as sheets print them: what the
// spreadsheet writers (xlsx, Numbers) make number cells of, with the
// matching number format. A CSV keeps the text as printed.

#include <string>
#include <vector>

namespace nsGroupedNumber {

// A number written with grouping separators, "83,859" or "1,234.50"
// ("1.234,50" where the table's decimal mark is a comma): its value in
// normal form ("83859", "1234.50") and its decimals; false for any other
// text, a number without separators included.
bool IsGroupedNumber(const std::wstring& text, wchar_t decimalMark, std::wstring& value, int& decimals);
// The decimal mark a table's numbers use: a comma where more of them are
// written with a decimal comma ("12,5", "1.234,50") than with a point, else
// a point. A "1,234" alone tells nothing.
wchar_t DecimalMarkOf(const std::vector<std::wstring>& numbers);
// The number format of a grouped number with so many decimals: "#,##0",
// "#,##0.00" and so on.
std::wstring GroupedFormatCode(int decimals);

}  // namespace nsGroupedNumber
