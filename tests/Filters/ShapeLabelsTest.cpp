/*
 * Checks which texts of a page KeepLabelsInTheirShapes moves into text boxes and which it leaves
 * in the flow. The helpers draw stroked frames and captured one-word lines onto a page. A test
 * then runs the filter and reads the page back twice, once through its boxes and once through its
 * flows, so that a moved label has to turn up in the boxes and be gone from the flow. The cases
 * that must not change start from a similar row of frames and alter what matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PdfLib/Filters/ShapeLabels.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// A rectangle stroked around: closed unless open is set, when its last side
// is left out (three sides of a bracket).
CGraphicsLine* Frame(float x, float y, float w, float h, bool open = false) {
    auto* shape = new CGraphicsLine();
    shape->m_bFilled = false;
    // Clockwise from the top left, so side k runs from corner k to the next one; the modulo brings
    // side 3 back from the bottom left to the top left, closing the left side.
    const CPoint corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (int k = 0; k < (open ? 3 : 4); ++k) {
        auto* side = new CLineObject();
        side->m_ptStart = corners[k];
        side->m_ptEnd = corners[(k + 1) % 4];
        side->m_bStroked = true;
        shape->m_vecLines.push_back(side);
    }
    // The layout is the full rectangle however many sides were drawn, so an open frame differs
    // from a closed one only in its segments.
    shape->m_layout = Rect(x, y, w, h);
    return shape;
}

std::vector<std::wstring> LabelBoxTexts(const CTextPage& page) {
    std::vector<std::wstring> out;
    for (const CTextBox* box : page.m_vecTextBoxes) {
        EXPECT_FALSE(box->m_bCovered);
        out.push_back(LineText(static_cast<const CTextLine*>(box->m_pText)));
    }
    return out;
}

// Descends exactly three levels, flow, block, line, with unchecked casts: a page whose flows are
// nested otherwise, or hold a table, must not be passed here.
std::vector<std::wstring> FlowLineTexts(const CTextPage& page) {
    std::vector<std::wstring> out;
    for (const CTextBase* flow : page.m_lstTexts)
        for (const CTextBase* block : static_cast<const CTextLine*>(flow)->m_lstChildren)
            for (const CTextBase* line : static_cast<const CTextLine*>(block)->m_lstChildren)
                out.push_back(LineText(static_cast<const CTextLine*>(line)));
    return out;
}

// A captured line of one word, drawn at seq.
CTextLine* Label(const wchar_t* text, float x, float y, int seq) {
    CTextLine* flow = CapturedFlow({Word(text, x, y, 20, 9, 9, seq)});
    // The line carries the sequence number as well as its word.
    Child(Child(flow, 0), 0)->m_seqNum = seq;
    return flow;
}

// Three keys of 40 x 30 side by side at the top, a caption under them.
void Keys(CTextPage& page) {
    // The keys start at x = 20, 70 and 120 with gaps of 10, and end at y = 50. The second holds
    // two labels, "two" and "down" (36 to 45), while the caption at 56 lies below them all.
    for (int k = 0; k < 3; ++k) page.m_vecGraphics.push_back(Frame(20 + 50.0f * k, 20, 40, 30));
    page.m_lstTexts.push_back(Label(L"one", 30, 25, 1));
    page.m_lstTexts.push_back(Label(L"two", 80, 25, 2));
    page.m_lstTexts.push_back(Label(L"down", 80, 36, 3));
    page.m_lstTexts.push_back(Label(L"three", 130, 25, 4));
    page.m_lstTexts.push_back(Label(L"Caption", 20, 56, 5));
}

}  // namespace

TEST(CShapeLabelsTest, LabelsOfADiagramGoToBoxesInTheirShapes) {
    CTextPage page;
    page.m_layout = Rect(0, 0, 300, 200);
    Keys(page);
    KeepLabelsInTheirShapes(&page);
    EXPECT_EQ(LabelBoxTexts(page), (std::vector<std::wstring>{L"one", L"two", L"down", L"three"}));
    EXPECT_EQ(FlowLineTexts(page), std::vector<std::wstring>{L"Caption"});
    for (const CTextBox* box : page.m_vecTextBoxes)
        EXPECT_EQ(box->m_layout.pos.y, static_cast<const CTextLine*>(box->m_pText)->m_layout.pos.y);
}

TEST(CShapeLabelsTest, PagesThatAreNoDiagramKeepTheirFlow) {
    struct Case {
        const char* what;
        void (*change)(CTextPage&);
    };
    const Case cases[] = {
        {"two labelled shapes", [](CTextPage& page) {
             page.m_lstTexts.push_back(Label(L"one", 30, 25, 1));
             // The third frame gets no label, so only two of the three shapes are labelled.
             page.m_lstTexts.push_back(Label(L"two", 80, 25, 2));
             for (int k = 0; k < 3; ++k) page.m_vecGraphics.push_back(Frame(20 + 50.0f * k, 20, 40, 30));
         }},
        {"framed headings one under another", [](CTextPage& page) {
             for (int k = 0; k < 3; ++k) {
                 page.m_vecGraphics.push_back(Frame(20, 20 + 50.0f * k, 200, 30));
                 page.m_lstTexts.push_back(Label(L"Heading", 30, 25 + 50.0f * k, k + 1));
             }
         }},
        {"keys drawn open", [](CTextPage& page) {
             Keys(page);
             for (CGraphicsLine* shape : page.m_vecGraphics) {
                 // The last segment is the left side. It is deleted before pop_back, which drops
                 // the pointer without freeing what it points to.
                 delete shape->m_vecLines.back();
                 shape->m_vecLines.pop_back();
             }
         }},
        {"keys taken as fills of the text", [](CTextPage& page) {
             Keys(page);
             for (CGraphicsLine* shape : page.m_vecGraphics) shape->m_bAbsorbed = true;
         }},
        {"labels reaching past their keys", [](CTextPage& page) {
             for (int k = 0; k < 3; ++k) {
                 page.m_vecGraphics.push_back(Frame(20 + 50.0f * k, 20, 40, 30));
                 // Each label starts 2 to the left of its frame, at 18 against 20.
                 page.m_lstTexts.push_back(Label(L"overlong", 18 + 50.0f * k, 25, k + 1));
             }
         }},
        {"cells filled edge to edge", [](CTextPage& page) {
             for (int row = 0; row < 2; ++row)
                 for (int k = 0; k < 3; ++k) {
                     // Cells are as wide and high as their spacing, so neighbours share edges.
                     CGraphicsLine* cell = Frame(20 + 60.0f * k, 20 + 20.0f * row, 60, 20);
                     cell->m_bFilled = true;
                     page.m_vecGraphics.push_back(cell);
                     page.m_lstTexts.push_back(Label(L"cell", 25 + 60.0f * k, 25 + 20.0f * row, 3 * row + k + 1));
                 }
         }},
        {"frames of four rows of body text", [](CTextPage& page) {
             for (int k = 0; k < 3; ++k) {
                 page.m_vecGraphics.push_back(Frame(20 + 100.0f * k, 20, 90, 60));
                 for (int row = 0; row < 4; ++row)
                     page.m_lstTexts.push_back(Label(L"body", 25 + 100.0f * k, 25 + 12.0f * row, 4 * k + row + 1));
             }
         }},
    };
    for (const Case& c : cases) {
        CTextPage page;
        page.m_layout = Rect(0, 0, 400, 300);
        c.change(page);
        // Counted beforehand because each case puts a different number of lines on the page.
        const size_t lines = FlowLineTexts(page).size();
        KeepLabelsInTheirShapes(&page);
        EXPECT_TRUE(page.m_vecTextBoxes.empty()) << c.what;
        EXPECT_EQ(FlowLineTexts(page).size(), lines) << c.what;
    }
}

TEST(CShapeLabelsTest, BodyTextInAFrameAroundTheDiagramFlows) {
    CTextPage page;
    page.m_layout = Rect(0, 0, 300, 300);
    Keys(page);
    // A page border around keys and body alike.
    page.m_vecGraphics.push_back(Frame(5, 5, 290, 290));
    // These rows lie inside the border but below the keys, numbered after the caption's 5.
    for (int row = 0; row < 4; ++row) page.m_lstTexts.push_back(Label(L"body", 20, 100 + 12.0f * row, 10 + row));
    KeepLabelsInTheirShapes(&page);
    EXPECT_EQ(LabelBoxTexts(page), (std::vector<std::wstring>{L"one", L"two", L"down", L"three"}));
    EXPECT_EQ(FlowLineTexts(page), (std::vector<std::wstring>{L"Caption", L"body", L"body", L"body", L"body"}));
}
