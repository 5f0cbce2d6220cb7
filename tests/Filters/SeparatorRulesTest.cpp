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

// A rule just above a paragraph leaves the drawings, so that it moves with
// its text in Word: as the paragraph's top border when it spans the column
// the border is drawn across, its room coming out of the space above so that
// the column keeps its length; as a line of its own width anchored to the
// paragraph when it is shorter (a footnote rule) or when the space above
// has too little room for a border, taking no room. A rule
// through a paragraph's text, one far from any paragraph, or a vertical
// stroke stays a drawing.
TEST(SeparatorRulesTest, RuleAboveAParagraphBecomesItsTopBorder) {
    enum Kind { Drawing, Border, Line };
    struct {
        const char* name;
        float x0, y0, x1, y1;
        Kind kind;
    } cases[] = {
        {"footnote rule 3 points above", 72, 197, 120, 197, Line},
        {"rule across the column touching the paragraph's top", 72, 200.5f, 200, 200.5f, Border},
        {"rule across the column 3 points above", 72, 197, 201, 197, Border},
        {"rule running past the column", 72, 197, 250, 197, Line},
        {"rule across the column with too little room above", 72, 192, 200, 192, Line},
        {"rule through the text", 72, 206, 200, 206, Drawing},
        {"rule far above", 72, 150, 200, 150, Drawing},
        {"vertical stroke", 70, 190, 70, 230, Drawing},
        {"short mark", 72, 197, 80, 197, Drawing},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(new CTextPage());
        page->m_layout = Rect(0, 0, 612, 792);
        CTextLine* body = Paragraph(100);
        CTextLine* note = Paragraph(200, 4);
        CTextLine* column = Node(CTextBase::emBlock, {body, note});
        page->m_lstTexts.push_back(Node(CTextBase::emFlow, {column}));
        column->m_layout = Rect(72, 100, 128, 112);  // the column runs to x = 200
        page->m_vecGraphics.push_back(Stroke(c.x0, c.y0, c.x1, c.y1, 0.4f));
        SeparatorRulesToBorders(page.get());
        EXPECT_EQ(page->m_vecGraphics.size(), c.kind == Drawing ? 1u : 0u) << c.name;
        EXPECT_FLOAT_EQ(body->Marks().m_topRuleWidth, 0) << c.name;
        if (c.kind == Drawing) {
            EXPECT_FLOAT_EQ(note->Marks().m_topRuleWidth, 0) << c.name;
            EXPECT_FLOAT_EQ(note->m_spaceBefore, 4) << c.name;
            continue;
        }
        EXPECT_FLOAT_EQ(note->Marks().m_topRuleWidth, 0.4f) << c.name;
        EXPECT_NEAR(note->Marks().m_topRuleSpace, 200 - c.y0 - 0.2f > 0 ? 200 - c.y0 - 0.2f : 0, 1e-4) << c.name;
        EXPECT_EQ(note->Marks().m_topRuleAsLine, c.kind == Line) << c.name;
        EXPECT_FLOAT_EQ(note->Marks().m_topRuleLeft, c.x0) << c.name;
        EXPECT_FLOAT_EQ(note->Marks().m_topRuleRight, c.x1) << c.name;
        if (c.kind == Border) {
            EXPECT_LT(note->m_spaceBefore, 4) << c.name;
        } else {
            EXPECT_FLOAT_EQ(note->m_spaceBefore, 4) << c.name;
        }
    }
}

// A rule under a running head, well above a short kicker line, is not the
// border of the wide headline under the kicker: reaching past the kicker, it
// took the room of a gap that is not above it and pushed the page's text down
// (papertex's newspaper printed 8 pages for 5). It stays where it is drawn. A
// note's mark beside the note's first line stands beside the paragraph, not
// between: the rule is still the note's.
TEST(SeparatorRulesTest, RuleNeverReachesPastANearerParagraph) {
    struct {
        const char* name;
        float smallX, smallTop, wideTop, ruleY;
        bool wideGetsRule;
    } cases[] = {
        {"kicker line between the rule and the headline", 72, 100, 112, 86, false},
        {"note mark beside the note", 66, 101, 103, 98, true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(new CTextPage());
        page->m_layout = Rect(0, 0, 612, 792);
        CTextLine* small = Node(CTextBase::emSection, {Line({Word(L"SECTION", c.smallX, c.smallTop, 40, 8)})});
        CTextLine* wide = Node(CTextBase::emSection, {Line({Word(L"Harbour", 72, c.wideTop, 90, 24),
                                                            Word(L"works", 168, c.wideTop, 300, 24)})});
        CTextLine* gap = Node(CTextBase::emSection, {});
        gap->m_bBlank = true;
        gap->m_lineSpacing = 4;
        CTextLine* column = Node(CTextBase::emBlock, {small, gap, wide});
        page->m_lstTexts.push_back(Node(CTextBase::emFlow, {column}));
        column->m_layout = Rect(0, 100, 612, 36);
        page->m_vecGraphics.push_back(Stroke(72, c.ruleY, 540, c.ruleY, 0.4f));
        SeparatorRulesToBorders(page.get());
        EXPECT_EQ(page->m_vecGraphics.size(), c.wideGetsRule ? 0u : 1u) << c.name;
        EXPECT_FLOAT_EQ(small->Marks().m_topRuleWidth, 0) << c.name;
        EXPECT_FLOAT_EQ(wide->Marks().m_topRuleWidth, c.wideGetsRule ? 0.4f : 0) << c.name;
        EXPECT_FLOAT_EQ(gap->m_lineSpacing, 4) << c.name;
    }
}

// A rule that another shape runs across or ends on (a chart's grid line
// above its axis labels, crossed by the vertical grid lines and the data
// lines; a frame's top side) is a part of that drawing: it stays among the
// drawings, anchored as they are, and prints where the page draws it. A
// stroke that stops short of the rule, or stands past its end, leaves it
// the paragraph's border.
TEST(SeparatorRulesTest, RuleThatAShapeMeetsStaysInItsDrawing) {
    struct {
        const char* name;
        float x0, y0, x1, y1;
        bool border;
    } cases[] = {
        {"grid line ending on the rule", 120, 100, 120, 197, false},
        {"data line crossing the rule", 100, 150, 140, 230, false},
        {"frame side ending at the rule's end", 201, 197.5f, 201, 260, false},
        {"stroke stopping 3 points short", 120, 100, 120, 194, true},
        {"stroke past the rule's end", 206, 150, 206, 240, true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(new CTextPage());
        page->m_layout = Rect(0, 0, 612, 792);
        CTextLine* body = Paragraph(100);
        CTextLine* note = Paragraph(200, 4);
        CTextLine* column = Node(CTextBase::emBlock, {body, note});
        page->m_lstTexts.push_back(Node(CTextBase::emFlow, {column}));
        column->m_layout = Rect(72, 100, 128, 112);
        page->m_vecGraphics.push_back(Stroke(72, 197, 201, 197, 0.4f));
        page->m_vecGraphics.push_back(Stroke(c.x0, c.y0, c.x1, c.y1, 0.8f));
        SeparatorRulesToBorders(page.get());
        EXPECT_EQ(page->m_vecGraphics.size(), c.border ? 1u : 2u) << c.name;
        EXPECT_FLOAT_EQ(note->Marks().m_topRuleWidth, c.border ? 0.4f : 0) << c.name;
        // A border takes its room out of the space above; a drawing leaves it.
        if (c.border) {
            EXPECT_LT(note->m_spaceBefore, 4) << c.name;
        } else {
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
