/*
 * Checks that SplitRuns cuts a string of rich-text runs into pieces whose text stays within a
 * limit counted by TextUnits, without losing text or formatting. TextRun and IndentedRun build the
 * input in two layouts. Texts reads the still escaped text back out and WholeRuns tests the
 * markup; ExpectPieces applies both to the pieces of one split. The tests then fix the unit count,
 * the default limit and the places where a cut may fall.
 */
#include "XlsxLib/CellTextLimit.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

using nsXlsxCellText::SplitRuns;
using nsXlsxCellText::TextUnits;

namespace {

// A run as the detected-table writer makes it, and as the text-position
// writer does (indented, over several lines).
std::wstring TextRun(const std::wstring& text, const std::wstring& properties = L"<b/><sz val=\"10\"/>") {
    return L"<r><rPr>" + properties + L"</rPr><t xml:space=\"preserve\">" + text + L"</t></r>";
}
std::wstring IndentedRun(const std::wstring& text) {
    return L"\n\t\t<r>\n\t\t\t<rPr><color rgb=\"FF000000\"/><rFont val=\"A&amp;B\"/>\n\t\t\t</rPr>\n\t\t\t<t "
           L"xml:space=\"preserve\">" +
           text + L"</t>\n\t\t</r>";
}

const wchar_t kTextOpen[] = L"<t xml:space=\"preserve\">";

std::wstring Texts(const std::wstring& runs) {
    std::wstring text;
    // The loop has no step of its own: moving past the opening tag in the body is what lets the
    // next search find the following run.
    for (size_t at = runs.find(kTextOpen); at != std::wstring::npos; at = runs.find(kTextOpen, at)) {
        at += std::wcslen(kTextOpen);
        const size_t close = runs.find(L"</t>", at);
        text += runs.substr(at, close - at);
    }
    return text;
}

// Whether the text is nothing but whole runs, blanks between them.
bool WholeRuns(const std::wstring& runs) {
    size_t at = 0;
    for (;;) {
        at = runs.find_first_not_of(L" \t\r\n", at);
        // An empty or blank string passes too, which is why ExpectPieces also asks for more than
        // zero units.
        if (at == std::wstring::npos) return true;
        if (runs.compare(at, 3, L"<r>") != 0) return false;
        const size_t end = runs.find(L"</r>", at);
        if (end == std::wstring::npos) return false;
        const std::wstring run = runs.substr(at, end + 4 - at);
        const size_t properties = run.find(L"<rPr>"), propertiesEnd = run.find(L"</rPr>");
        const size_t text = run.find(kTextOpen), textEnd = run.find(L"</t>");
        if (properties == std::wstring::npos || propertiesEnd == std::wstring::npos || text == std::wstring::npos ||
            textEnd == std::wstring::npos || !(properties < propertiesEnd && propertiesEnd < text && text < textEnd))
            return false;
        // The search starts just after the opening tag's own bracket, so the next bracket must be
        // the closing tag's: no markup may stand inside the text.
        if (run.find(L'<', text + 1) != textEnd) return false;
        at = end + 4;
    }
}

// Every piece is whole runs, each with the properties it came with, its text
// within the limit; the pieces' texts joined are the item's text.
void ExpectPieces(const std::wstring& runs, size_t limit, size_t count, const std::wstring& properties) {
    const std::vector<std::wstring> pieces = SplitRuns(runs, limit);
    ASSERT_EQ(pieces.size(), count);
    std::wstring joined;
    for (const std::wstring& piece : pieces) {
        EXPECT_TRUE(WholeRuns(piece)) << std::string(piece.begin(), piece.end());
        EXPECT_LE(TextUnits(Texts(piece)), limit);
        EXPECT_GT(TextUnits(Texts(piece)), 0u);
        size_t runsIn = 0;
        for (size_t at = piece.find(L"<r>"); at != std::wstring::npos; at = piece.find(L"<r>", at + 1)) ++runsIn;
        size_t withProperties = 0;
        for (size_t at = piece.find(properties); at != std::wstring::npos; at = piece.find(properties, at + 1))
            ++withProperties;
        // Each run must repeat the properties; a run cut in two that kept them on its first half
        // only would give fewer matches than runs.
        EXPECT_EQ(runsIn, withProperties);
        joined += Texts(piece);
    }
    EXPECT_TRUE(joined == Texts(runs));
}

}  // namespace

TEST(CellTextLimitTest, CountsUnitsAsTheReaderDoes) {
    EXPECT_EQ(TextUnits(L"abc"), 3u);
    // One unit each for a, the ampersand, b, the less-than sign and &#65;, and two for U+1F600, a
    // surrogate pair in UTF-16: 7.
    EXPECT_EQ(TextUnits(L"a&amp;b&lt;&#x1F600;&#65;"), 7u);
    EXPECT_EQ(TextUnits(std::wstring(L"x") + static_cast<wchar_t>(0x1F600)), 3u);
    EXPECT_EQ(TextUnits(L"a & b"), 5u);  // a lone ampersand is itself
}

TEST(CellTextLimitTest, TextThatFitsIsOnePieceAsItIs) {
    const std::wstring runs = TextRun(L"abc") + TextRun(L"de");
    ASSERT_EQ(SplitRuns(runs, 5).size(), 1u);
    EXPECT_EQ(SplitRuns(runs, 5)[0], runs);
    // Exactly at the limit, in the spreadsheet limit too.
    const std::wstring full = TextRun(std::wstring(32767, L'x'));
    // No limit is passed, so these checks fix the default: 32767 units fit, 32768 do not.
    ASSERT_EQ(SplitRuns(full).size(), 1u);
    EXPECT_EQ(SplitRuns(full)[0], full);
    EXPECT_EQ(SplitRuns(TextRun(std::wstring(32768, L'x'))).size(), 2u);
}

TEST(CellTextLimitTest, CutsRunsIntoPiecesOfWholeRuns) {
    const std::wstring bold = L"<b/><sz val=\"10\"/>";
    // For the case above U+FFFF, 1 + 2 + 1 + 2 = 6 units would fill three pieces of 2 if
    // characters were halved; kept whole they need four.
    const struct {
        const char* name;
        std::wstring runs;
        size_t limit;
        size_t pieces;
    } cases[] = {
        {"one long run", TextRun(L"abcdefghij"), 4, 3},
        {"runs that fit whole", TextRun(L"abc") + TextRun(L"def") + TextRun(L"ghi"), 6, 2},
        {"a run across a cut", TextRun(L"abc") + TextRun(L"defgh") + TextRun(L"ij"), 4, 3},
        {"entities stay whole", TextRun(L"a&amp;b&lt;c&gt;d&quot;e"), 2, 5},
        {"a character above U+FFFF is never halved",
         TextRun(std::wstring(L"a") + static_cast<wchar_t>(0x1F600) + L"b" + static_cast<wchar_t>(0x1F601)), 2, 4},
        {"a pair of surrogates is never split",
         TextRun(std::wstring(L"a") + static_cast<wchar_t>(0xD83D) + static_cast<wchar_t>(0xDE00) + L"b"), 2, 3},
        {"the spreadsheet limit", TextRun(std::wstring(40000, L'w')) + TextRun(std::wstring(30000, L'v')), 32767, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPieces(c.runs, c.limit, c.pieces, bold);
    }
}

TEST(CellTextLimitTest, KeepsTheIndentedRunsOfTheTextPositionWriter) {
    const std::wstring runs = IndentedRun(L"one two") + IndentedRun(L"\n\n") + IndentedRun(L"three&amp;four");
    const std::vector<std::wstring> pieces = SplitRuns(runs, 5);
    std::wstring joined;
    for (const std::wstring& piece : pieces) {
        EXPECT_LE(TextUnits(Texts(piece)), 5u);
        // The entity in the font name is outside the text, so it must come through unchanged in
        // each piece.
        EXPECT_NE(piece.find(L"<rFont val=\"A&amp;B\"/>"), std::wstring::npos);
        joined += Texts(piece);
    }
    EXPECT_TRUE(joined == L"one two\n\nthree&amp;four");
    // 7 + 2 + 10 = 19 units need at least four pieces of 5. Cutting each run by itself would give
    // 2 + 1 + 2 = 5, so a piece has to reach across run borders.
    EXPECT_EQ(pieces.size(), 4u);
}

TEST(CellTextLimitTest, CutsBetweenWordsWhereTheTextHasGaps) {
    // Each piece ends after a blank, so no word is cut in two; a word longer
    // than the limit is still cut between its characters.
    const std::vector<std::wstring> pieces = SplitRuns(TextRun(L"alpha beta gamma deltaepsilon"), 12);
    std::vector<std::wstring> texts;
    for (const std::wstring& piece : pieces) texts.push_back(Texts(piece));
    // Twelve units would end inside "gamma", so the first cut falls back to the blank after 11.
    // "gamma " stands alone for the same reason, and "deltaepsilon" is exactly 12 and stays whole.
    const std::vector<std::wstring> expected = {L"alpha beta ", L"gamma ", L"deltaepsilon"};
    EXPECT_TRUE(texts == expected);
    const std::vector<std::wstring> word = SplitRuns(TextRun(L"abcdefghij"), 4);
    ASSERT_EQ(word.size(), 3u);
    EXPECT_TRUE(Texts(word[0]) == L"abcd");
}
