/*
 * Checks the conversions between wide text and UTF-8, strict and lenient. The strict ones leave
 * their output as it was when the input is malformed, which the tests see by loading it with a
 * known word first. AppendAsUtf8 instead drops what has no UTF-8 form and adds to the text already
 * there. Characters above U+FFFF are built as one wchar_t, so the tests count on a 32-bit wchar_t.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/CommonFunction.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
    std::wstring text;
};

}  // namespace

TEST(EncodingTest, Utf8DecodingAcceptsOnlyValidSequences) {
    const Utf8Case cases[] = {
        {"empty", "", true, L""},
        {"ascii", "abc", true, L"abc"},
        {"two-byte", "\xC3\xA9", true, L"\u00E9"},
        {"three-byte", "\xE4\xB8\xAD", true, L"\u4E2D"},
        {"four-byte", "\xF0\x9F\x98\x80", true, std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {"truncated lead", "\xC3", false, L""},
        {"truncated four-byte", "\xF0\x9F\x98", false, L""},
        {"lone continuation", "\x80", false, L""},
        {"overlong slash", "\xC0\xAF", false, L""},
        {"encoded surrogate", "\xED\xA0\x80", false, L""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, L""},
        {"invalid lead", "\xFF", false, L""},
    };
    for (const Utf8Case& c : cases) {
        // The preset tells a refusal from a valid empty input: the first keeps this word, the
        // second must clear it.
        std::wstring out = L"previous";
        utf8string_to_wstring(c.bytes, out);
        EXPECT_EQ(out, c.valid ? c.text : L"previous") << c.name;
    }
}

TEST(EncodingTest, Utf8EncodingRejectsNonScalarValues) {
    std::string out = "previous";
    wstring_to_utf8string(std::wstring(1, static_cast<wchar_t>(0x1F600)), out);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
    wstring_to_utf8string(L"R\u00E9sum\u00E9.rtf", out);
    EXPECT_EQ(out, "R\xC3\xA9sum\xC3\xA9.rtf");
    // Reset because the last call succeeded and overwrote it. The second rejected value below
    // needs no reset, as the first left the word in place.
    out = "previous";
    wstring_to_utf8string(std::wstring(1, static_cast<wchar_t>(0xD800)), out);
    EXPECT_EQ(out, "previous");
    wstring_to_utf8string(std::wstring(1, static_cast<wchar_t>(0x110000)), out);
    EXPECT_EQ(out, "previous");
    WCStrToCharStr(L"\u4E2D", out);
    EXPECT_EQ(out, "\xE4\xB8\xAD");
}

// The document part is encoded in pieces: characters of every length must
// survive wherever a piece ends, and those without a UTF-8 form are left out.
TEST(EncodingTest, AppendAsUtf8LeavesOutNonScalarValuesAcrossLongTexts) {
    const std::wstring astral(1, static_cast<wchar_t>(0x1F600));
    const std::wstring bad = std::wstring(1, static_cast<wchar_t>(0xD800)) + static_cast<wchar_t>(0x110000);
    struct {
        const char* name;
        std::wstring unit;  // repeated
        std::string encoded;
        // Repeating shifts a unit against an eight-character step. The 11-character unit of the
        // broken-steps row moves by 3 modulo 8 each time, so its wide character lands on all eight
        // offsets.
        size_t times;
    } cases[] = {
        {"empty", L"", "", 1},
        {"ascii", L"abc", "abc", 5000},
        {"mixed lengths", L"a\u00E9\u4E2D" + astral, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", 3001},
        {"four-byte runs", astral + astral + astral, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 2100},
        {"invalid among valid", L"x" + bad + L"\u4E2D", "x\xE4\xB8\xAD", 4099},
        // ASCII runs are taken eight or four at a time: a wide or invalid character
        // at every place of such a step.
        {"ascii steps broken", L"abcdef\u00E9" + bad + L"hi", "abcdef\xC3\xA9hi", 2999},
        {"one wide in a long run", L"abcdefghijklm\u00E9", "abcdefghijklm\xC3\xA9", 2003},
        {"negative unit", std::wstring(L"abc") + static_cast<wchar_t>(-1) + L"de", "abcde", 3001},
    };
    for (const auto& c : cases) {
        std::wstring text;
        // The prefix must survive, which shows that the call appends rather than replaces.
        std::string expected = "head:";
        for (size_t i = 0; i < c.times; ++i) {
            text += c.unit;
            expected += c.encoded;
        }
        std::string out = "head:";
        AppendAsUtf8(text.data(), text.size(), out);
        EXPECT_EQ(out, expected) << c.name;
    }
}

TEST(EncodingTest, MultibyteFormIsUtf8SoNamesSurvive) {
    std::string bytes;
    WideStringToMultiBytesString(L"R\u00E9sum\u00E9.rtf", bytes);
    EXPECT_EQ(bytes, "R\xC3\xA9sum\xC3\xA9.rtf");
    WideStringToMultiBytesString(L"Caf\u00E9 \u4E2D", bytes);
    EXPECT_EQ(bytes, "Caf\xC3\xA9 \xE4\xB8\xAD");
    std::wstring text;
    MultiBytesStringToWideString("\xC3\xA9t\xC3\xA9", text);
    EXPECT_EQ(text, L"\u00E9t\u00E9");
    // Undecodable bytes end the text at that point.
    MultiBytesStringToWideString("ab\xFF" "cd", text);
    // The part before the bad byte is kept, where utf8string_to_wstring refuses the whole input.
    EXPECT_EQ(text, L"ab");
    MultiBytesToWideChar(nullptr, text, 0);
    EXPECT_EQ(text, L"");
    MultiBytesToWideChar("x\xC3\xA9", text, 1);
    EXPECT_EQ(text, L"x\u00E9");
}

TEST(EncodingTest, WideCharToMultiBytesReportsNeededSize) {
    char buffer[8] = {'?', '?', '?', '?', '?', '?', '?', '?'};
    EXPECT_EQ(WideCharToMultiBytes(nullptr, buffer, 8), -1);
    // dstLen equal to the byte count is one short of the terminating zero.
    EXPECT_EQ(WideCharToMultiBytes(L"\u00E9a", buffer, 3), 4);
    // Two bytes for the accented letter, one for the a and one for the zero make 4, so with 3 the
    // needed size is returned and the buffer keeps its filler.
    EXPECT_EQ(buffer[0], '?');
    EXPECT_EQ(WideCharToMultiBytes(L"\u00E9a", buffer, 4), 0);
    // The literal is split because a hex escape takes in every hex digit after it, and a is one.
    EXPECT_STREQ(buffer, "\xC3\xA9" "a");
    EXPECT_EQ(WideCharToMultiBytes(L"abc", nullptr, 0), 4);
}
