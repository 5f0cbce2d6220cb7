#include "PdfLib/Filters/LeaderTab.h"

#include <gtest/gtest.h>

#include <memory>

#include "PdfLib/Filters/LineCompress.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// "Title", then the given words at 5 points a word, then the page number
// "12" ending at 300; sizes as FakeMeasure gives them.
CTextLine* Entry(std::initializer_list<const wchar_t*> between) {
    std::vector<CTextWord*> words{MeasuredWord(L"Title", 72, 100)};
    float x = 110;
    for (const wchar_t* text : between) {
        words.push_back(MeasuredWord(text, x, 100));
        x += 5;
    }
    words.push_back(MeasuredWord(L"12", 290, 100));
    auto* line = new CTextLine(CTextBase::emLine);
    for (CTextWord* w : words) line->m_lstTextWords.push_back(w);
    return line;
}

}  // namespace

TEST(CLeaderTabTest, TellsPageNumbersAndDots) {
    struct {
        const wchar_t* text;
        bool number;
        bool dots;
    } cases[] = {{L"12", true, false},       {L"12345", true, false}, {L"123456", false, false},
                 {L"xiv", true, false},      {L"XIV", true, false},   {L"xIV", false, false},
                 {L"12a", false, false},     {L".", false, true},     {L"...", false, true},
                 {L"\x2026", false, true},   {L"\x00B7", false, true}, {L".a", false, false},
                 {L"", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(nsLeaderTab::IsPageNumber(c.text), c.number) << static_cast<int>(c.text[0]);
        EXPECT_EQ(nsLeaderTab::IsLeaderDots(c.text), c.dots) << static_cast<int>(c.text[0]);
    }
}

// One list of leader characters; the line gaps and the column run-ons read
// fewer of them, as the header says.
TEST(CLeaderTabTest, ReadsLeaderCharactersByItsReader) {
    using nsLeaderTab::LeaderReader;
    const struct {
        wchar_t c;
        int dots;
        bool tab, gaps, runOn;
    } cases[] = {
        {L'.', 1, true, true, true},      {0x00B7, 1, true, true, false}, {0x2024, 1, true, false, false},
        {0x22C5, 1, true, false, false},  {0x2025, 2, true, false, false}, {0x2026, 3, true, true, true},
        {L',', 0, false, false, false},   {L'-', 0, false, false, false},  {L'_', 0, false, false, false},
        {0x2027, 0, false, false, false}, {L'a', 0, false, false, false},
    };
    for (const auto& c : cases) {
        const int code = static_cast<int>(c.c);
        EXPECT_EQ(nsLeaderTab::DotsOf(c.c), c.dots) << code;
        EXPECT_EQ(nsLeaderTab::IsLeaderChar(c.c, LeaderReader::Tab), c.tab) << code;
        EXPECT_EQ(nsLeaderTab::IsLeaderChar(c.c, LeaderReader::LineGaps), c.gaps) << code;
        EXPECT_EQ(nsLeaderTab::IsLeaderChar(c.c, LeaderReader::RunOn), c.runOn) << code;
        const std::wstring word(3, c.c);
        EXPECT_EQ(nsLeaderTab::IsLeaderWord(word, LeaderReader::LineGaps), c.gaps) << code;
        EXPECT_EQ(nsLeaderTab::IsLeaderWord(L"." + word, LeaderReader::Tab), c.tab) << code;
    }
    EXPECT_FALSE(nsLeaderTab::IsLeaderWord(L"", LeaderReader::Tab));
}

TEST(CLeaderTabTest, DotLeaderBecomesARightStopAtTheNumbersEnd) {
    // Dots one word each (as TeX sets them) or one word of dots (as other
    // producers do): either way one stop with a dot leader.
    for (auto dots : {std::initializer_list<const wchar_t*>{L".", L".", L".", L"."},
                      std::initializer_list<const wchar_t*>{L"........"}}) {
        std::unique_ptr<CTextLine> line(Entry(dots));
        bool tab = false;
        CompressedFontList fonts;
        preCalculateLineCompress(*line, tab, 50, fonts, FakeMeasure);
        EXPECT_TRUE(tab);
        const CTextWord* title = WordAt(line.get(), 0);
        EXPECT_EQ(title->m_spaceCount, -1);
        EXPECT_EQ(title->m_tabKind, tkRightDots);
        EXPECT_FLOAT_EQ(title->m_tabPos, 300 - 50);
        for (size_t i = 1; i + 1 < line->m_lstTextWords.size(); ++i)
            EXPECT_TRUE(WordAt(line.get(), static_cast<int>(i))->m_bLeaderDots);
        EXPECT_FALSE(WordAt(line.get(), static_cast<int>(line->m_lstTextWords.size()) - 1)->m_bLeaderDots);
        // Measured again, the line keeps the same marking.
        preCalculateLineCompress(*line, tab, 50, fonts, FakeMeasure);
        EXPECT_EQ(title->m_tabKind, tkRightDots);
        EXPECT_FLOAT_EQ(title->m_tabPos, 300 - 50);
    }
}

TEST(CLeaderTabTest, LineOfATextBoxKeepsItsLeaderAsAStop) {
    // A contents entry whose title holds the LaTeX logo (a small raised A, a
    // lowered E) reaches into the next line and is set in a box of its own:
    // its leader still becomes the dotted stop, not dots written as text.
    // Turned by 90 degrees the line has no leader to read.
    struct {
        int direction;
        bool leader;
    } cases[] = {{0, true}, {90, false}};
    for (const auto& c : cases) {
        auto* line = new CTextLine(CTextBase::emLine);
        std::unique_ptr<CTextLine> owner(line);
        for (CTextWord* w : {MeasuredWord(L"Commands", 72, 100), MeasuredWord(L"L", 120, 100),
                             MeasuredWord(L"A", 125, 97, 7), MeasuredWord(L"T", 130, 100),
                             MeasuredWord(L"E", 135, 102.5), MeasuredWord(L"X", 140, 100)})
            line->m_lstTextWords.push_back(w);
        for (float x = 160; x < 280; x += 8.5f) line->m_lstTextWords.push_back(MeasuredWord(L".", x, 100));
        line->m_lstTextWords.push_back(MeasuredWord(L"12", 290, 100));
        line->m_layout.pos.x = 72;
        calcTextboxCompress(*line, c.direction, FakeMeasure);
        const int count = static_cast<int>(line->m_lstTextWords.size());
        const CTextWord* before = WordAt(line, 5);
        ASSERT_EQ(before->m_text, L"X");
        EXPECT_EQ(before->m_tabKind, c.leader ? tkRightDots : tkLeft) << c.direction;
        if (c.leader) {
            EXPECT_EQ(before->m_spaceCount, -1);
            EXPECT_FLOAT_EQ(before->m_tabPos, 300 - 72);
        }
        for (int i = 6; i + 1 < count; ++i) EXPECT_EQ(WordAt(line, i)->m_bLeaderDots, c.leader) << c.direction;
        for (int i : {0, 1, 2, 3, 4, count - 1}) EXPECT_FALSE(WordAt(line, i)->m_bLeaderDots) << i;
    }
}

TEST(CLeaderTabTest, WideGapBeforeANumberBecomesARightStopWithoutDots) {
    std::unique_ptr<CTextLine> line(Entry({}));
    bool tab = false;
    CompressedFontList fonts;
    preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
    const CTextWord* title = WordAt(line.get(), 0);
    EXPECT_EQ(title->m_spaceCount, -1);
    EXPECT_EQ(title->m_tabKind, tkRight);
    EXPECT_FLOAT_EQ(title->m_tabPos, 300);
}

TEST(CLeaderTabTest, NoLeaderWithoutATitleANumberOrEnoughDots) {
    struct {
        std::initializer_list<const wchar_t*> words;
        int tabKind;  // of the word before the last
    } cases[] = {
        // An ellipsis in the text is no leader; the wide gap after it is
        // still a right stop.
        {{L"Title", L"..", L"12"}, tkRight},
        // No page number at the end: the tab stays left-aligned.
        {{L"Title", L"....", L"end"}, tkLeft},
        // Nothing before the dots: they stay text.
        {{L"....", L"12"}, tkRight},
    };
    for (const auto& c : cases) {
        auto* line = new CTextLine(CTextBase::emLine);
        std::unique_ptr<CTextLine> owner(line);
        float x = 72;
        for (const wchar_t* text : c.words) {
            line->m_lstTextWords.push_back(MeasuredWord(text, x, 100));
            x += 80;
        }
        bool tab = false;
        CompressedFontList fonts;
        preCalculateLineCompress(*line, tab, 0, fonts, FakeMeasure);
        const int count = static_cast<int>(c.words.size());
        EXPECT_EQ(WordAt(line, count - 2)->m_spaceCount, -1) << count;
        EXPECT_EQ(WordAt(line, count - 2)->m_tabKind, c.tabKind) << count;
        for (int i = 0; i < count; ++i) EXPECT_FALSE(WordAt(line, i)->m_bLeaderDots);
    }
}
