/*
 * Checks the helpers that make outside text fit for RTF: body text, font names and link targets
 * each have their own escaping rules, so one cannot stand in for another. The last test covers the
 * column words and the flag that says columns are still in force.
 */
#include "RtfLib/RTFTextHelper.h"

#include <gtest/gtest.h>

namespace {

// Starting with old content shows that the output is replaced, even when the text is empty.
std::string Escaped(const std::wstring& text) {
    std::string out = "stale";
    RTFTextHelper::TranslateRtfText(text, out);
    return out;
}

}  // namespace

TEST(RTFTextHelperTest, EscapesTextAsSevenBitAscii) {
    struct Case {
        std::wstring text;
        std::string expected;
    };
    // RTF takes signed 16-bit numbers, so codes above 32767 have 65536 taken off: 35486 becomes
    // -30050. A character beyond 16 bits is written as its two surrogates. Text ends at a null,
    // and a value without a UTF-16 form becomes U+FFFD, which is -3.
    const Case cases[] = {
        {L"", ""},
        {L"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {L"{}", "\\{\\}"},
        {L"one\u00a0two\tthree", "one two\tthree"},
        {L"\u0080", "\\u128?"},
        {L"\u00e9", "\\u233?"},
        {L"\u4e2d", "\\u20013?"},
        {L"\u8a9e", "\\u-30050?"},
        {L"\uff08x\uff09", "\\uc1\\u-248?x\\uc1\\u-247?"},
        {L"\U0001F600", "\\u-10179?\\u-8704?"},
        {L"\u2022", "\\u8226?"},
        {std::wstring(L"ab\0cd", 5), "ab"},
        // No UTF-16 form: a lone surrogate and a value past Unicode.
        {std::wstring(1, static_cast<wchar_t>(0xD800)), "\\u-3?"},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), "\\u-3?"},
    };
    for (const Case& c : cases) EXPECT_EQ(Escaped(c.text), c.expected) << c.expected;
}

TEST(RTFTextHelperTest, FontNamesCannotEndTheirEntryOrGroup) {
    // A semicolon would end the font entry, so it is dropped, as are control characters; braces
    // and backslashes are escaped.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"Arial", L"Arial"},
        {L"Evil}{\\rtf;x", L"Evil\\}\\{\\\\rtfx"},
        {L"Tab\tName\n", L"TabName"},
        {L"M\u00fcnster", L"M\\u252?nster"},
    };
    for (const auto& c : cases) EXPECT_EQ(RTFTextHelper::TranslateFontName(c.first), c.second);
}

TEST(RTFTextHelperTest, LinkTargetsArePercentEncoded) {
    // Characters outside ASCII are encoded as their UTF-8 bytes. An existing percent sign stays,
    // so %20 is not encoded twice.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"http://example.org/a}{b\\c\"d e", L"http://example.org/a%7D%7Bb%5Cc%22d%20e"},
        {L"http://example.org/%20ok?x=1&y=2", L"http://example.org/%20ok?x=1&y=2"},
        {L"http://\u00e9.org/\u4e2d", L"http://%C3%A9.org/%E4%B8%AD"},
        {L"a\tb\x7f", L"a%09b%7F"},
        {std::wstring(1, static_cast<wchar_t>(0xDC00)), L"%EF%BF%BD"},
    };
    for (const auto& c : cases) EXPECT_EQ(RTFTextHelper::TranslateLinkTarget(c.first), c.second);
}

TEST(RTFTextHelperTest, ColumnsAndTheirReset) {
    std::wstring out = L"kept";
    // One column is not a multi-column page, and the output string must stay untouched.
    EXPECT_FALSE(RTFTextHelper::HasMultiColumns(1, out));
    EXPECT_EQ(out, L"kept");
    EXPECT_TRUE(RTFTextHelper::HasMultiColumns(3, out));
    EXPECT_EQ(out, L"\\cols3");

    struct Case {
        int page, blocks;
        bool multi;
        std::wstring expected;
        bool multiAfter;
    };
    // The reset needs a page after the first, fewer than two blocks and the flag set. It then
    // clears the flag and writes one column as wide as the page, 612 points or 12240 twips;
    // otherwise the flag keeps its value.
    const Case cases[] = {
        {2, 1, true, L"\\cols1\\colno1\\colw12240", false},
        {2, 0, true, L"\\cols1\\colno1\\colw12240", false},
        {1, 1, true, L"", true},
        {2, 2, true, L"", true},
        {3, 1, false, L"", false},
    };
    for (const Case& c : cases) {
        bool multi = c.multi;
        EXPECT_EQ(RTFTextHelper::GetResetColumnAttributeStr(c.page, c.blocks, multi, 612), c.expected) << c.page;
        EXPECT_EQ(multi, c.multiAfter) << c.page << " " << c.blocks;
    }
}
