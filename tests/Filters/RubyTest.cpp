#include "PdfLib/Filters/Ruby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using filtertest::CapturedFlow;
using filtertest::Line;

namespace {

// A run of text set as a producer draws it: each character one em wide,
// the box reaching 0.88 em above the baseline and 0.32 below.
struct RubyRun {
    const wchar_t* text;
    float x;
    float baseline;
    float size;
};

CTextWord* HorizontalRun(const RubyRun& r) {
    auto* w = new CTextWord();
    w->m_text = r.text;
    const float n = static_cast<float>(w->m_text.size());
    w->m_layout.pos = CPoint{r.x, r.baseline - 0.88f * r.size};
    w->m_layout.siz = CSize{n * r.size, 1.2f * r.size};
    w->m_vecCharSizes.assign(w->m_text.size(), CSize{r.size, 1.2f * r.size});
    w->m_baseline = r.baseline;
    w->m_font.m_faceName = L"Body";
    w->m_font.m_size = r.size;
    return w;
}

// A piece of a vertical line: x is the line's left edge, top its first
// character's; each character advances one em down, and its box reaches
// 0.47 em past its cell, as the boxes of a CJK font's whole height do.
CTextBox* VerticalPiece(const wchar_t* text, float x, float top, float size) {
    auto* w = new CTextWord();
    w->m_text = text;
    const float n = static_cast<float>(w->m_text.size());
    w->m_layout.pos = CPoint{x, top};
    w->m_layout.siz = CSize{size, (n + 0.47f) * size};
    w->m_vecCharSizes.assign(w->m_text.size(), CSize{size, 1.47f * size});
    w->m_font.m_faceName = L"Body";
    w->m_font.m_size = size;
    auto* box = new CTextBox();
    box->m_bVerticalWriting = true;
    box->m_pText = Line({w});
    box->m_layout = box->m_pText->m_layout;
    return box;
}

// Every word of a line: its text, its reading in brackets, '|' between.
std::wstring WordsWithRuby(const CTextLine& line) {
    std::wstring out;
    for (const CTextBase* node : line.m_lstTextWords) {
        const auto* w = dynamic_cast<const CTextWord*>(node);
        if (!w) continue;
        if (!out.empty()) out += L'|';
        out += w->m_text;
        if (!w->m_ruby.empty()) out += L"[" + w->m_ruby + L"]";
    }
    return out;
}

void CollectRubyLines(const CTextBase* node, std::vector<std::wstring>& out) {
    const auto* line = dynamic_cast<const CTextLine*>(node);
    if (!line) return;
    if (!line->m_lstTextWords.empty()) out.push_back(WordsWithRuby(*line));
    for (const CTextBase* child : line->m_lstChildren) CollectRubyLines(child, out);
}

// The lines of the page's flows, then those of its boxes.
std::vector<std::wstring> RubyPageLines(const CTextPage& page) {
    std::vector<std::wstring> out;
    for (const CTextBase* flow : page.m_lstTexts) CollectRubyLines(flow, out);
    for (const CTextBox* box : page.m_vecTextBoxes) CollectRubyLines(box->m_pText, out);
    return out;
}

struct RubyCase {
    const char* name;
    std::vector<RubyRun> runs;  // each a captured line of its own
    bool keepApart;
    std::vector<std::wstring> expected;
};

const RubyCase kRubyCases[] = {
    {"ReadingAboveTwoIdeographs",
     {{L"漢字の", 100, 200, 12}, {L"かんじ", 103, 188, 6}},
     true,
     {L"漢字[かんじ]|の"}},
    {"ReadingOverOneCharacterInsideAWord",
     {{L"東京の空は", 100, 200, 12}, {L"そら", 136, 188, 6}},
     true,
     {L"東京の|空[そら]|は"}},
    // Spread over their base, the letters of a reading are drawn apart.
    {"LettersOfAReadingSpreadOverTheirBase",
     {{L"模型です", 100, 200, 12}, {L"モ", 101, 188, 6}, {L"デ", 109, 188, 6}, {L"ル", 117, 188, 6}},
     true,
     {L"模型[モデル]|です"}},
    // A reading longer than its ideograph hangs over the kana beside it.
    {"ReadingHangsOverTheKanaBeside",
     {{L"旬に", 100, 200, 12}, {L"しゆん", 101.7f, 188, 6}},
     true,
     {L"旬[しゆん]|に"}},
    {"FoldedWhereTheFormatHasNoRuby",
     {{L"漢字の", 100, 200, 12}, {L"かんじ", 103, 188, 6}},
     false,
     {L"漢字（かんじ）|の"}},
    // Small text above Latin text is a caption or a mark, never a reading.
    {"SmallTextAboveLatinStays",
     {{L"Heading", 100, 200, 12}, {L"note", 103, 188, 6}},
     true,
     {L"Heading", L"note"}},
    {"LargerTextAboveStays",
     {{L"漢字の", 100, 200, 12}, {L"かんじ", 103, 186, 10}},
     true,
     {L"漢字の", L"かんじ"}},
    {"TextFarAboveStays",
     {{L"漢字の", 100, 200, 12}, {L"かんじ", 103, 170, 6}},
     true,
     {L"漢字の", L"かんじ"}},
    // Emphasis dots stand where a reading would, and read as nothing.
    {"EmphasisDotsStay",
     {{L"漢字の", 100, 200, 12}, {L"・・", 103, 188, 6}},
     true,
     {L"漢字の", L"・・"}},
    {"TextBesideTheLineStays",
     {{L"漢字の", 100, 200, 12}, {L"かんじ", 150, 188, 6}},
     true,
     {L"漢字の", L"かんじ"}},
};

class CRubyHorizontalTest : public ::testing::TestWithParam<RubyCase> {};

TEST_P(CRubyHorizontalTest, GivesEachReadingToTheCharactersBelowIt) {
    const RubyCase& c = GetParam();
    CTextPage page;
    for (const RubyRun& r : c.runs) page.m_lstTexts.push_back(CapturedFlow({HorizontalRun(r)}));
    SetRubyOnBase(&page, c.keepApart);
    EXPECT_EQ(RubyPageLines(page), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CRubyHorizontalTest, ::testing::ValuesIn(kRubyCases),
                         [](const ::testing::TestParamInfo<RubyCase>& info) { return info.param.name; });

// The raised small A of the LaTeX logo stands over the next line as a
// reading would, but in a line of text as large as that one.
TEST(CRubyHorizontalTest, KeepsASmallLetterOfALineOfTextInIt) {
    CTextPage page;
    page.m_lstTexts.push_back(CapturedFlow({HorizontalRun({L"和L", 100, 188, 12}), HorizontalRun({L"A", 124, 186, 8}),
                                            HorizontalRun({L"TEX", 130, 188, 12})}));
    page.m_lstTexts.push_back(CapturedFlow({HorizontalRun({L"方案です", 100, 200, 12})}));
    SetRubyOnBase(&page, true);
    const std::vector<std::wstring> expected = {L"和L|A|TEX", L"方案です"};
    EXPECT_EQ(RubyPageLines(page), expected);
}

// A line drawn in three pieces around two readings, the next line to its
// left, and a line of another column further down.
TEST(CRubyVerticalTest, JoinsTheLinesPiecesAndSetsTheirReadingsOnThem) {
    CTextPage page;
    page.m_vecTextBoxes.push_back(VerticalPiece(L"君子", 500, 100, 12));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"くんし", 512.5f, 103, 6));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"は", 500, 124, 12));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"和", 500, 136, 12));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"わ", 512.5f, 139, 6));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"して。", 500, 148, 12));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"次の行です。", 476, 100, 12));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"下の段です。", 500, 400, 12));
    SetRubyOnBase(&page, true);
    std::vector<std::wstring> lines = RubyPageLines(page);
    std::sort(lines.begin(), lines.end());
    const std::vector<std::wstring> expected = {L"下の段です。", L"君子[くんし]|は|和[わ]|して。", L"次の行です。"};
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(page.m_vecTextBoxes.size(), 3u);
    for (const CTextBox* box : page.m_vecTextBoxes) {
        EXPECT_TRUE(box->m_bVerticalWriting);
        EXPECT_FLOAT_EQ(box->m_layout.siz.sx, 12);
    }
}

// Pieces of different sizes in one column, or with more than a quad and its
// glue between them, are different lines.
TEST(CRubyVerticalTest, KeepsPiecesApartThatAreNoOneLine) {
    CTextPage page;
    page.m_vecTextBoxes.push_back(VerticalPiece(L"見出し", 500, 100, 16));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"本文です", 500, 150, 12));
    page.m_vecTextBoxes.push_back(VerticalPiece(L"離れた行", 500, 230, 12));
    SetRubyOnBase(&page, true);
    EXPECT_EQ(page.m_vecTextBoxes.size(), 3u);
}

}  // namespace
