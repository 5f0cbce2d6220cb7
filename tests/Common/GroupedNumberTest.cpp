/*
 * Checks how figures with grouping separators become plain numbers. The decimal mark is chosen
 * from a table's figures, each figure is then read with that mark into a plain value and a count
 * of decimals, and the count gives the number format that shows the figure as it was written.
 */
#include "Common/GroupedNumber.h"

#include <gtest/gtest.h>

namespace {

struct GroupedCase {
    const wchar_t* text;
    wchar_t mark;
    bool grouped;
    const wchar_t* value;
    int decimals;
};

// The mark given is the decimal one, so the other of point and comma groups the digits: 83,859 is
// grouped with a point as mark but not with a comma. The first group has one to three digits and
// no leading zero, later ones exactly three. The value drops a plus sign and keeps closing zeros,
// as in 1234.50.
TEST(GroupedNumberTest, ReadsFiguresWrittenWithGroupingSeparators) {
    const GroupedCase cases[] = {
        {L"83,859", L'.', true, L"83859", 0},
        {L"1,234.50", L'.', true, L"1234.50", 2},
        {L"1,250,000.75", L'.', true, L"1250000.75", 2},
        {L"-12,345", L'.', true, L"-12345", 0},
        {L"+1,000.5", L'.', true, L"1000.5", 1},
        {L"1.234,50", L',', true, L"1234.50", 2},
        {L"12.345.678", L',', true, L"12345678", 0},
        // Not grouped as a sheet groups digits, or no separator at all.
        {L"1234", L'.', false, L"", 0},
        {L"98.25", L'.', false, L"", 0},
        {L"83,85", L'.', false, L"", 0},
        {L"1234,567", L'.', false, L"", 0},
        {L"1,2345", L'.', false, L"", 0},
        {L",123", L'.', false, L"", 0},
        {L"1,234.", L'.', false, L"", 0},
        {L"1,234.5.6", L'.', false, L"", 0},
        {L"1,234,", L'.', false, L"", 0},
        {L"83,859", L',', false, L"", 0},
        {L"1,234 m", L'.', false, L"", 0},
        {L"0,123", L'.', false, L"", 0},
        // More digits than a number cell keeps stay text.
        {L"123,456,789,012,345,678", L'.', false, L"", 0},
    };
    for (const GroupedCase& c : cases) {
        std::wstring value;
        // Starts at -1 so that a count of 0 must have been written by the call.
        int decimals = -1;
        EXPECT_EQ(nsGroupedNumber::IsGroupedNumber(c.text, c.mark, value, decimals), c.grouped) << c.text;
        if (!c.grouped) continue;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;
    }
}

TEST(GroupedNumberTest, TakesTheDecimalMarkFromTheTablesFigures) {
    EXPECT_EQ(nsGroupedNumber::DecimalMarkOf({L"83,859", L"1,234.50", L"7"}), L'.');
    EXPECT_EQ(nsGroupedNumber::DecimalMarkOf({L"83.859", L"1.234,50", L"12,5"}), L',');
    // Two points cannot both be decimal marks, so they group and the comma is left as the mark.
    EXPECT_EQ(nsGroupedNumber::DecimalMarkOf({L"1.234.567", L"total"}), L',');
    // A lone "1,234" tells nothing: a point is taken.
    EXPECT_EQ(nsGroupedNumber::DecimalMarkOf({L"1,234", L"5,678"}), L'.');
    EXPECT_EQ(nsGroupedNumber::DecimalMarkOf({}), L'.');
}

TEST(GroupedNumberTest, NamesTheNumberFormatOfItsDecimals) {
    EXPECT_EQ(nsGroupedNumber::GroupedFormatCode(0), L"#,##0");
    EXPECT_EQ(nsGroupedNumber::GroupedFormatCode(2), L"#,##0.00");
    EXPECT_EQ(nsGroupedNumber::GroupedFormatCode(3), L"#,##0.000");
}

}  // namespace
