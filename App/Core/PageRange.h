#pragma once
// The page-range grammar of a file in the list: "All" (any case) or the empty
// text for every page, otherwise strictly increasing pages and ranges joined
// by commas, without blanks, such as "1,3-5,8". Texts are UTF-8; only ASCII
// digits, "," and "-" have a meaning, every other byte makes a number invalid.

#include <string>
#include <vector>

// The number written by text[start, end): its value when every character is
// an ASCII digit (leading zeros allowed), 0 when the stretch is empty, -1 when
// any other character occurs. Values too large for the type saturate at its
// maximum, which no page count reaches. Indexes outside the text are clipped.
long long getPageNum(const std::string& text, long long start, long long end);

// Whether text is a valid range for a file of pageCount pages.
bool isPageRangeValid(const std::string& text, int pageCount);

// Appends the 1-based pages of the range to pages, in increasing order, each
// once, for a text that isPageRangeValid accepts. Pages outside 1..pageCount
// are never appended, so an unchecked text cannot produce a runaway list.
void getPagesIndex(const std::string& text, int pageCount, std::vector<int>& pages);
