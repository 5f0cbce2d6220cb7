#include "Common/FixedPitch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace nsPDFData;

namespace {

// Courier at 10 points: 6 points a character.
constexpr float kAdvance = 6;
constexpr float kLeft = 72;
constexpr float kHeight = 10;
constexpr float kPitch = 12;

// A line at row of the text, its words at the columns (characters from the
// left edge) given with them; face the matched name of their font.
std::unique_ptr<CTextLine> Line(int row, const std::vector<std::pair<int, std::wstring>>& words,
                                const wchar_t* face = L"CourierNewPSMT") {
    auto line = std::make_unique<CTextLine>(CTextBase::emLine);
    for (const auto& placed : words) {
        auto* word = new CTextWord();
        word->m_text = placed.second;
        word->m_font.m_psName = face;
        word->m_layout.pos.x = kLeft + kAdvance * static_cast<float>(placed.first);
        word->m_layout.pos.y = 100 + kPitch * static_cast<float>(row);
        word->m_layout.siz.sx = kAdvance * static_cast<float>(placed.second.size());
        word->m_layout.siz.sy = kHeight;
        line->m_lstTextWords.push_back(word);
    }
    const auto* first = static_cast<const CTextWord*>(line->m_lstTextWords.front());
    const auto* last = static_cast<const CTextWord*>(line->m_lstTextWords.back());
    line->m_layout.pos = first->m_layout.pos;
    line->m_layout.siz.sx = last->m_layout.pos.x + last->m_layout.siz.sx - first->m_layout.pos.x;
    line->m_layout.siz.sy = kHeight;
    return line;
}

std::vector<bool> Listing(const std::vector<std::unique_ptr<CTextLine>>& lines) {
    std::vector<const CTextLine*> view;
    for (const auto& line : lines) view.push_back(line.get());
    return nsFixedPitch::ListingLines(view);
}

}  // namespace

// Each line ends where the next line's first word would have run past the
// widest line: a ragged paragraph, not a listing.
TEST(FixedPitchTest, RaggedParagraphIsNoListing) {
    std::vector<std::unique_ptr<CTextLine>> lines;
    lines.push_back(Line(0, {{0, L"aaaa"}, {5, L"bbbbbbbbbbbbbbb"}}));       // 20 characters
    lines.push_back(Line(1, {{0, L"cccccccccccccccc"}}));                    // 16, then 5 + 1 + 16 > 20
    lines.push_back(Line(2, {{0, L"ddddd"}, {6, L"ee"}}));                   // short: the last line
    EXPECT_EQ(Listing(lines), std::vector<bool>({false, false, false}));
}

// "{" would have fitted after the first line: its break is the text's own.
TEST(FixedPitchTest, LineEndingShortOfTheNextWordMakesAListing) {
    std::vector<std::unique_ptr<CTextLine>> lines;
    lines.push_back(Line(0, {{0, L"for"}, {4, L"(i)"}}));
    lines.push_back(Line(1, {{4, L"total"}, {10, L"+="}, {13, L"i;"}}));
    lines.push_back(Line(2, {{0, L"}"}}));
    EXPECT_EQ(Listing(lines), std::vector<bool>({true, true, true}));
}

// Three blanks between two words are text, not a word gap.
TEST(FixedPitchTest, RunOfBlanksMakesAListing) {
    std::vector<std::unique_ptr<CTextLine>> lines;
    lines.push_back(Line(0, {{0, L"x"}, {2, L"=y"}, {7, L"#ok"}}));
    EXPECT_EQ(Listing(lines), std::vector<bool>({true}));
    EXPECT_EQ(nsFixedPitch::Blanks(18, kAdvance), 3);
    EXPECT_EQ(nsFixedPitch::Blanks(4, kAdvance), 1);
    EXPECT_EQ(nsFixedPitch::Blanks(4, 0), 1);
}

// A line in a proportional face ends the run; so does room of a line
// between two lines: each run is judged alone.
TEST(FixedPitchTest, RunsEndAtOtherFacesAndAtRoom) {
    std::vector<std::unique_ptr<CTextLine>> lines;
    lines.push_back(Line(0, {{0, L"aaaaaaaaaa"}}));
    lines.push_back(Line(1, {{0, L"bbbbbbbbbbbbbbbbbbbb"}}));
    lines.push_back(Line(2, {{0, L"prose"}}, L"ArialMT"));
    lines.push_back(Line(4, {{0, L"x"}}));
    lines.push_back(Line(5, {{0, L"yyy"}}));
    lines.push_back(Line(6, {{0, L"zzzzzzzz"}}));
    lines.push_back(Line(8, {{0, L"w"}}));
    EXPECT_EQ(Listing(lines), std::vector<bool>({false, false, false, true, true, true, false}));
}
