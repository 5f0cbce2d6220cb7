#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/PageBuilders.h"
#include "PdfLib/Filters/LineFit.h"

using namespace nsPDFData;
using namespace nsLineFit;
using namespace filtertest;

namespace {

// Where the next word ends against the right edge: strictly before it (with
// slack added) fits, reaching it does not.
TEST(CLineFitTest, FitsOnlyWhatEndsBeforeTheEdge) {
    struct {
        float lineEnd, blank, lead, right, slack;
        bool fits;
    } cases[] = {
        {100, 2.5f, 20, 130, 0, true},
        {100, 2.5f, 20, 122.5f, 0, false},
        {100, 2.5f, 20, 122.6f, 0, true},
        // A CJK line is full unless its next unit fits by more than the
        // producer's rounding.
        {100, 0, 10, 110.5f, kPositionRounding, false},
        {100, 0, 10, 110.6f, kPositionRounding, true},
        // A ragged line reaches the edge only when the word overshoots it by
        // more than the rounding.
        {100, 2.5f, 20, 122.1f, -kPositionRounding, true},
        {100, 2.5f, 20, 121.9f, -kPositionRounding, false},
        {100, 2.5f, 20, 122.0f, -kPositionRounding, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextWordFits(c.lineEnd, c.blank, c.lead, c.right, c.slack), c.fits)
            << c.lineEnd << " " << c.blank << " " << c.lead << " " << c.right << " " << c.slack;
}

// Each rule takes the next word's width and the blank before it from its own
// source: the measured width within the word's box, the first unit's share
// of the box or of the measured width, or the unit's own advances; a blank
// measured, none after CJK text, or none.
TEST(CLineFitTest, TakesWidthAndBlankFromTheRulesSources) {
    struct {
        const wchar_t* end;  // the line's last word, ending at 100
        const wchar_t* lead;
        float leadBox;
        FitRule rule;
        float wordEnd;  // where lead would end on the line
    } cases[] = {
        // "Sal" measures 15 at 10 pt; its box on the page is narrower.
        {L"dormi", L"Sal", 12, {LeadWidth::MeasuredWithinBox, BlankBefore::Measured, 0}, 114.5f},
        {L"dormi", L"Sal", 20, {LeadWidth::MeasuredWithinBox, BlankBefore::Measured, 0}, 117.5f},
        {L"dormi", L"Sal", 20, {LeadWidth::UnitOfBox, BlankBefore::Measured, 0}, 122.5f},
        {L"dormi", L"Sal", 20, {LeadWidth::UnitOfMeasured, BlankBefore::NoneAfterCjk, 0}, 117.5f},
        {L"dormi", L"Sal", 20, {LeadWidth::UnitOfBox, BlankBefore::None, 0}, 120},
        // CJK text: a quarter of the box, the first of four characters; no
        // blank after CJK text unless the rule measures one.
        {L"\u5B83\u6570", L"\u5B83\u6570\u65E0\u65B0", 40, {LeadWidth::UnitOfBox, BlankBefore::NoneAfterCjk, 0}, 110},
        {L"\u5B83\u6570", L"\u5B83\u6570\u65E0\u65B0", 40, {LeadWidth::UnitOfBox, BlankBefore::Measured, 0}, 112.5f},
        {L"\u5B83\u6570", L"\u5B83\u6570\u65E0\u65B0", 40, {LeadWidth::UnitOfMeasured, BlankBefore::None, 0}, 105},
        // A full stop may not start a line: it goes with the character
        // before it, from their own advances (8 and 9 points).
        {L"\u5B83\u6570", L"\u5B83\u3002\u65E0\u65B0", 40, {LeadWidth::UnitOfAdvances, BlankBefore::None, 0}, 117},
    };
    for (const auto& c : cases) {
        CTextWord* end = Word(c.end, 80, 0, 20, 12);
        CTextWord* lead = Word(c.lead, 10, 14, c.leadBox, 12);
        lead->m_vecCharSizes.assign(lead->m_text.size(), CSize{10, 10});
        if (c.rule.lead == LeadWidth::UnitOfAdvances) {
            lead->m_vecCharSizes[0].sx = 8;
            lead->m_vecCharSizes[1].sx = 9;
        }
        const float wordEnd =
            NextWordEnd(100, BlankAfter(*end, c.rule.blank, FakeMeasure), LeadWidthOf(*lead, c.rule.lead, FakeMeasure));
        EXPECT_FLOAT_EQ(wordEnd, c.wordEnd) << static_cast<int>(c.rule.lead) << " " << static_cast<int>(c.rule.blank);
        EXPECT_TRUE(NextWordFits(100, *end, *lead, c.wordEnd + 0.01f, c.rule, FakeMeasure));
        EXPECT_FALSE(NextWordFits(100, *end, *lead, c.wordEnd, c.rule, FakeMeasure));
        delete end;
        delete lead;
    }
}

TEST(CLineFitTest, TellsOneEdgeFromTwo) {
    struct {
        float a, b, tolerance;
        bool same;
    } cases[] = {
        {100, 101, kSameEdge, true},   {101, 100, kSameEdge, true}, {100, 101.01f, kSameEdge, false},
        {100, 102, 2, true},           {100, 100, 0, true},         {100, 103, 2, false},
    };
    for (const auto& c : cases) EXPECT_EQ(AtSameEdge(c.a, c.b, c.tolerance), c.same) << c.a << " " << c.b;
    // A line stands at an edge within its first letter's side bearings, a
    // fifth of its size.
    struct {
        float left, size;
        bool same;
    } lines[] = {{101.9f, 10, true}, {98.1f, 10, true}, {102.1f, 10, false}, {103.5f, 20, true}, {104.1f, 20, false}};
    for (const auto& c : lines) {
        CTextLine* line = Line({Word(L"Dormi", c.left, 0, 25, 12, c.size), Word(L"sal", c.left + 30, 0, 15, 12, c.size)});
        EXPECT_EQ(AtSameEdge(*line, 100), c.same) << c.left << " " << c.size;
        delete line;
    }
}

TEST(CLineFitTest, TellsOneFaceAndSizeFromAnother) {
    struct {
        const wchar_t* faceA;
        float sizeA;
        const wchar_t* faceB;
        float sizeB;
        bool sameFace, sameFaceAndSize;
    } cases[] = {
        {L"Body", 10, L"Body", 10, true, true},      {L"Body", 10, L"Body", 10.05f, true, true},
        {L"Body", 10, L"Body", 10.2f, true, false},  {L"Body", 10, L"Body-Bold", 10, false, false},
        {L"Body", 10, nullptr, 0, false, false},     {nullptr, 0, nullptr, 0, true, false},
    };
    for (const auto& c : cases) {
        CTextWord* a = c.faceA ? Word(L"a", 0, 0, 5, 12, c.sizeA) : nullptr;
        CTextWord* b = c.faceB ? Word(L"b", 0, 0, 5, 12, c.sizeB) : nullptr;
        if (a) a->m_font.m_faceName = c.faceA;
        if (b) b->m_font.m_faceName = c.faceB;
        EXPECT_EQ(SameFace(a, b), c.sameFace) << (c.faceB ? "" : "none");
        EXPECT_EQ(SameFaceAndSize(a, b), c.sameFaceAndSize) << c.sizeB;
        delete a;
        delete b;
    }
}

TEST(CLineFitTest, KnowsTheSignsThatOpenAParagraph) {
    for (wchar_t c : {L'&', L'-', L'.', L'<', L'>', static_cast<wchar_t>(0x2022)}) EXPECT_TRUE(IsParagraphSign(c)) << c;
    for (wchar_t c : {L'a', L'A', L'1', L'(', L',', static_cast<wchar_t>(0x2013)}) EXPECT_FALSE(IsParagraphSign(c)) << c;
}

}  // namespace
