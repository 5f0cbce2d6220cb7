#include "PdfLib/Tables/CellRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "Common/RuleBlank.h"
#include "PdfLib/Tables/TableGeometry.h"
#include "PdfLib/Tables/TableLines.h"

using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

namespace {

// How far a rule may stand from the grid's area and still lie in it: the
// reach within which the table filter joins lines.
constexpr float kAreaReach = 3.5f;
// A label's rule starts where its text ends, give or take this much.
constexpr float kOverlap = 3.5f;
// The widest gap between a label and its rule, in the label's line heights:
// a form sets the blank right after the colon, a tab's width at most.
constexpr float kLabelGapLines = 2.0f;

const CLayout& RuleRect(const CLineObject* line) { return line->m_tableLine.m_layout; }

void CollectPieces(const CLineObject* line, std::set<const CLineObject*>& pieces) {
    if (!pieces.insert(line).second) return;
    for (const CLineObject* sub : line->m_tableLine.m_vecSubLines) CollectPieces(sub, pieces);
}

// The shapes that draw the rule: a filled bar stands for itself by its first
// side; a stroked shape belongs to it when all its segments do. Empty when
// some shape draws more than the rule, which is then left as drawn.
std::vector<CGraphicsLine*> ShapesOf(const CLineObject* rule, const std::vector<CGraphicsLine*>& graphics) {
    std::set<const CLineObject*> pieces;
    CollectPieces(rule, pieces);
    std::vector<CGraphicsLine*> shapes;
    for (CGraphicsLine* graphic : graphics) {
        if (graphic->m_bAbsorbed || graphic->m_vecLines.empty()) continue;
        const bool any = std::any_of(graphic->m_vecLines.begin(), graphic->m_vecLines.end(),
                                     [&](const CLineObject* s) { return pieces.count(s) != 0; });
        if (!any) continue;
        const bool whole = graphic->m_bFilled ? pieces.count(graphic->m_vecLines.front()) != 0
                                              : std::all_of(graphic->m_vecLines.begin(), graphic->m_vecLines.end(),
                                                            [&](const CLineObject* s) { return pieces.count(s) != 0; });
        if (!whole) return {};
        shapes.push_back(graphic);
    }
    return shapes;
}

struct LabelLine {
    CTextLine* flow = nullptr;
    CTextLine* block = nullptr;
    CTextLine* line = nullptr;
};

// The text line the rule continues: it ends where the rule starts, and the
// rule runs along its foot (between its middle and half a line below it).
LabelLine FindLabel(CTextPage* page, const CLayout& area, const CLayout& rule) {
    LabelLine best;
    const float ruleMiddle = rule.pos.y + rule.siz.sy / 2;
    for (CTextBase* f : page->m_lstTexts) {
        auto* flow = dynamic_cast<CTextLine*>(f);
        if (!flow) continue;
        for (CTextBase* b : flow->m_lstChildren) {
            auto* block = dynamic_cast<CTextLine*>(b);
            if (!block) continue;
            for (CTextBase* l : block->m_lstChildren) {
                auto* line = dynamic_cast<CTextLine*>(l);
                if (!line || line->m_lstTextWords.empty()) continue;
                const CLayout& box = line->m_layout;
                if (!ContainRectOffset(area, box, kAreaReach)) continue;
                const float right = Right(box), h = box.siz.sy;
                if (right > rule.pos.x + kOverlap || rule.pos.x - right > kLabelGapLines * h) continue;
                if (ruleMiddle < box.pos.y + h / 2 || ruleMiddle > Bottom(box) + h / 2) continue;
                if (!best.line || right > Right(best.line->m_layout)) best = {flow, block, line};
            }
        }
    }
    return best;
}

// A word of the area to take the blank's font from when the rule stands
// alone: the first one found inside it.
const CTextWord* AnyWordIn(CTextPage* page, const CLayout& area) {
    for (CTextBase* f : page->m_lstTexts) {
        auto* flow = dynamic_cast<CTextLine*>(f);
        if (!flow || !HasCommonRect(flow->m_layout, area)) continue;
        for (CTextBase* b : flow->m_lstChildren)
            if (auto* block = dynamic_cast<CTextLine*>(b))
                for (CTextBase* l : block->m_lstChildren)
                    if (auto* line = dynamic_cast<CTextLine*>(l))
                        for (CTextBase* w : line->m_lstTextWords)
                            if (w->m_type == CTextBase::emWord && ContainRectOffset(area, w->m_layout, kAreaReach))
                                return static_cast<const CTextWord*>(w);
    }
    return nullptr;
}

// The underlined blank that stands for the rule, in the font of `like`, as
// tall as `like` and exactly as long as the rule. Caller owns the result.
CTextWord* BlankFor(const CLineObject* rule, const CTextWord& like, float top, float height, GetStringWidthFunc measure) {
    const CLayout& r = RuleRect(rule);
    auto* word = new CTextWord();
    word->m_font = like.m_font;
    word->m_font.m_bUnderline = true;
    word->m_font.m_underlineType = 1;
    word->m_font.m_underlineColor = rule->m_color;
    word->m_font.m_underlineColor.a = 255;
    word->m_font.m_bStrike = false;
    word->m_font.m_strikeType = 0;
    word->m_color = like.m_color;
    word->m_seqNum = like.m_seqNum;
    word->m_baseline = like.m_baseline;
    float blank = 0, blankHeight = 0;
    const float size = like.m_font.m_size > 0 ? like.m_font.m_size : height;
    if (!measure || !measure(std::wstring(1, kRuleBlankChar), like.m_font.m_faceName, size, like.m_font.m_bBold,
                             like.m_font.m_bItalic, blank, blankHeight) ||
        !(blank > 0))
        blank = size / 4;  // a quarter em, the common width of a blank
    const int count = std::max(1, static_cast<int>(std::lround(r.siz.sx / blank)));
    word->m_text.assign(static_cast<size_t>(count), kRuleBlankChar);
    word->m_vecCharSizes.assign(static_cast<size_t>(count), nsPDFData::CSize{r.siz.sx / count, height});
    word->m_layout.pos = {r.pos.x, top};
    word->m_layout.siz = {r.siz.sx, height};
    return word;
}

}  // namespace

int KeepCellRules(CTextPage* page, const CGrid* grid, const std::list<CLineObject*>& hori, GetStringWidthFunc measure) {
    if (!page || !grid) return 0;
    const CLayout& area = grid->m_layout;
    const std::set<const CLineObject*> taken(grid->m_lstRealHoriLines.begin(), grid->m_lstRealHoriLines.end());
    int kept = 0;
    for (const CLineObject* rule : hori) {
        const CLayout& r = RuleRect(rule);
        if (taken.count(rule) || !ContainRectOffset(area, r, kAreaReach) ||
            !IsCellRule(rule, grid->m_lstRealVertLines, area))
            continue;
        std::vector<CGraphicsLine*> shapes = ShapesOf(rule, page->m_vecGraphics);
        if (shapes.empty()) continue;
        LabelLine label = FindLabel(page, area, r);
        if (label.line) {
            const auto* last = static_cast<const CTextWord*>(label.line->m_lstTextWords.back());
            if (last->m_type != CTextBase::emWord) continue;
            CTextWord* blank = BlankFor(rule, *last, last->m_layout.pos.y, last->m_layout.siz.sy, measure);
            label.line->m_lstTextWords.push_back(blank);
            label.line->m_layout = UnionRect(label.line->m_layout, blank->m_layout);
            label.block->m_layout = UnionRect(label.block->m_layout, blank->m_layout);
            label.flow->m_layout = UnionRect(label.flow->m_layout, blank->m_layout);
        } else {
            const CTextWord* like = AnyWordIn(page, area);
            if (!like) continue;
            const float height = like->m_layout.siz.sy;
            CTextWord* blank = BlankFor(rule, *like, Bottom(r) - height, height, measure);
            blank->m_baseline = std::numeric_limits<float>::quiet_NaN();
            auto* line = new CTextLine(CTextBase::emLine);
            auto* block = new CTextLine(CTextBase::emBlock);
            auto* flow = new CTextLine(CTextBase::emFlow);
            line->m_lstTextWords.push_back(blank);
            line->m_layout = blank->m_layout;
            block->m_lstChildren.push_back(line);
            block->m_layout = blank->m_layout;
            flow->m_lstChildren.push_back(block);
            flow->m_layout = blank->m_layout;
            page->m_lstTexts.push_back(flow);
        }
        for (CGraphicsLine* shape : shapes) shape->m_bAbsorbed = true;
        ++kept;
    }
    return kept;
}
