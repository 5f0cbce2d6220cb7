#include "PdfLib/Filters/ColumnRunOn.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/Initials.h"
#include "PdfLib/Filters/LeaderTab.h"
#include "PdfLib/Filters/LineCompress.h"
#include "PdfLib/Filters/LineFit.h"
#include "PdfLib/Filters/ParagraphStarts.h"
#include "PdfLib/Filters/TextTree.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using nsPDFData::CTextBase;
using nsPDFData::CTextBox;
using nsPDFData::CPageFoot;
using nsPDFData::CSize;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using namespace nsTextTree;
using namespace nsLineFit;

namespace {

// How far a line's first word may stand from where the other piece's lines
// stand (points) and still be set at the same indent.
constexpr float kSameIndent = kSameEdge;
// The line below an initial starts at the initial's left within two points:
// the initial's box takes in its letter's side bearing.
constexpr float kBelowInitialEdge = 2.0f;
// Room above a line beyond its neighbours' line gap, in its size, that is
// space set between paragraphs (producers set 3 pt and more there; the
// leading of one paragraph varies by far less).
constexpr float kParagraphRoomEm = 0.25f;
// CJK text is set up to the edge less what the next unit would not fit in:
// the column's last line is full unless that unit fits by more than the
// producer's rounding.
constexpr FitRule kCjkFullRule{LeadWidth::UnitOfBox, BlankBefore::None, kPositionRounding};
// A ragged column's last line reaches the edge when the next word would
// have overshot the widest line by more than the producer's rounding.
constexpr FitRule kRaggedFullRule{LeadWidth::UnitOfBox, BlankBefore::NoneAfterCjk, -kPositionRounding};
// A page's furniture takes a line or two at its head and at its foot: a
// running head with its chapter, a footer over its page number.
constexpr size_t kFurnitureLines = 2;

// A section of lines: not blank, no table among them.
CTextLine* TextSection(CTextBase* node) {
    CTextLine* section = AsLine(node);
    if (section == nullptr || section->m_bBlank || section->m_lstChildren.empty()) return nullptr;
    for (CTextBase* child : section->m_lstChildren) {
        if (IsTable(child) || AsLine(child) == nullptr) return nullptr;
    }
    return section;
}

std::vector<CTextLine*> LinesOf(const CTextLine* block) {
    std::vector<CTextLine*> lines;
    for (CTextBase* s : block->m_lstChildren) {
        const CTextLine* section = AsLine(s);
        if (section == nullptr || section->m_bBlank) continue;
        for (CTextBase* c : section->m_lstChildren) {
            if (CTextLine* line = AsLine(c); line != nullptr && !IsTable(line) && FirstWord(line) != nullptr)
                lines.push_back(line);
        }
    }
    return lines;
}

bool HoldsTable(const CTextLine* block) {
    for (CTextBase* s : block->m_lstChildren) {
        if (IsTable(s)) return true;
        if (const CTextLine* section = AsLine(s)) {
            for (CTextBase* c : section->m_lstChildren) {
                if (IsTable(c)) return true;
            }
        }
    }
    return false;
}

bool HasTab(const CTextLine* section) {
    for (CTextBase* c : section->m_lstChildren) {
        for (CTextBase* b : AsLine(c)->m_lstTextWords) {
            if (const CTextWord* w = AsWord(b); w != nullptr && w->m_spaceCount < 0) return true;
        }
    }
    return false;
}

// Dot leaders: an entry of a table of contents or an index.
bool HasLeaders(const CTextLine* line) {
    for (CTextBase* b : line->m_lstTextWords) {
        const CTextWord* w = AsWord(b);
        if (w == nullptr) continue;
        const bool loneDot =
            w->m_text.size() == 1 && nsLeaderTab::IsLeaderChar(w->m_text[0], nsLeaderTab::LeaderReader::RunOn);
        if (w->m_bLeaderDots || loneDot) return true;
    }
    return false;
}

// The left edge of the column's text: where the lines after a paragraph's
// first stand (a footer, a heading or an indented first line does not move
// it); in a column of one-line paragraphs, the leftmost line.
float BodyLeftOf(const CTextLine* block, const std::vector<CTextLine*>& lines) {
    float left = Left(lines.front());
    bool any = false;
    for (CTextBase* s : block->m_lstChildren) {
        const CTextLine* section = TextSection(s);
        if (section == nullptr) continue;
        for (auto it = std::next(section->m_lstChildren.begin()); it != section->m_lstChildren.end(); ++it) {
            left = any ? std::min(left, Left(*it)) : Left(*it);
            any = true;
        }
    }
    if (any) return left;
    for (const CTextLine* line : lines) left = std::min(left, Left(line));
    return left;
}

// The last line of section (the column's last) reaches its column's right
// edge: the edge that justified lines share, or, in ragged text, the first
// word of next could not have been set after it within the widest line and
// it is no shorter than the other lines of its paragraph (a short line
// before a long word, a line of a listing, ends its paragraph).
bool ReachesColumnEdge(const std::vector<CTextLine*>& lines, const CTextLine* section, CTextWord* next,
                       GetStringWidthFunc measure) {
    const CTextLine* last = AsLine(section->m_lstChildren.back());
    std::vector<float> rights;
    float widest = 0;
    for (const CTextLine* line : lines) {
        const float end = Right(LastWord(line));
        widest = std::max(widest, end);
        // A CJK line is one word: it breaks between any two characters.
        if (line->m_lstTextWords.size() >= 2 || EndsCjkText(*LastWord(line))) rights.push_back(end);
    }
    CTextWord* lastWord = LastWord(last);
    const float end = Right(lastWord);
    if (EndsCjkText(*lastWord)) return !NextWordFits(end, *lastWord, *next, widest, kCjkFullRule, measure);
    float edge = 0;
    if (SharedEdge(rights, kSameEdge, edge)) return end >= edge - kSameEdge;
    if (section->m_lstChildren.size() < 2) return false;
    for (CTextBase* c : section->m_lstChildren) {
        const CTextLine* line = AsLine(c);
        if (line != last && Right(LastWord(line)) > end + kPositionRounding) return false;
    }
    return !NextWordFits(end, *lastWord, *next, widest, kRaggedFullRule, measure);
}

// The lone line of section, the block's last, stands below the paragraph
// before it with room between them that the lines of that paragraph do not
// have: the room set between paragraphs, which opens one as an indent does.
bool OpensAfterRoom(const CTextLine* block, const CTextLine* section) {
    const CTextLine* line = AsLine(section->m_lstChildren.front());
    const CTextLine* before = nullptr;
    for (auto it = block->m_lstChildren.rbegin(); it != block->m_lstChildren.rend(); ++it) {
        if (*it == section) continue;
        const CTextLine* s = AsLine(*it);
        if (s == nullptr || s->m_bBlank) continue;
        before = TextSection(*it);
        break;
    }
    if (before == nullptr || before->m_lstChildren.size() < 2) return false;
    const CTextLine* end = AsLine(before->m_lstChildren.back());
    const CTextLine* above = AsLine(*std::next(before->m_lstChildren.rbegin()));
    const CTextWord* lead = FirstWord(line);
    if (end == nullptr || above == nullptr || lead == nullptr) return false;
    const float leading = Top(end) - Bottom(above);
    return Top(line) - Bottom(end) > leading + kParagraphRoomEm * lead->m_font.m_size;
}

// q's first word starts no paragraph: no sign or marker that starts one,
// and the face and size that prev ends or starts with (it may end on a word
// set in another face).
bool CarriesWords(const CTextLine* prev, const CTextLine* q) {
    CTextWord* lead = FirstWord(q);
    if (lead == nullptr || lead->m_text.empty()) return false;
    if (IsParagraphSign(lead->m_text[0]) || StartsWithListMarker(*q)) return false;
    return SameFaceAndSize(lead, LastWord(prev)) || SameFaceAndSize(lead, FirstWord(prev));
}

// q, the first line of a column, starts no paragraph of its own: no sign
// or marker that starts one, the face and size that the line before it
// ends or starts with (it may end on a word set in another face), and the
// indent of the lines it would continue (indent from their column's body
// left, against q's from left).
bool CarriesOn(const CTextLine* prev, float indent, const CTextLine* q, const CTextLine* second, float left) {
    if (!CarriesWords(prev, q) || !AtSameEdge(Left(q) - left, indent, kSameIndent)) return false;
    // A first-line indent against the column's next line starts a paragraph.
    return second == nullptr || AtSameEdge(Left(q), Left(second), kSameIndent);
}

bool RunsOn(CTextLine* block, CTextLine* next, GetStringWidthFunc measure) {
    if (block->m_lstChildren.empty() || next->m_lstChildren.empty()) return false;
    CTextLine* p = TextSection(block->m_lstChildren.back());
    CTextLine* q = TextSection(next->m_lstChildren.front());
    if (p == nullptr || q == nullptr || p == q || HasTab(p) || HasTab(q)) return false;
    const std::vector<CTextLine*> lines = LinesOf(block);
    const std::vector<CTextLine*> nextLines = LinesOf(next);
    if (lines.empty() || nextLines.empty()) return false;
    CTextLine* last = AsLine(p->m_lstChildren.back());
    CTextLine* first = AsLine(q->m_lstChildren.front());
    if (last != lines.back() || first != nextLines.front()) return false;
    // A paragraph of one line at a column's foot shows that it starts there
    // by its first-line indent (its next line stands at the column's left)
    // or, set flush, by the room above it; an entry of an index or a list
    // does neither.
    const float bodyLeft = BodyLeftOf(block, lines);
    const bool alone = p->m_lstChildren.size() < 2;
    if (alone && !(Left(last) - bodyLeft > kSameIndent) && !OpensAfterRoom(block, p)) return false;
    if (HasLeaders(last) || HasLeaders(first)) return false;
    CTextLine* second = q->m_lstChildren.size() >= 2 ? AsLine(*std::next(q->m_lstChildren.begin())) : nullptr;
    return CarriesOn(last, alone ? 0 : Left(last) - bodyLeft, first, second, BodyLeftOf(next, nextLines)) &&
           ReachesColumnEdge(lines, p, FirstWord(first), measure);
}

// Both pieces are set at one spacing: a lone line at a column's foot takes
// its continuation's, else the closer of the two multiples, so that neither
// column grows past its text.
void ShareSpacing(CTextLine* p, CTextLine* q) {
    if (p->m_lstChildren.size() == 1 && q->m_lstChildren.size() >= 2) {
        p->m_lineMode = q->m_lineMode;
        p->m_lineSpacing = q->m_lineSpacing;
    } else if (p->m_lineMode == q->m_lineMode && p->m_lineMode == nsPDFData::lmMultiple) {
        p->m_lineSpacing = std::min(p->m_lineSpacing, q->m_lineSpacing);
    }
}

// The first column starts at its text and the last ends at its text, so
// that every column's sections are indented from their own text edges.
void FitColumnsToText(std::vector<CTextLine*>& blocks) {
    CTextLine* first = blocks.front();
    float shift = -1;
    for (CTextBase* s : first->m_lstChildren) {
        if (const CTextLine* section = TextSection(s)) {
            const float left = section->m_leftIndent + std::min(0.0f, section->m_firstIndent);
            shift = shift < 0 ? left : std::min(shift, left);
        }
    }
    if (shift > 0) {
        for (CTextBase* s : first->m_lstChildren) {
            if (CTextLine* section = TextSection(s)) section->m_leftIndent -= shift;
        }
        first->m_layout.pos.x += shift;
        first->m_layout.siz.sx -= shift;
    }
    CTextLine* last = blocks.back();
    const std::vector<CTextLine*> lines = LinesOf(last);
    if (lines.empty()) return;
    float widest = 0;
    for (const CTextLine* line : lines) widest = std::max(widest, Right(line));
    const float cut = Right(last) - widest;
    if (!(cut > 0)) return;
    last->m_layout.siz.sx -= cut;
    for (CTextBase* s : last->m_lstChildren) {
        CTextLine* section = TextSection(s);
        if (section != nullptr && section->m_lstChildren.size() >= 2)
            section->m_rightIndent = std::max(0.0f, section->m_rightIndent - cut);
    }
}

// The page's text flows (blank flows stand for room between them).
std::vector<CTextLine*> TextFlows(CTextPage* page) {
    std::vector<CTextLine*> flows;
    for (CTextBase* node : page->m_lstTexts) {
        CTextLine* flow = AsLine(node);
        if (flow != nullptr && flow->m_type == CTextBase::emFlow && !flow->m_lstChildren.empty())
            flows.push_back(flow);
    }
    return flows;
}

// The one block of a flow of one column without tables, else null.
CTextLine* SoleBlock(CTextLine* flow) {
    if (flow == nullptr || flow->m_lstChildren.size() != 1) return nullptr;
    CTextLine* block = AsLine(flow->m_lstChildren.front());
    return block != nullptr && !HoldsTable(block) ? block : nullptr;
}

// The text sections of a block in order; empty when it holds anything else
// than those and blank room.
std::vector<CTextLine*> TextSections(const CTextLine* block) {
    std::vector<CTextLine*> sections;
    for (CTextBase* node : block->m_lstChildren) {
        const CTextLine* s = AsLine(node);
        if (s != nullptr && s->m_bBlank) continue;
        CTextLine* section = TextSection(node);
        if (section == nullptr) return {};
        sections.push_back(section);
    }
    return sections;
}

// Furniture: a section of one line that ends short of the body's right edge.
bool FurnitureLine(const CTextLine* section, float bodyRight) {
    return section->m_lstChildren.size() == 1 && Right(LastWord(AsLine(section->m_lstChildren.front()))) <
                                                     bodyRight - kSameEdge;
}

// How many sections at the end of sections (fromEnd) or at its start are
// the page's furniture: at most kFurnitureLines one-line sections short of
// bodyRight, set apart from the paragraph next to them by more room than a
// line of pitch takes.
size_t FurnitureCount(const std::vector<CTextLine*>& sections, bool fromEnd, float bodyRight, float pitch) {
    const size_t n = sections.size();
    for (size_t k = std::min(kFurnitureLines, n > 0 ? n - 1 : 0); k > 0; --k) {
        bool all = true;
        for (size_t i = 0; i < k && all; ++i) all = FurnitureLine(sections[fromEnd ? n - 1 - i : i], bodyRight);
        if (!all) continue;
        const CTextLine* inner = sections[fromEnd ? n - 1 - k : k];
        const CTextLine* outer = sections[fromEnd ? n - k : k - 1];
        const float room = fromEnd ? Top(outer->m_lstChildren.front()) - Bottom(inner->m_lstChildren.back())
                                   : Top(inner->m_lstChildren.front()) - Bottom(outer->m_lstChildren.back());
        if (room > pitch) return k;
    }
    return 0;
}

// The right edge the justified lines of sections share (their last lines
// left out); false when they share none.
bool JustifiedEdge(const std::vector<CTextLine*>& sections, float& edge) {
    std::vector<float> rights;
    for (const CTextLine* section : sections) {
        for (CTextBase* c : section->m_lstChildren) {
            const CTextLine* line = AsLine(c);
            if (c != section->m_lstChildren.back() && line->m_lstTextWords.size() >= 2)
                rights.push_back(Right(LastWord(line)));
        }
    }
    return !rights.empty() && SharedEdge(rights, kSameEdge, edge);
}

// The page's body foot: its last paragraph, whose last line of two words or
// more reaches the edge its justified lines share; the paragraph holds two
// lines or more (a lone line at the foot shows no more than where a page
// breaks). Describes it in foot.
CTextLine* FootThatRunsOn(CTextPage* page, CPageFoot& foot) {
    const std::vector<CTextLine*> flows = TextFlows(page);
    CTextLine* block = flows.empty() ? nullptr : SoleBlock(flows.back());
    if (block == nullptr) return nullptr;
    std::vector<CTextLine*> sections = TextSections(block);
    float edge = 0;
    if (sections.empty() || !JustifiedEdge(sections, edge)) return nullptr;
    // The furniture's room is judged against the pitch of the paragraph
    // above it, which is the foot.
    size_t furniture = 0;
    for (size_t k = std::min(kFurnitureLines, sections.size() - 1); k > 0 && furniture == 0; --k) {
        const CTextLine* p = sections[sections.size() - 1 - k];
        if (p->m_lstChildren.size() < 2) continue;
        const float pitch = Top(p->m_lstChildren.back()) - Top(*std::next(p->m_lstChildren.rbegin()));
        if (FurnitureCount(sections, true, edge, pitch) == k) furniture = k;
    }
    sections.resize(sections.size() - furniture);
    CTextLine* p = sections.back();
    if (p->m_lstChildren.size() < 2 || HasTab(p)) return nullptr;
    CTextLine* last = AsLine(p->m_lstChildren.back());
    CTextWord* end = LastWord(last);
    if (last->m_lstTextWords.size() < 2 || HasLeaders(last) || EndsCjkText(*end) || Right(end) < edge - kSameEdge)
        return nullptr;
    const std::vector<CTextLine*> lines = LinesOf(block);
    foot.m_bAny = true;
    foot.m_pageSize = page->m_layout.siz;
    foot.m_bodyLeft = BodyLeftOf(block, lines);
    foot.m_bodyRight = edge;
    foot.m_indent = Left(last) - foot.m_bodyLeft;
    foot.m_pitch = Top(last) - Top(*std::next(p->m_lstChildren.rbegin()));
    foot.m_firstFont = FirstWord(last)->m_font;
    foot.m_lastFont = end->m_font;
    return p;
}

// The page's body head, when it carries on the paragraph that foot, the
// foot of the page before, describes: past the furniture, its first line
// starts no paragraph of its own and stands at foot's indent from the body's
// left, which is foot's too, on a page of the same size.
CTextLine* HeadThatContinues(CTextPage* page, const CPageFoot& foot) {
    const CSize size = page->m_layout.siz;
    if (!AtSameEdge(size.sx, foot.m_pageSize.sx) || !AtSameEdge(size.sy, foot.m_pageSize.sy)) return nullptr;
    const std::vector<CTextLine*> flows = TextFlows(page);
    CTextLine* block = flows.empty() ? nullptr : SoleBlock(flows.front());
    if (block == nullptr) return nullptr;
    const std::vector<CTextLine*> sections = TextSections(block);
    if (sections.empty()) return nullptr;
    CTextLine* q = sections[FurnitureCount(sections, false, foot.m_bodyRight, foot.m_pitch)];
    if (HasTab(q)) return nullptr;
    CTextLine* first = AsLine(q->m_lstChildren.front());
    if (HasLeaders(first)) return nullptr;
    CTextWord* lead = FirstWord(first);
    if (lead == nullptr || lead->m_text.empty() || IsParagraphSign(lead->m_text[0]) || StartsWithListMarker(*first))
        return nullptr;
    CTextWord before;
    before.m_font = foot.m_lastFont;
    CTextWord opening;
    opening.m_font = foot.m_firstFont;
    if (!SameFaceAndSize(lead, &before) && !SameFaceAndSize(lead, &opening)) return nullptr;
    const float left = BodyLeftOf(block, LinesOf(block));
    if (!AtSameEdge(left, foot.m_bodyLeft) || !AtSameEdge(Left(first) - left, foot.m_indent, kSameIndent))
        return nullptr;
    // A first-line indent against the paragraph's next line starts one.
    if (q->m_lstChildren.size() >= 2 && !AtSameEdge(Left(first), Left(*std::next(q->m_lstChildren.begin())), kSameIndent))
        return nullptr;
    return q;
}

}  // namespace

void MarkPageRunOns(CTextPage* page) {
    if (page->m_footBefore.m_bAny) {
        if (CTextLine* head = HeadThatContinues(page, page->m_footBefore)) head->m_bContinuesPage = true;
    }
    CPageFoot foot;
    if (CTextLine* p = FootThatRunsOn(page, foot)) {
        p->m_bRunsOnPage = true;
        page->m_runOnFoot = foot;
    }
}

void MarkColumnRunOns(CTextLine* flow, GetStringWidthFunc measure) {
    std::vector<CTextLine*> blocks;
    for (CTextBase* b : flow->m_lstChildren) {
        CTextLine* block = AsLine(b);
        // Tables stand at their own places in a column, which a column
        // moved to its text would shift.
        if (block == nullptr || HoldsTable(block)) return;
        blocks.push_back(block);
    }
    bool any = false;
    for (size_t k = 0; k + 1 < blocks.size(); ++k) {
        if (!RunsOn(blocks[k], blocks[k + 1], measure)) continue;
        CTextLine* p = AsLine(blocks[k]->m_lstChildren.back());
        CTextLine* q = AsLine(blocks[k + 1]->m_lstChildren.front());
        p->m_bRunsOn = true;
        q->m_bContinues = true;
        ShareSpacing(p, q);
        any = true;
    }
    if (any) {
        FitColumnsToText(blocks);
        flow->m_bColumnsAtText = true;
    }
}

void MarkInitialRunOns(CTextLine* block, const std::vector<const CTextBox*>& initials, bool columnStart,
                       GetStringWidthFunc measure) {
    if (initials.empty()) return;
    const std::vector<CTextLine*> lines = LinesOf(block);
    std::vector<CTextBase*> sections(block->m_lstChildren.begin(), block->m_lstChildren.end());
    for (size_t k = columnStart ? 1 : 0; k + 1 < sections.size(); ++k) {
        CTextLine* a = TextSection(sections[k]);
        CTextLine* b = TextSection(sections[k + 1]);
        if (a == nullptr || b == nullptr || HasTab(a) || HasTab(b)) continue;
        for (const CTextBox* box : initials) {
            const CTextWord* letter = InitialOf(*box);
            const nsPDFData::CLayout& at = box->m_pText->m_layout;
            bool beside = true;
            for (CTextBase* c : a->m_lstChildren) beside = beside && StandsBesideInitial(c->m_layout, at);
            CTextLine* below = AsLine(b->m_lstChildren.front());
            CTextLine* second = b->m_lstChildren.size() >= 2 ? AsLine(*std::next(b->m_lstChildren.begin())) : nullptr;
            // The paragraph goes on under the initial, at its left, with no
            // indent of a paragraph's first line.
            if (!beside || letter == nullptr || StandsBesideInitial(below->m_layout, at) ||
                !AtSameEdge(Left(below), at.pos.x, kBelowInitialEdge) ||
                (second != nullptr && !AtSameEdge(Left(second), Left(below), kSameIndent)) ||
                !CarriesWords(AsLine(a->m_lstChildren.back()), below) ||
                !ReachesColumnEdge(lines, a, FirstWord(below), measure))
                continue;
            a->SetMarks().m_pInitialBox = box;
            a->SetMarks().m_pInitialWord = letter;
            b->SetMarks().m_bBelowInitial = true;
            break;
        }
    }
}

void FitPageColumnsToText(std::list<nsPDFData::CTextBase*>& flows) {
    std::vector<std::vector<CTextLine*>> columns;
    for (CTextBase* f : flows) {
        CTextLine* flow = AsLine(f);
        if (flow == nullptr || flow->m_bBlank) continue;
        std::vector<CTextLine*> blocks;
        for (CTextBase* b : flow->m_lstChildren) {
            CTextLine* block = AsLine(b);
            // A table stands at its own place, measured from the page's edge.
            if (block == nullptr || HoldsTable(block)) return;
            blocks.push_back(block);
        }
        if (blocks.size() >= 2 && !flow->m_bColumnsAtText) {
            columns.push_back(blocks);
            columns.back().insert(columns.back().begin(), flow);
        }
    }
    for (std::vector<CTextLine*>& flowAndBlocks : columns) {
        CTextLine* flow = flowAndBlocks.front();
        std::vector<CTextLine*> blocks(flowAndBlocks.begin() + 1, flowAndBlocks.end());
        FitColumnsToText(blocks);
        flow->m_bColumnsAtText = true;
    }
}
