/*
 * Reads a page-range text in one pass that cuts it at commas and dashes and gives each stretch to
 * getPageNum. The validator and the expander use the same loop, which runs one step past the last
 * character so that the final number is handled too. The expander checks neither order nor number
 * of dashes, so a text has to pass isPageRangeValid first.
 */
#include "App/Core/PageRange.h"

#include <algorithm>
#include <limits>

namespace {

bool IsAllPages(const std::string& text) {
    if (text.empty()) return true;
    if (text.size() != 3) return false;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(text[0]) == 'A' && upper(text[1]) == 'L' && upper(text[2]) == 'L';
}

bool IsSeparator(char c) { return c == ',' || c == '-'; }

// Appends the pages from..to that lie inside the file.
void AppendPages(long long from, long long to, int pageCount, std::vector<int>& pages) {
    from = std::max<long long>(from, 1);
    to = std::min<long long>(to, pageCount);
    for (long long page = from; page <= to; ++page) pages.push_back(static_cast<int>(page));
}

}  // namespace

long long getPageNum(const std::string& text, long long start, long long end) {
    const long long size = static_cast<long long>(text.size());
    start = std::max<long long>(start, 0);
    end = std::min(end, size);
    const long long limit = std::numeric_limits<long long>::max();
    long long value = 0;
    for (long long i = start; i < end; ++i) {
        char c = text[static_cast<size_t>(i)];
        if (c < '0' || c > '9') return -1;
        int digit = c - '0';
        // The test comes before the multiplication, so value * 10 + digit cannot overflow. Once at
        // the limit, the value stays there for every further digit.
        value = (value > (limit - digit) / 10) ? limit : value * 10 + digit;
    }
    return value;
}

bool isPageRangeValid(const std::string& text, int pageCount) {
    if (IsAllPages(text)) return true;
    long long previous = 0;  // the first page must be above 0
    int dashes = 0;          // "-" since the last ","
    size_t tokenStart = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsSeparator(text[i])) continue;
        long long number = getPageNum(text, static_cast<long long>(tokenStart), static_cast<long long>(i));
        // An empty stretch reads as 0 and so is never above previous: "1,,3", a leading "-" and a
        // trailing "," all fail here, as does "3-3".
        if (number < 0 || number <= previous || number > pageCount) return false;
        previous = number;
        if (i < text.size()) {
            if (text[i] == ',') {
                // The comma starts a new range, so "1-3,5-7" passes while "1-3-5" fails at its
                // second dash.
                dashes = 0;
            } else if (++dashes > 1) {
                return false;
            }
        }
        tokenStart = i + 1;
    }
    return true;
}

void getPagesIndex(const std::string& text, int pageCount, std::vector<int>& pages) {
    if (IsAllPages(text)) {
        AppendPages(1, pageCount, pageCount, pages);
        return;
    }
    char lastSeparator = 0;
    long long lastNumber = 0;
    size_t tokenStart = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsSeparator(text[i])) continue;
        long long number = getPageNum(text, static_cast<long long>(tokenStart), static_cast<long long>(i));
        if (lastSeparator == ',') AppendPages(lastNumber, lastNumber, pageCount, pages);
        // The range stops one short because its end is appended in the next step. For "1,3-5,8"
        // the steps append 1, then 3 and 4, then 5, and the end of the text adds 8.
        if (lastSeparator == '-') AppendPages(lastNumber, number - 1, pageCount, pages);
        if (i == text.size()) {
            AppendPages(number, number, pageCount, pages);
        } else {
            lastSeparator = text[i];
            lastNumber = number;
        }
        tokenStart = i + 1;
    }
}
