/*
 * Pins the text that CXmlHelper produces for elements, colours, numbers and identifiers, down to
 * single characters, because the writers' output is built from these pieces. Tables of fixed cases
 * cover the known forms and the odd inputs, while two tests compare the number formatting with the
 * standard library's own output. The last test checks AppendWrapped and SplitWrapped against
 * calling the wrapping function directly. Only the identifier test touches shared state, the
 * random sequence, and it seeds that itself.
 */
#include "IWorkLib/IWorkGenerate/XmlHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

using nsIWork::CXmlHelper;

TEST(CXmlHelperTest, BuildsElementsInTheirFixedForms) {
    CXmlHelper x;
    // The strings are built while the table is initialised. The last case shows how literal the
    // insertion is: the empty element for the name a</b is <a</b></a</b>, and its first "</" lies
    // inside the opening tag, so C lands there.
    struct Case {
        std::wstring got, expected;
    } cases[] = {
        {x.GetXmlHeadInfoWStr(), L"<?xml version=\"1.0\" ?>"},
        {x.GetNodeWithAttriWStr(true, L"sf:fill", L"sfa:ID", L"x"), L"<sf:fill sfa:ID=\"x\"/>"},
        {x.GetNodeWithAttriWStr(false, L"sf:fill", L"sfa:ID", L"x"), L"<sf:fill sfa:ID=\"x\"></sf:fill>"},
        {x.GetNodeWithAttriWStr(true, L"e", L"a", L"1", L"b", L"2", L"c", L"3"), L"<e a=\"1\" b=\"2\" c=\"3\"/>"},
        {x.GetNodeWithContentWStr(L"sf:p", L""), L"<sf:p></sf:p>"},
        {x.GetNodeWithContentWStr(L"sf:p", L"abc"), L"<sf:p>abc</sf:p>"},
        {x.GetNodeWithAttriWStr(true, 0, L"e", nullptr, nullptr), L"<e/>"},
        {x.CreateSubNodeWStr(L"sf:br"), L"<sf:br/>"},
        {x.CreateNodeWStr(L"sf:p"), L"<sf:p></sf:p>"},
        {x.GetNodeWithAttriAndContentWStr(L"sf:span", L"sf:style", L"s", L"a<b/>"),
         L"<sf:span sf:style=\"s\">a<b/></sf:span>"},
        // Content goes in front of the first "</", wherever it stands.
        {x.GetNodeWithAttriAndContentWStr(L"e", L"a", L"x</y", L"C"), L"<e a=\"xC</y\"></e>"},
        {x.GetNodeWithContentWStr(L"a</b", L"C"), L"<aC</b></a</b>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(CXmlHelperTest, CombineInsertsBeforeTheFirstMarkerOnly) {
    CXmlHelper x;
    std::wstring twice = L"a</b></c>";
    x.CombineWStr(twice, L"X", L"</");
    EXPECT_EQ(twice, L"aX</b></c>");
    std::wstring start = L"abc";
    x.CombineWStr(start, L"X", L"");
    EXPECT_EQ(start, L"Xabc");
    std::wstring none = L"abc";
    x.CombineWStr(none, L"X", L"</");
    EXPECT_EQ(none, L"abc");
}

TEST(CXmlHelperTest, WritesColourComponentsInHex) {
    // The fraction is cut off, not rounded: 15.9 becomes 15 and so 0F. Two digits are a minimum
    // and nothing is clamped, so 256 takes three digits and -1 comes out as a 32-bit pattern of
    // eight.
    struct Case {
        float value;
        const wchar_t* expected;
    } cases[] = {{0, L"00"}, {255, L"FF"}, {16, L"10"}, {15.9f, L"0F"}, {0.5f, L"00"}, {10, L"0A"},
                 {256, L"100"}, {-1, L"FFFFFFFF"}};
    for (const Case& c : cases) EXPECT_EQ(CXmlHelper::GetHexColorWstring(c.value), c.expected) << c.value;
}

TEST(CXmlHelperTest, WritesNumbersAsPercentG) {
    // Six significant digits are kept, so 595.2756 is written as 595.276, and 1234567 no longer
    // fits and goes to exponent form. Negative zero keeps its sign.
    struct Case {
        float value;
        const wchar_t* expected;
    } cases[] = {
        {12.5f, L"12.5"},      {72, L"72"},         {0.1f, L"0.1"},        {595.2756f, L"595.276"},
        {123456.7f, L"123457"}, {1234567, L"1.23457e+06"}, {0.00001f, L"1e-05"}, {3, L"3"},
        {1.0f / 3, L"0.333333"}, {-0.0f, L"-0"},
        // Not finite: no reader takes "nan" or "inf" for a number.
        {std::numeric_limits<float>::quiet_NaN(), L"0"},
        {std::numeric_limits<float>::infinity(), L"0"},
        {-std::numeric_limits<float>::infinity(), L"0"},
    };
    for (const Case& c : cases) EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(c.value), c.expected) << c.value;
    EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(-7), L"-7");
}

// The operations no writer calls yet: marker search, whole colours and
// numbers written into a stream the caller keeps.
TEST(CXmlHelperTest, SearchesMarkersJoinsColoursAndWritesIntoTheCallersStream) {
    CXmlHelper x;
    struct Find {
        std::wstring text, marker;
        bool found;
        size_t position;
    } finds[] = {
        {L"<a></a></b>", L"</", true, 3},
        {L"<a/>", L"</", false, std::wstring::npos},
        {L"", L"</", false, std::wstring::npos},
        {L"abc", L"", true, 0},
    };
    for (const Find& f : finds) {
        // Starts at a value that no case expects, so a search that fails without setting the
        // position to npos is noticed.
        size_t position = 7;
        EXPECT_EQ(x.CanCombineWStr(f.text, f.marker, position), f.found) << f.text;
        EXPECT_EQ(position, f.position) << f.text;
    }
    // Components are joined without a separator, so one above 255 lengthens the whole text: 256,
    // 16 and 255 give 100, 10 and FF, seven digits in all.
    struct Colour {
        float r, g, b;
        const wchar_t* expected;
    } colours[] = {{255, 128, 0, L"FF8000"}, {0, 0, 0, L"000000"}, {9, 15.9f, 0.99f, L"090F00"}, {256, 16, 255, L"10010FF"}};
    for (const Colour& c : colours) EXPECT_EQ(CXmlHelper::ConvertRGBColorToWstring(c.r, c.g, c.b), c.expected);
    // Each value goes behind what the stream holds, in the stream's own settings.
    std::wstringstream stream;
    // The return value is the stream's whole content, not just the new number, which is why the
    // next call gives 66.6667-5.
    EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(66.666664f, stream), L"66.6667");
    EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(-5, stream), L"66.6667-5");
    std::wstringstream fixed;
    fixed << L"w=";
    fixed.setf(std::ios::fixed);
    fixed.precision(2);
    EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(0.5f, fixed), L"w=0.50");
    // An integer ignores the fixed precision of 2, so a single 0 goes behind w=0.50.
    EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(0, fixed), L"w=0.500");
}

// The documents' numbers were written by a classic-locale stream; the
// faster formatting must give the same text for every value.
TEST(CXmlHelperTest, NumbersMatchTheClassicStream) {
    // A fixed start value makes every run test the same numbers; the unsigned arithmetic wraps at
    // 32 bits by definition.
    uint32_t state = 7;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1103515245u + 12345u;
        float value;
        if (i % 2) {
            const uint32_t bits = state;
            std::memcpy(&value, &bits, sizeof value);  // any float, any exponent
        } else {
            // The shift leaves 24 bits, so the cast stays non-negative and the float holds the
            // value exactly: 0 up to just under 65536 in steps of 1/256.
            value = static_cast<float>(static_cast<int32_t>(state >> 8)) / 256.0f;  // page-sized values
        }
        // Random bits can form a NaN or an infinity, which the helper writes as 0 and the stream
        // does not, so they cannot be compared.
        if (!std::isfinite(value)) continue;
        std::wostringstream stream;
        // Keeps the decimal point and the lack of digit grouping independent of the global locale.
        stream.imbue(std::locale::classic());
        stream << static_cast<double>(value);
        ASSERT_EQ(CXmlHelper::ConvertValueToWStrByWStream(value), stream.str()) << value;
    }
}

// Integers were written by std::to_wstring; the faster formatting must give
// the same text, the extremes and signs included.
TEST(CXmlHelperTest, IntegersMatchToWstring) {
    // The smallest int has no positive counterpart, so formatting that simply negates the value
    // would overflow on it.
    for (int value : {0, 1, -1, 9, 10, -10, 99, 100, 12345, -65536, std::numeric_limits<int>::max(),
                      std::numeric_limits<int>::min()})
        EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(value), std::to_wstring(value)) << value;
}

TEST(CXmlHelperTest, IdentifiersAre32HexDigitsAndGoOnFromOneSeed) {
    CXmlHelper::SeedRandomForTest(42);
    const std::wstring a = CXmlHelper::GetRandNumWString();
    const std::wstring b = CXmlHelper::GetRandNumWString();
    ASSERT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
    EXPECT_NE(a, b);
    // The same seed gives the same sequence again.
    CXmlHelper::SeedRandomForTest(42);
    // b was drawn in between, so this matches a only if seeding starts the sequence over.
    EXPECT_EQ(CXmlHelper::GetRandNumWString(), a);
}

TEST(CXmlHelperTest, AppendWrappedGivesWhatTheWholeWrapGives) {
    CXmlHelper x;
    const auto paragraph = [&](const std::wstring& body) { return x.GetNodeWithAttriAndContentWStr(L"sf:p", L"sf:style", L"s", body); };
    // Two frames: the content goes in front of the first "</" of each.
    const auto box = [&](const std::wstring& body) {
        // Builds the empty outer element first and then inserts the filled inner one, so the body
        // ends up between <sf:text sfa:ID="t"><sf:text-body> and </sf:text-body></sf:text>.
        std::wstring text = x.GetNodeWithAttriWStr(false, L"sf:text", L"sfa:ID", L"t");
        x.CombineWStr(text, x.GetNodeWithContentWStr(L"sf:text-body", body), L"</");
        return text;
    };
    // The second body holds a closing tag of its own, and the letter a also occurs in the box
    // frame, in sfa:ID. Neither may shift the place where the frame is split.
    for (const std::wstring body : {L"w0 <sf:br/> w1", L"</sf:p>", L"a"}) {
        // Text already in the output has to survive, since the wrapped body is appended behind it.
        std::wstring out = L"head";
        nsIWork::AppendWrapped(out, body, paragraph);
        EXPECT_EQ(out, L"head" + paragraph(body));
        out.clear();
        nsIWork::AppendWrapped(out, body, box);
        EXPECT_EQ(out, box(body));
        std::wstring head, tail;
        ASSERT_TRUE(nsIWork::SplitWrapped(box, head, tail));
        EXPECT_EQ(head + body + tail, box(body));
    }
    // An empty body, or a frame that writes its content twice, is wrapped whole.
    std::wstring out;
    nsIWork::AppendWrapped(out, L"", paragraph);
    EXPECT_EQ(out, paragraph(L""));
    const auto twice = [](const std::wstring& body) { return body + L"|" + body; };
    out.clear();
    nsIWork::AppendWrapped(out, L"ab", twice);
    EXPECT_EQ(out, L"ab|ab");
    // Both start filled, so the check below proves that a failed split empties them.
    std::wstring head = L"x", tail = L"y";
    EXPECT_FALSE(nsIWork::SplitWrapped(twice, head, tail));
    EXPECT_TRUE(head.empty() && tail.empty());
}
