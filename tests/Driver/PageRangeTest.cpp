/*
 * Pins down how page range text is parsed, checked and expanded. getPageNum reads one number from
 * a stretch of the text, isPageRangeValid judges the whole text against a page count, and
 * getPagesIndex turns it into page numbers. Expansion is also tried on text that the check would
 * refuse.
 */
#include "App/Core/PageRange.h"

#include <gtest/gtest.h>

TEST(PageRangeTest, GetPageNumReadsOnlyAsciiDigits) {
    EXPECT_EQ(getPageNum("12", 0, 2), 12);
    EXPECT_EQ(getPageNum("007", 0, 3), 7);
    // The arguments are a start and an end that is not included: 2 to 3 covers just the "3".
    EXPECT_EQ(getPageNum("1,3", 2, 3), 3);
    // An empty stretch gives 0, which differs from the -1 for a character that is no digit.
    EXPECT_EQ(getPageNum("1,3", 1, 1), 0);
    EXPECT_EQ(getPageNum(" 1", 0, 2), -1);
    EXPECT_EQ(getPageNum("+1", 0, 2), -1);
    EXPECT_EQ(getPageNum("\xEF\xBC\x91", 0, 3), -1);  // a full-width digit one
    EXPECT_GT(getPageNum("99999999999999999999999999", 0, 26), 1000000000LL);  // saturates, no overflow
}

TEST(PageRangeTest, AcceptsAndRefusesRangesOfATenPageFile) {
    const char* valid[] = {"", "all", "All", "aLl", "ALL", "5", "1,3-5,8", "01-03", "1-3,5-7", "10", "2-4,6"};
    for (const char* text : valid) EXPECT_TRUE(isPageRangeValid(text, 10)) << text;
    // Pages must strictly increase: "3-3" does not grow, and "2-4,4" names page 4 again after the
    // range took it.
    const char* invalid[] = {" all", "3-3", "5-3", "1,1", "2-4,4", "0", "1-3-5", "1,",  ",1",
                             "-2",   "1, 2", "11", "1;2", "a",   "2-11", "-",   ",",   "1--2"};
    for (const char* text : invalid) EXPECT_FALSE(isPageRangeValid(text, 10)) << text;
}

TEST(PageRangeTest, ALockedFileOfOnePageTakesOnlyPageOne) {
    EXPECT_TRUE(isPageRangeValid("", 1));
    EXPECT_TRUE(isPageRangeValid("ALL", 1));
    EXPECT_TRUE(isPageRangeValid("1", 1));
    EXPECT_TRUE(isPageRangeValid("01", 1));
    EXPECT_FALSE(isPageRangeValid("2", 1));
    EXPECT_FALSE(isPageRangeValid("1-2", 1));
}

TEST(PageRangeTest, ExpandsRangesInIncreasingOrder) {
    const struct {
        const char* text;
        int pageCount;
        std::vector<int> pages;
    } cases[] = {
        {"", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"all", 3, {1, 2, 3}},
        {"ALL", 0, {}},
        {"1,3-5,8", 10, {1, 3, 4, 5, 8}},
        {"01-03", 10, {1, 2, 3}},
        {"1-3,5-7", 10, {1, 2, 3, 5, 6, 7}},
        {"7", 10, {7}},
        {"2-3", 5, {2, 3}},
    };
    for (const auto& c : cases) {
        // A fresh vector for each case, because expansion appends.
        std::vector<int> pages;
        getPagesIndex(c.text, c.pageCount, pages);
        EXPECT_EQ(pages, c.pages) << c.text;
    }
}

TEST(PageRangeTest, ExpansionAppendsToWhatIsThere) {
    std::vector<int> pages{9};
    getPagesIndex("1-2", 5, pages);
    EXPECT_EQ(pages, (std::vector<int>{9, 1, 2}));
}

TEST(PageRangeTest, UncheckedRangeNeverRunsPastTheFile) {
    std::vector<int> pages;
    // The end is cut to the page count, so the huge number yields 1 to 4 and no long loop.
    getPagesIndex("1-99999999999999999999", 4, pages);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4}));
}
