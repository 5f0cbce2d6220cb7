/*
 * Builds small pages by hand, runs MoveCoveredTextBehind on them and checks which words left the
 * text flows (m_lstTexts) for the text boxes (m_vecTextBoxes). Words and fills both carry a paint
 * order, and a word goes behind when fills painted after it hide enough of it. Order, outline and
 * opaque box must be set before the call, which changes the page in place. HiddenShare, which
 * gives the part of a box that a list of covers hides, is checked on its own first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PdfLib/Filters/CoveredText.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// A filled rectangle painted at order, hiding what lies below it when
// hides is set; number is its path's number (subpaths share it).
CGraphicsLine* Fill(float x, float y, float w, float h, int order, bool hides = true, int number = -1) {
    auto* shape = new CGraphicsLine();
    const CPoint corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    // Side k runs from corner k to the next, and the modulo brings the fourth back to the first
    // corner, so the outline is closed. The diagonal band case below relies on this order of the
    // sides.
    for (int k = 0; k < 4; ++k) {
        auto* side = new CLineObject();
        side->m_ptStart = corners[k];
        side->m_ptEnd = corners[(k + 1) % 4];
        shape->m_vecLines.push_back(side);
    }
    shape->m_layout = Rect(x, y, w, h);
    // Without a number the paint order stands in, so fills of different orders count as different
    // paths.
    shape->m_seqNum = number < 0 ? order : number;
    shape->m_paintOrder = order;
    // A fill that lets text show keeps the opaque box it was constructed with; its outline and
    // layout are the same as a hiding fill's.
    if (hides) shape->m_opaqueBox = shape->m_layout;
    return shape;
}

// Hands back the same word, so that the call can stand inside CapturedFlow's list.
CTextWord* Painted(CTextWord* word, int order) {
    word->m_paintOrder = order;
    return word;
}

// The texts of the boxes in page order. The check for the covered mark is an EXPECT because a
// fatal ASSERT cannot be used in a function that returns a value.
std::vector<std::wstring> BoxTexts(const CTextPage& page) {
    std::vector<std::wstring> out;
    for (const CTextBox* box : page.m_vecTextBoxes) {
        EXPECT_TRUE(box->m_bCovered);
        out.push_back(LineText(static_cast<const CTextLine*>(box->m_pText)));
    }
    return out;
}

// Goes down flow, block and line and gives one string per line. The casts are unchecked, so the
// page must hold plain text flows without tables.
std::vector<std::wstring> FlowTexts(const CTextPage& page) {
    std::vector<std::wstring> out;
    for (const CTextBase* flow : page.m_lstTexts)
        for (const CTextBase* block : static_cast<const CTextLine*>(flow)->m_lstChildren)
            for (const CTextBase* line : static_cast<const CTextLine*>(block)->m_lstChildren)
                out.push_back(LineText(static_cast<const CTextLine*>(line)));
    return out;
}

}  // namespace

TEST(CCoveredTextTest, HiddenShareCountsOverlapsOnce) {
    struct Case {
        const char* what;
        std::vector<CLayout> covers;
        float share;
    };
    const CLayout word = Rect(0, 0, 100, 20);
    // Overlaps make the difference here: the top band and the left band are 1000 each of the
    // word's 2000, but share 50 x 10 = 500, so the union is 1500 and the share 0.75, where a plain
    // sum would give 1.
    const Case cases[] = {
        {"nothing over it", {}, 0},
        {"beside it", {Rect(100, 0, 50, 20)}, 0},
        {"whole", {Rect(-10, -10, 200, 50)}, 1},
        {"left half", {Rect(0, 0, 50, 20)}, 0.5f},
        {"two halves overlapping", {Rect(0, 0, 60, 20), Rect(40, 0, 60, 20)}, 1},
        {"the same half twice", {Rect(0, 0, 50, 20), Rect(0, 0, 50, 20)}, 0.5f},
        {"top band and left band", {Rect(0, 0, 100, 10), Rect(0, 0, 50, 20)}, 0.75f},
    };
    for (const Case& c : cases) EXPECT_NEAR(nsCoveredDetail::HiddenShare(word, c.covers), c.share, 1e-4) << c.what;
    // A word without width has no area to divide by; its share must come out as 0 even with a
    // cover all round it.
    EXPECT_EQ(nsCoveredDetail::HiddenShare(Rect(0, 0, 0, 20), {Rect(-1, -1, 5, 30)}), 0);
}

TEST(CCoveredTextTest, TitleUnderBoxesPaintedLaterGoesBehind) {
    CTextPage page;
    page.m_lstTexts.push_back(CapturedFlow({Painted(Word(L"Hidden", 50, 180, 400, 120), 1),
                                            Painted(Word(L"Title", 490, 180, 250, 120), 1)}));
    page.m_lstTexts.push_back(CapturedFlow({Painted(Word(L"Body", 46, 140, 40, 12), 3)}));
    page.m_vecGraphics.push_back(Fill(0, 0, 792, 612, 0));  // the background, painted first
    // The boxes leave gaps at 276..300 and 540..564, so neither title word is wholly hidden:
    // Hidden (50..450) loses 226 + 150 of 400, or 0.94, and Title (490..740) loses 50 + 176 of
    // 250, or about 0.9. Body has order 3, so it lies above this box, and the two later ones do
    // not reach it.
    page.m_vecGraphics.push_back(Fill(36, 100, 240, 440, 2));
    page.m_vecGraphics.push_back(Fill(300, 100, 240, 440, 4));
    page.m_vecGraphics.push_back(Fill(564, 100, 192, 440, 5));

    MoveCoveredTextBehind(&page);

    EXPECT_EQ(BoxTexts(page), std::vector<std::wstring>({L"Hidden Title"}));
    EXPECT_EQ(FlowTexts(page), std::vector<std::wstring>({L"Body"}));
    ASSERT_EQ(page.m_vecTextBoxes.size(), 1u);
    // The box spans both words, from Hidden's left edge at 50 to Title's right edge at 490 + 250 =
    // 740, hence the width of 690.
    EXPECT_FLOAT_EQ(page.m_vecTextBoxes[0]->m_layout.pos.x, 50);
    EXPECT_FLOAT_EQ(page.m_vecTextBoxes[0]->m_layout.siz.sx, 690);
}

// Pages whose fills lie under their text, or let it show, come out as they
// went in.
TEST(CCoveredTextTest, TextStaysWhereWhatIsOverItLetsItShow) {
    struct Case {
        const char* what;
        // A null entry asks the loop below for the triangle, which Fill cannot make.
        std::vector<CGraphicsLine*> fills;
    };
    // Each case fails one condition for hiding: order 0 is below the words' 1, the highlight has
    // no opaque box, the frame's inner rectangle shares path number 9 and so cuts a hole round the
    // words, and 9 of 20 points is a share of 0.45.
    const Case cases[] = {
        {"shading painted before the text", {Fill(40, 100, 300, 20, 0)}},
        {"a highlight that blends, painted after", {Fill(40, 100, 300, 20, 5, false)}},
        {"a frame drawn as one path with a hole", {Fill(30, 95, 320, 30, 5, true, 9), Fill(34, 99, 312, 22, 5, true, 9)}},
        {"a box over less than half of each word", {Fill(40, 100, 300, 9, 5)}},
        {"a diagonal band", {nullptr}},
    };
    for (const Case& c : cases) {
        CTextPage page;
        page.m_lstTexts.push_back(CapturedFlow({Painted(Word(L"Shaded", 40, 100, 60, 20), 1),
                                                Painted(Word(L"cell", 110, 100, 40, 20), 1)}));
        for (CGraphicsLine* fill : c.fills) {
            if (fill == nullptr) {
                // A triangle whose box covers the words, not its area: its
                // third side runs back to the first corner across the box.
                fill = Fill(0, 80, 400, 60, 5);
                delete fill->m_vecLines.back();
                fill->m_vecLines.pop_back();
                // The three sides left join (0, 80), (400, 80) and (400, 140). The slanted one is
                // at y = 80 + 0.15x, which is 95 at the end of the first word and 102.5 at the end
                // of the second, so it barely enters their band of 100..120.
                fill->m_vecLines.back()->m_ptEnd = fill->m_vecLines.front()->m_ptStart;
            }
            page.m_vecGraphics.push_back(fill);
        }
        // Taken before the call, since the page is changed in place.
        const std::string before = PageDump(page);
        MoveCoveredTextBehind(&page);
        EXPECT_EQ(PageDump(page), before) << c.what;
        EXPECT_TRUE(page.m_vecTextBoxes.empty()) << c.what;
    }
}

TEST(CCoveredTextTest, OnlyTheHiddenWordsOfALineLeaveIt) {
    CTextPage page;
    page.m_lstTexts.push_back(CapturedFlow({Painted(Word(L"Left", 40, 100, 40, 12), 1),
                                            Painted(Word(L"middle", 90, 100, 50, 12), 1),
                                            Painted(Word(L"under", 150, 100, 50, 12), 1),
                                            Painted(Word(L"more", 210, 100, 40, 12), 1),
                                            Painted(Word(L"words", 260, 100, 50, 12), 1),
                                            Painted(Word(L"right", 320, 100, 40, 12), 1)}));
    // Spans x 145..205: it holds "under" (150..200) whole and touches neither "middle", which ends
    // at 140, nor "more", which starts at 210.
    page.m_vecGraphics.push_back(Fill(145, 95, 60, 30, 3));

    MoveCoveredTextBehind(&page);

    EXPECT_EQ(BoxTexts(page), std::vector<std::wstring>({L"under"}));
    EXPECT_EQ(FlowTexts(page), std::vector<std::wstring>({L"Left middle more words right"}));
    const CTextLine* flow = Flow(page, 0);
    EXPECT_FLOAT_EQ(flow->m_layout.pos.x, 40);
    // The outer words stayed, so the flow still reaches from 40 to 320 + 40 = 360.
    EXPECT_FLOAT_EQ(flow->m_layout.siz.sx, 320);
}

TEST(CCoveredTextTest, CurvedFillCountsInsideItsCorners) {
    // A circle of radius 50 drawn as four curves: a word in its box's corner
    // stays, a word at its middle goes behind.
    CTextPage page;
    // The corner of this word nearest the centre (150, 150) is (114, 110), about 54 points away
    // and so outside the radius of 50. The other word's corners are about 21 points from the
    // centre.
    page.m_lstTexts.push_back(CapturedFlow({Painted(Word(L"corner", 100, 100, 14, 10), 1)}));
    page.m_lstTexts.push_back(CapturedFlow({Painted(Word(L"middle", 130, 145, 40, 10), 1)}));
    auto* circle = new CGraphicsLine();
    const CPoint points[4] = {{200, 150}, {150, 200}, {100, 150}, {150, 100}};
    for (int k = 0; k < 4; ++k) {
        auto* arc = new CLineObject();
        const CPoint a = points[k], b = points[(k + 1) % 4];
        const float kappa = 0.5523f;  // a quarter circle's control points
        arc->m_ptStart = a;
        arc->m_ptEnd = b;
        // 150 is the centre in both directions. For the first arc, from (200, 150) to (150, 200),
        // the control points are about (200, 177.6) and (177.6, 200).
        arc->m_ptCtrl1 = CPoint{a.x + kappa * (b.x - 150), a.y + kappa * (b.y - 150)};
        arc->m_ptCtrl2 = CPoint{b.x + kappa * (a.x - 150), b.y + kappa * (a.y - 150)};
        arc->m_bCurve = true;
        circle->m_vecLines.push_back(arc);
    }
    circle->m_layout = Rect(100, 100, 100, 100);
    // The opaque box holds both words, so the curved outline alone can keep "corner" in the text.
    circle->m_opaqueBox = circle->m_layout;
    circle->m_paintOrder = 2;
    page.m_vecGraphics.push_back(circle);

    MoveCoveredTextBehind(&page);

    EXPECT_EQ(BoxTexts(page), std::vector<std::wstring>({L"middle"}));
    EXPECT_EQ(FlowTexts(page), std::vector<std::wstring>({L"corner"}));
}

// A paint far larger than the page (a hostile box a billion points tall)
// counts as one across the page does, and a word off the page's top is
// looked up in its first band.
TEST(CCoveredTextTest, PaintFarPastThePageCountsAsOneAcrossIt) {
    CTextPage page;
    page.m_layout = Rect(0, 0, 612, 792);
    page.m_lstTexts.push_back(CapturedFlow({Painted(Word(L"under", 100, 100, 50, 12), 1)}));
    page.m_lstTexts.push_back(CapturedFlow({Painted(Word(L"above", 100, -40, 50, 12), 1)}));
    // Runs from y = -1e9 to 1e9, over both words; "above" lies at -40..-28, outside the page.
    page.m_vecGraphics.push_back(Fill(0, -1e9f, 612, 2e9f, 2));

    MoveCoveredTextBehind(&page);

    EXPECT_EQ(BoxTexts(page), std::vector<std::wstring>({L"under", L"above"}));
    // Each flow lost its one word, and an emptied flow must not stay in the list.
    EXPECT_TRUE(page.m_lstTexts.empty());
}
