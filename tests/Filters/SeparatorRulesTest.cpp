#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/Support/PageBuilders.h"
#include "PdfLib/Filters/SeparatorRules.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// A paragraph (section) of one line of two words at top, 12 high.
CTextLine* Paragraph(float top, float spaceBefore = 0) {
    CTextLine* section =
        Node(CTextBase::emSection, {Line({Word(L"footnote", 72, top, 60, 12), Word(L"text", 136, top, 30, 12)})});
    section->m_spaceBefore = spaceBefore;
    return section;
}

CGraphicsLine* Stroke(float x0, float y0, float x1, float y1, float width) {
    auto* segment = new CLineObject();
    segment->m_ptStart = {x0, y0};
    segment->m_ptEnd = {x1, y1};
    segment->m_bStroked = true;
    segment->m_width = width;
    segment->m_color = CColor(0, 0, 0, 255);
    auto* shape = new CGraphicsLine();
    shape->m_bFilled = false;
    shape->m_vecLines.push_back(segment);
    shape->m_layout = Rect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
    return shape;
}

}  // namespace

// A rule just above a paragraph becomes that paragraph's top border and
// leaves the drawings, so it moves with its text in Word; the border's room
// comes out of the space above, so the column keeps its length. A rule
// through a paragraph's text, one far from any paragraph, or a vertical
// stroke stays a drawing.
TEST(SeparatorRulesTest, RuleAboveAParagraphBecomesItsTopBorder) {
    struct {
        const char* name;
        float x0, y0, x1, y1;
        bool border;
    } cases[] = {
        {"footnote rule 3 points above", 72, 197, 120, 197, true},
        {"rule touching the paragraph's top", 72, 200.5f, 200, 200.5f, true},
        {"rule through the text", 72, 206, 200, 206, false},
        {"rule far above", 72, 150, 200, 150, false},
        {"vertical stroke", 70, 190, 70, 230, false},
        {"short mark", 72, 197, 80, 197, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(new CTextPage());
        page->m_layout = Rect(0, 0, 612, 792);
        CTextLine* body = Paragraph(100);
        CTextLine* note = Paragraph(200, 4);
        page->m_lstTexts.push_back(Node(CTextBase::emFlow, {Node(CTextBase::emBlock, {body, note})}));
        page->m_vecGraphics.push_back(Stroke(c.x0, c.y0, c.x1, c.y1, 0.4f));
        SeparatorRulesToBorders(page.get());
        EXPECT_EQ(page->m_vecGraphics.size(), c.border ? 0u : 1u) << c.name;
        EXPECT_FLOAT_EQ(body->m_topRuleWidth, 0) << c.name;
        if (c.border) {
            EXPECT_FLOAT_EQ(note->m_topRuleWidth, 0.4f) << c.name;
            EXPECT_NEAR(note->m_topRuleSpace, 200 - c.y0 - 0.2f > 0 ? 200 - c.y0 - 0.2f : 0, 1e-4) << c.name;
            EXPECT_LT(note->m_spaceBefore, 4) << c.name;
        } else {
            EXPECT_FLOAT_EQ(note->m_topRuleWidth, 0) << c.name;
            EXPECT_FLOAT_EQ(note->m_spaceBefore, 4) << c.name;
        }
    }
}

namespace {

CGraphicsLine* FilledBox(float x, float top, float w, float h) {
    auto* shape = new CGraphicsLine();
    const CPoint corners[] = {{x, top + h}, {x + w, top + h}, {x + w, top}, {x, top}};
    for (int i = 0; i < 4; ++i) {
        auto* side = new CLineObject();
        side->m_ptStart = corners[i];
        side->m_ptEnd = corners[(i + 1) % 4];
        shape->m_vecLines.push_back(side);
    }
    shape->m_fillColor = CColor(0, 0, 0, 255);
    shape->m_layout = Rect(x, top, w, h);
    return shape;
}

}  // namespace

// A small filled square just after a line's last word is a character of that
// line ("always" no longer prints with a square inside it once the line
// wraps differently); a square away from any line's end, or a bar, stays.
TEST(SeparatorRulesTest, EndMarkBecomesACharacterOfItsLine) {
    struct {
        const char* name;
        float x, top, w, h;
        bool character;
    } cases[] = {
        {"square after the last word", 170, 203, 6.5f, 6.5f, true},
        {"square far right of the line", 300, 203, 6.5f, 6.5f, false},
        {"square below the line", 170, 230, 6.5f, 6.5f, false},
        {"bar after the last word", 170, 203, 30, 6.5f, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(new CTextPage());
        page->m_layout = Rect(0, 0, 612, 792);
        CTextLine* line = Line({Word(L"news", 72, 200, 60, 12), Word(L"ends", 136, 200, 30, 12)});
        page->m_lstTexts.push_back(Node(CTextBase::emFlow, {Node(CTextBase::emBlock, {line})}));
        page->m_vecGraphics.push_back(FilledBox(c.x, c.top, c.w, c.h));
        EndMarksToCharacters(page.get());
        EXPECT_EQ(page->m_vecGraphics.size(), c.character ? 0u : 1u) << c.name;
        EXPECT_EQ(LineText(line), c.character ? L"news ends \u25A0" : L"news ends") << c.name;
        if (c.character) EXPECT_FLOAT_EQ(line->m_lstTextWords.back()->m_layout.pos.x, c.x) << c.name;
    }
}
