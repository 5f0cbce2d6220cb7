#include "Common/GroupedNumber.h"

#include <algorithm>
#include <vector>

#include "Common/CommonFunction.h"

namespace nsGroupedNumber {

namespace {

constexpr int kMostDecimals = 15;

bool Digit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// The parts of a number: an optional sign, digits in groups, an optional
// fraction after the decimal mark. groups receives the digit counts of the
// groups, fraction the digits after the mark (-1 without one).
bool SplitNumber(const std::wstring& text, wchar_t group, wchar_t mark, std::vector<int>& groups, int& fraction) {
    size_t k = 0;
    if (k < text.size() && (text[k] == L'+' || text[k] == L'-')) ++k;
    groups.assign(1, 0);
    fraction = -1;
    for (; k < text.size(); ++k) {
        const wchar_t ch = text[k];
        if (Digit(ch)) {
            if (fraction >= 0)
                ++fraction;
            else
                ++groups.back();
        } else if (ch == group && fraction < 0 && groups.back() > 0) {
            groups.push_back(0);
        } else if (ch == mark && fraction < 0 && groups.back() > 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    return groups.back() > 0 && fraction != 0;
}

// Grouped as a sheet groups digits: 1 to 3 digits, then groups of 3.
bool Grouped(const std::vector<int>& groups) {
    if (groups.size() < 2 || groups.front() < 1 || groups.front() > 3) return false;
    for (size_t g = 1; g < groups.size(); ++g)
        if (groups[g] != 3) return false;
    return true;
}

}  // namespace

bool IsGroupedNumber(const std::wstring& text, wchar_t decimalMark, std::wstring& value, int& decimals) {
    const wchar_t group = decimalMark == L',' ? L'.' : L',';
    std::vector<int> groups;
    int fraction = -1;
    if (!SplitNumber(text, group, decimalMark, groups, fraction) || !Grouped(groups)) return false;
    // More decimals than a double tells apart stay text.
    if (fraction > kMostDecimals) return false;
    std::wstring normal;
    for (wchar_t ch : text) {
        if (ch == group) continue;
        normal += ch == decimalMark ? L'.' : ch;
    }
    if (!normal.empty() && normal[0] == L'+') normal.erase(0, 1);
    if (!NumberKeepsEveryDigit(normal)) return false;
    value = normal;
    decimals = fraction < 0 ? 0 : fraction;
    return true;
}

wchar_t DecimalMarkOf(const std::vector<std::wstring>& numbers) {
    long comma = 0, point = 0;
    std::vector<int> groups;
    int fraction = -1;
    for (const std::wstring& text : numbers) {
        // A fraction after the mark, or groups before it, tell the mark; a
        // lone group of three after one separator ("1,234") does not.
        if (SplitNumber(text, L'.', L',', groups, fraction) && fraction > 0 &&
            (groups.size() == 1 ? fraction != 3 : Grouped(groups)))
            ++comma;
        else if (SplitNumber(text, L',', L'.', groups, fraction) && fraction > 0 &&
                 (groups.size() == 1 ? fraction != 3 : Grouped(groups)))
            ++point;
        else if (SplitNumber(text, L'.', L',', groups, fraction) && fraction < 0 && groups.size() > 2 && Grouped(groups))
            ++comma;
        else if (SplitNumber(text, L',', L'.', groups, fraction) && fraction < 0 && groups.size() > 2 && Grouped(groups))
            ++point;
    }
    return comma > point ? L',' : L'.';
}

std::wstring GroupedFormatCode(int decimals) {
    std::wstring code = L"#,##0";
    if (decimals > 0) code += L"." + std::wstring(static_cast<size_t>(std::min(decimals, kMostDecimals)), L'0');
    return code;
}

}  // namespace nsGroupedNumber
