// The text of a page: flows into the body or into text boxes, one a block,
// sections into paragraphs, words into runs with their character and space
// styles and links, rotated text into rotated text boxes.
#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "PagesLib/PagesGenerate/PagesWriter.h"

using namespace nsPDFData;

namespace nsPagesWriter {

namespace {

// The part of v below a hundredth.
float Frac(float v) { return (v * 100 - static_cast<float>(TruncToInt(v * 100))) / 100; }

std::vector<CTextLine*> Children(CTextLine* node) {
    std::vector<CTextLine*> children;
    for (CTextBase* child : node->m_lstChildren)
        if (CTextLine* line = dynamic_cast<CTextLine*>(child)) children.push_back(line);
    return children;
}

// The words a line writes: a leader's dots are drawn by the tab before them.
std::vector<const CTextWord*> WrittenWords(const CTextLine& line) {
    std::vector<const CTextWord*> words;
    for (CTextBase* node : line.m_lstTextWords)
        if (const CTextWord* word = dynamic_cast<const CTextWord*>(node); word && !word->m_bLeaderDots)
            words.push_back(word);
    return words;
}

// Where the tab after words[i - 1] stops, measured from left, and how the
// word after it aligns there: a right-aligned stop stands where the word ends.
float TabStop(const std::vector<const CTextWord*>& words, size_t i, float left, int& kind) {
    kind = words[i - 1]->m_spaceCount < 0 ? words[i - 1]->m_tabKind : nsPDFData::tkLeft;
    const CLayout& at = words[i]->m_layout;
    return (kind == nsPDFData::tkLeft ? at.pos.x : at.pos.x + at.siz.sx) - left;
}

// The width of the word's text, or of one blank, in the face its run
// names, at its size; what the word measured on the page when the face
// cannot be measured. The layout measured both in the face the word is
// measured by: where the run names that face, its measure serves. With
// styled, a bold or italic run is measured in that face, as readers set it.
float NamedFaceWidth(GetStringWidthFunc measure, const CTextWord& word, bool blank,
                     GetStringWidthFunc styled = nullptr) {
    const CFont& font = word.m_font;
    const float known = blank ? word.m_spaceSize.sx : word.m_textSize.sx;
    const bool inStyle = styled && (font.m_bBold || font.m_bItalic);
    if (inStyle) measure = styled;
    if (known > 0 && RunFontName(font) == font.m_faceName && !inStyle) return known;
    float width = 0, height = 0;
    if (!measure || !measure(blank ? std::wstring(L" ") : word.m_text, RunFontName(font), font.m_size, font.m_bBold,
                             font.m_bItalic, width, height) ||
        !(width > 0))
        return blank ? 0 : word.m_layout.siz.sx;
    return width;
}

// The default stops of the paragraph styles, in points.
constexpr float kDefaultTabStop = 36;

// How far from the text box's left edge a line's text ends when a reader
// sets it, from its indent: each word in the face it names and the blanks
// after it. Room is kept for either reader: LibreOffice sets the text
// without the tracking that narrows it, so only tracking that widens it
// counts, and it may send a tab to the next default stop rather than its
// own. The blanks that end the line take no room. styled: as for
// NamedFaceWidth.
float SetLineEnd(const CTextLine& line, float indent, float left, GetStringWidthFunc measure,
                 GetStringWidthFunc styled = nullptr) {
    const std::vector<const CTextWord*> words = WrittenWords(line);
    float x = indent;
    for (size_t i = 0; i < words.size(); ++i) {
        const CTextWord& w = *words[i];
        const float spread = std::max(0.0f, w.m_charSpacing);
        const float width =
            NamedFaceWidth(measure, w, false, styled) + spread * static_cast<float>(w.m_text.size());
        if (i > 0 && words[i - 1]->m_tabPos > 0) {
            int kind = nsPDFData::tkLeft;
            const float stop = TabStop(words, i, left, kind);
            if (kind == nsPDFData::tkLeft)
                x = std::max(stop, (std::floor(x / kDefaultTabStop) + 1) * kDefaultTabStop) + width;
            else
                x = std::max(x + width, stop);
        } else {
            x += width;
        }
        if (i + 1 < words.size() && w.m_spaceCount > 0)
            x += static_cast<float>(w.m_spaceCount) * (NamedFaceWidth(measure, w, true, styled) + spread);
    }
    return x;
}

bool HoldsTable(const CTextLine& section) {
    for (CTextBase* child : section.m_lstChildren)
        if (child->m_type == CTextBase::emTable) return true;
    return false;
}

// The blocks of a flow that one paragraph at least runs through from a
// column into the next, when they are columns of lines alone, side by side
// from left to right at one pitch, every column but the last as wide as the
// widest (the last may end short): the body sets them as columns of its
// own, so each such paragraph stays one. Empty for any other flow.
std::vector<CTextLine*> RunOnColumns(CTextLine* flow) {
    std::vector<CTextLine*> blocks = Children(flow);
    if (blocks.size() < 2 || blocks.size() != flow->m_lstChildren.size()) return {};
    float widest = 0;
    for (const CTextLine* block : blocks) widest = std::max(widest, block->m_layout.siz.sx);
    const float pitch =
        (blocks.back()->m_layout.pos.x - blocks.front()->m_layout.pos.x) / static_cast<float>(blocks.size() - 1);
    // Columns of other widths would not be balanced: they would fill each
    // column down to the paper's edge.
    const float tolerance = std::max(6.0f, widest / 20);
    bool runsOn = false;
    for (size_t k = 0; k < blocks.size(); ++k) {
        for (CTextBase* child : blocks[k]->m_lstChildren) {
            const CTextLine* section = child->m_type == CTextBase::emTable ? nullptr : dynamic_cast<CTextLine*>(child);
            if (!section || HoldsTable(*section)) return {};
        }
        if (k + 1 < blocks.size() && blocks[k]->m_layout.siz.sx < widest - tolerance) return {};
        if (k == 0) continue;
        const float step = blocks[k]->m_layout.pos.x - blocks[k - 1]->m_layout.pos.x;
        if (step < widest - 1 || std::fabs(step - pitch) > tolerance) return {};
        runsOn = runsOn || RunsOnInto(*blocks[k - 1], *blocks[k]);
    }
    return runsOn ? blocks : std::vector<CTextLine*>();
}

// The height that most of a line's letters have (of the words it writes),
// 0 for a line without letters: a few taller words (a logo, a superscript,
// an inline formula) do not make the line's spacing.
float MostLettersHeight(const CTextLine& line) {
    std::vector<std::pair<float, size_t>> heights;  // height, letters
    for (const CTextWord* w : WrittenWords(line)) {
        auto at = std::find_if(heights.begin(), heights.end(), [&](const std::pair<float, size_t>& h) {
            return std::fabs(h.first - w->m_textSize.sy) <= 0.01f;
        });
        if (at == heights.end())
            heights.emplace_back(w->m_textSize.sy, w->m_text.size());
        else
            at->second += w->m_text.size();
    }
    float height = 0;
    size_t most = 0;
    for (const auto& h : heights)
        if (h.second > most) {
            most = h.second;
            height = h.first;
        }
    return height;
}

// Goes on with the paragraph that text ends with in the first paragraph of
// next, as one paragraph: in the style of next's (the lines below an
// initial) when nextStyle, else in its own (a paragraph that runs on into
// the next column). Where either is not so, next follows as it is.
void JoinParagraph(std::wstring& text, const std::wstring& next, bool nextStyle) {
    static const std::wstring kEnd = L"<sf:br/></sf:p>";
    static const std::wstring kOpen = L"<sf:p ";
    const size_t open = next.compare(0, kOpen.size(), kOpen) == 0 ? next.find(L'>') : std::wstring::npos;
    const size_t last = text.rfind(kOpen);
    const size_t lastOpen = last == std::wstring::npos ? std::wstring::npos : text.find(L'>', last);
    if (open == std::wstring::npos || lastOpen == std::wstring::npos || text.size() < kEnd.size() ||
        text.compare(text.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
        text += next;
        return;
    }
    text.resize(text.size() - kEnd.size());
    if (nextStyle) {
        const std::wstring words = text.substr(lastOpen + 1);
        text.resize(last);
        text.append(next, 0, open + 1);
        text += words;
    }
    text.append(next, open + 1, std::wstring::npos);
}

}  // namespace

std::wstring CPagesWriter::GetPdfBlocks(CTextLine* flow, bool last, bool noBreaks) {
    const std::vector<CTextLine*> blocks = Children(flow);
    if (m_bFlowText && blocks.size() == 1) {
        m_bInBody = true;
        std::wstring text = GetPdfSection(blocks[0], true, last, noBreaks, true, false, 0, last, false);
        m_bInBody = false;
        return text;
    }
    if (m_bFlowText) {
        const std::vector<CTextLine*> columns = RunOnColumns(flow);
        if (!columns.empty()) return GetPdfBodyColumns(columns, last, noBreaks);
    }

    // Every block is laid as text boxes of its own at the block's place.
    // One box whose columns hold the blocks is what Pages itself makes, but
    // LibreOffice's iWork import reads neither the columns nor the container
    // breaks between them: it sets every block in the first column, over
    // the tables of the others, and lays the box above the tables it spans.
    m_bAfterTable = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const bool lastBlock = i + 1 == blocks.size();
        // A lone block keeps the box at the page's left edge, as before.
        AppendBlockTextBoxes(blocks[i], blocks.size() == 1 ? 0 : blocks[i]->m_layout.pos.x, last && lastBlock,
                             noBreaks);
    }
    if (last) {
        if (m_nCurPage != m_nPageCount) return m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", L"<sf:sectbr />");
        return std::wstring();
    }
    if (m_bFlowText) return GetEmptyParagraphElements(flow->m_layout.siz.sy);
    return std::wstring();
}

std::wstring CPagesWriter::GetPdfBodyColumns(const std::vector<CTextLine*>& blocks, bool last, bool noBreaks) {
    // Each column is the pitch from its left edge to the next one's:
    // LibreOffice's iWork import reads a column's width but not its spacing,
    // so every paragraph leaves the gap free at its right instead. The last
    // column takes its gap from the page's right margin, where there is room.
    const size_t n = blocks.size();
    float widest = 0;
    for (const CTextLine* block : blocks) widest = std::max(widest, block->m_layout.siz.sx);
    const float first = blocks.front()->m_layout.pos.x;
    const float pitch = (blocks.back()->m_layout.pos.x - first) / static_cast<float>(n - 1);
    SBodyLayout layout;
    layout.left = std::max(0.0f, first);
    layout.right = std::max(0.0f, m_fPageRight - (blocks.back()->m_layout.pos.x + pitch));
    layout.pageWidth = m_fPageRight;
    // Widths are shares of the layout's width; the columns are balanced, as
    // a page sets its columns above what follows them.
    for (size_t k = 0; k < n; ++k) {
        const float width = k + 1 < n ? blocks[k + 1]->m_layout.pos.x - blocks[k]->m_layout.pos.x : pitch;
        layout.widths.push_back(width / (pitch * static_cast<float>(n)));
    }
    const float gap = std::max(0.0f, pitch - widest);
    const std::wstring id = BodyLayoutId(m_vecBodyLayouts.size());
    m_vecBodyLayouts.push_back(std::move(layout));

    std::wstring text = L"</sf:layout><sf:layout sf:style=\"" + id + L"\">";
    m_bInBodyColumns = true;
    m_fColumnGap = gap;
    for (size_t k = 0; k < n; ++k) {
        const bool lastBlock = k + 1 == n;
        const std::wstring column =
            GetPdfSection(blocks[k], true, last && lastBlock, noBreaks, lastBlock, false, 0, last && lastBlock, false);
        if (k > 0 && RunsOnInto(*blocks[k - 1], *blocks[k])) {
            JoinParagraph(text, column, false);
            continue;
        }
        // A column that ends with its paragraph breaks to the next there.
        static const std::wstring kEnd = L"<sf:br/></sf:p>";
        if (k > 0 && !noBreaks && text.size() >= kEnd.size() &&
            text.compare(text.size() - kEnd.size(), kEnd.size(), kEnd) == 0)
            text.replace(text.size() - kEnd.size(), kEnd.size(), L"<sf:contbr/></sf:p>");
        text += column;
    }
    m_bInBodyColumns = false;
    m_fColumnGap = 0;
    return text + L"</sf:layout><sf:layout sf:style=\"layout-style-20\">";
}

namespace {

// A section of lines: not blank, not a table.
CTextLine* TextSection(CTextBase* node) {
    if (node->m_type == CTextBase::emTable) return nullptr;
    CTextLine* section = dynamic_cast<CTextLine*>(node);
    return section && !section->m_bBlank ? section : nullptr;
}

// The section's rectangle on the page; its lines' when it has none.
CLayout SectionBox(const CTextLine& section) {
    if (section.m_layout.siz.sy > 0) return section.m_layout;
    CLayout box;
    bool any = false;
    for (CTextBase* child : section.m_lstChildren) {
        const CLayout& at = child->m_layout;
        if (!any) {
            box = at;
            any = true;
            continue;
        }
        const float right = std::max(box.pos.x + box.siz.sx, at.pos.x + at.siz.sx);
        const float bottom = std::max(box.pos.y + box.siz.sy, at.pos.y + at.siz.sy);
        box.pos.x = std::min(box.pos.x, at.pos.x);
        box.pos.y = std::min(box.pos.y, at.pos.y);
        box.siz.sx = right - box.pos.x;
        box.siz.sy = bottom - box.pos.y;
    }
    return box;
}

// The height the section's paragraphs take when they are set as written:
// the space before, and every line at the spacing its paragraph gets (the
// exact spacing, its tallest word times the multiple, or that word).
float SectionSetHeight(const CTextLine& section) {
    float lines = 0;
    for (CTextBase* child : section.m_lstChildren) {
        const CTextLine* line = dynamic_cast<const CTextLine*>(child);
        if (!line || child->m_type == CTextBase::emTable) continue;
        float h = 0;
        for (CTextBase* node : line->m_lstTextWords)
            if (const CTextWord* word = dynamic_cast<const CTextWord*>(node)) h = std::max(h, word->m_textSize.sy);
        if (section.m_lineMode == lmExact)
            h = section.m_lineSpacing;
        else if (section.m_lineMode == lmMultiple)
            h *= section.m_lineSpacing / 12;
        lines += h;
    }
    return section.m_spaceBefore + lines;
}

// The left margin of the body's layout that a section stands in: its left
// indent, its first line's when that hangs.
float SectionMargin(const CTextLine& section) {
    return std::max(0.0f, section.m_leftIndent + std::min(0.0f, section.m_firstIndent));
}

// The lines of a section, tables left out.
std::vector<const CTextLine*> SectionLines(const CTextLine& section) {
    std::vector<const CTextLine*> lines;
    for (CTextBase* child : section.m_lstChildren)
        if (child->m_type != CTextBase::emTable)
            if (const CTextLine* line = dynamic_cast<const CTextLine*>(child)) lines.push_back(line);
    return lines;
}

}  // namespace

const CTextLine* CPagesWriter::CarriedOn(const CTextPage& page) const {
    if (!m_bFlowText) return nullptr;
    for (CTextBase* node : page.m_lstTexts) {
        const CTextLine* flow = dynamic_cast<const CTextLine*>(node);
        if (!flow || flow->m_bBlank) continue;
        // The page's first flow of text, written into the body as one block.
        const CTextLine* block =
            flow->m_lstChildren.size() == 1 ? dynamic_cast<const CTextLine*>(flow->m_lstChildren.front()) : nullptr;
        if (!block) return nullptr;
        for (CTextBase* child : block->m_lstChildren) {
            const CTextLine* section = dynamic_cast<const CTextLine*>(child);
            if (!section || !section->m_bContinuesPage) continue;
            // It stands in the layout of the paragraph it carries on.
            if (section->m_bBlank || section->Marks().m_pInitialBox || HoldsTable(*section) ||
                SectionLines(*section).empty() || std::fabs(SectionMargin(*section) - m_heldFoot.margin) >= 0.01f)
                return nullptr;
            return section;
        }
        return nullptr;
    }
    return nullptr;
}

void CPagesWriter::MarkFoot(const std::wstring& text, const CTextLine& foot, float margin) {
    static const std::wstring kEnds[] = {L"<sf:br/></sf:p>", L"<sf:sectbr /></sf:p>"};
    const std::vector<const CTextLine*> lines = SectionLines(foot);
    if (foot.Marks().m_pInitialBox || lines.size() < 2) return;
    for (const std::wstring& end : kEnds) {
        if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0) continue;
        m_nFootCut = text.size() - end.size();
        m_fFootMargin = margin;
        // The room below its last line down to the page's edge, in whole
        // lines of its pitch: the lines that the reader still sets there.
        const float top = lines.back()->m_layout.pos.y;
        const float pitch = top - lines[lines.size() - 2]->m_layout.pos.y;
        const float room = pitch > 0 ? (m_fPageBottom - (top + pitch)) / pitch : 0;
        m_nFootLinesBelow = room > 0 ? static_cast<int>(std::min(room, 200.0f)) : 0;
        return;
    }
}

std::wstring CPagesWriter::FurnitureBox(std::wstring paragraphs, const CTextLine& section, float margin) const {
    // A box's last paragraph ends with no break.
    static const std::wstring kEnds[] = {L"<sf:br/></sf:p>", L"<sf:sectbr /></sf:p>"};
    for (const std::wstring& end : kEnds) {
        if (paragraphs.size() >= end.size() &&
            paragraphs.compare(paragraphs.size() - end.size(), end.size(), end) == 0) {
            paragraphs.replace(paragraphs.size() - end.size(), end.size(), L"</sf:p>");
            break;
        }
    }
    // The box reaches to the page's right edge, from which the paragraphs'
    // right indents are measured, and holds the lines as they are set.
    const CLayout at = SectionBox(section);
    const float top = std::max(0.0f, at.pos.y - section.m_spaceBefore);
    const float width = std::max(1.0f, m_fPageRight - margin);
    const float height = std::max(at.pos.y + at.siz.sy - top, std::ceil(SectionSetHeight(section))) + 1;
    std::wstring box;
    nsIWork::AppendWrapped(box, paragraphs, [&](const std::wstring& body) {
        const std::wstring content = m_pTextHelper->GetTextBoxLayoutElements(
            m_pTextHelper->GetTextStorageElement(body, true), L"graphic-textbox-layout-style-default");
        return m_pTextHelper->GetTextBoxElements(margin, top, width, height, width, height, content, false, L"", L"",
                                                 m_nMaxOrder, -1);
    });
    return box;
}

void CPagesWriter::AppendBlockTextBoxes(CTextLine* block, float boxLeft, bool lastFlow, bool noBreaks) {
    // The block's sections become text boxes, one per run of consecutive
    // sections with the same left indent; a blank section or a table ends a
    // run. Each box stands where its text stands, shifted right by the
    // run's indent, so the paragraphs carry no left indent of their own:
    // LibreOffice's iWork import adds the first-line indent to the left
    // one that Pages measures it from (counting the indent twice), and a
    // box that does not reach over a gap cannot lie over the table drawn
    // in it, whose frame would push the box's text below the table.
    std::vector<CTextBase*> children(block->m_lstChildren.begin(), block->m_lstChildren.end());
    struct Run {
        size_t first, end;
        float shift, top, bottom, set;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < children.size();) {
        CTextLine* section = TextSection(children[i]);
        if (!section) {
            // A table is written where it is met, as in the sections.
            if (children[i]->m_type == CTextBase::emTable) GetLogicTable(dynamic_cast<CLogicTable*>(children[i]));
            ++i;
            continue;
        }
        // A section that holds a table among its lines (the table written
        // with them) is a run of its own.
        Run run{i, i + 1, 0, 0, 0, 0};
        float minFirst = std::min(0.0f, section->m_firstIndent);
        while (!HoldsTable(*section) && run.end < children.size()) {
            CTextLine* next = TextSection(children[run.end]);
            if (!next || HoldsTable(*next) || std::fabs(next->m_leftIndent - section->m_leftIndent) > 0.01f) break;
            minFirst = std::min(minFirst, next->m_firstIndent);
            ++run.end;
        }
        // A hanging first line keeps its room left of the others.
        run.shift = std::max(0.0f, section->m_leftIndent + minFirst);
        const CLayout first = SectionBox(*section);
        run.top = std::max(0.0f, first.pos.y - section->m_spaceBefore);
        float set = 0;
        for (size_t k = run.first; k < run.end; ++k) {
            const CTextLine& s = *dynamic_cast<CTextLine*>(children[k]);
            const CLayout at = SectionBox(s);
            run.bottom = std::max(run.bottom, at.pos.y + at.siz.sy);
            set += SectionSetHeight(s) + (k + 1 < run.end ? s.m_spaceAfter : 0);
        }
        run.set = set;
        runs.push_back(run);
        i = run.end;
    }

    const CLayout& at = block->m_layout;
    float previousEnd = -1;  // bottom of the block's previous box; -1 before the first
    for (size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        m_fIndentShift = run.shift;
        // The box keeps the block's right edge, or reaches further right
        // where its lines need it in the faces they name, up to the page's.
        float width = std::max(1.0f, at.siz.sx - run.shift);
        m_fBoxWidth = width;
        m_fBoxGrow = 0;
        std::wstring boxText;
        for (size_t k = run.first; k < run.end; ++k)
            boxText += GetPdfLines(dynamic_cast<CTextLine*>(children[k]), false, false, noBreaks, k + 1 == run.end,
                                   true, block->m_layout.pos.x + run.shift, false, 0,
                                   lastFlow && k + 1 == children.size(), false);
        m_fIndentShift = 0;
        m_fBoxWidth = 0;
        if (m_fBoxGrow > 0)
            width = std::max(width, std::min(width + std::ceil(m_fBoxGrow), m_fPageRight - boxLeft - run.shift));
        // A section of tables alone gives at most the page's section break,
        // which the body carries anyway: no box is laid over its tables.
        bool lines = false;
        for (size_t k = run.first; k < run.end && !lines; ++k)
            for (CTextBase* child : dynamic_cast<CTextLine*>(children[k])->m_lstChildren)
                if (child->m_type != CTextBase::emTable) lines = true;
        if (boxText.empty() || !lines) continue;
        // LibreOffice sizes a box by its natural size (whole points, cut
        // down) and leaves out a line that the box cannot hold, so a box is
        // at least the lines' height as written, rounded up. Boxes must not
        // overlap either: a box's text makes way for any other box over it.
        // So a box that needs more than the room down to the next one takes
        // it from the room above, and overlaps only when there is none.
        const float need = std::ceil(run.set);
        const float room = r + 1 < runs.size() ? runs[r + 1].top - run.top : need + 1;
        float top = run.top;
        if (need > room) {
            const float above = previousEnd < 0 ? std::min(top, 2.0f) : std::max(0.0f, top - previousEnd);
            top -= std::min(need - room, above);
        }
        float height = std::max(std::min(run.bottom - top + 1, room + run.top - top), need);
        previousEnd = top + height;
        // The frames are built around the box's text once, not copied with it
        // at each level.
        nsIWork::AppendWrapped(m_strTextBoxes, boxText, [&](const std::wstring& body) {
            const std::wstring content = m_pTextHelper->GetTextBoxLayoutElements(
                m_pTextHelper->GetTextStorageElement(body, true), L"graphic-textbox-layout-style-default");
            return m_pTextHelper->GetTextBoxElements(boxLeft + run.shift, top, width, height, width, height, content,
                                                     false, L"", L"", m_nMaxOrder, -1);
        });
    }
}

std::wstring CPagesWriter::GetPdfSection(CTextLine* block, bool alone, bool pageEnd, bool noBreaks, bool lastBlock,
                                         bool ownSpacing, float spacingFactor, bool lastFlow, bool cellIndent) {
    std::wstring text;
    // In the body, each paragraph stands in a layout whose left margin is
    // its left indent (its first line's, when that hangs), as text boxes do:
    // LibreOffice adds the first-line indent to the left one, which Pages
    // measures it from the edge, and adds a left indent again beside a box
    // the text wraps round. A layout's margin it adds to neither.
    const bool margins = m_bInBody && !m_bInBodyColumns;
    float open = 0;  // the margin of the layout the text stands in; 0: the body's own
    auto standAt = [&](float margin) {
        if (!margins || std::fabs(margin - open) < 0.01f) return;
        text += L"</sf:layout><sf:layout sf:style=\"";
        text += margin < 0.01f ? std::wstring(L"layout-style-20") : MarginLayoutId(margin);
        text += L"\">";
        open = margin;
    };
    const std::vector<CTextBase*> nodes(block->m_lstChildren.begin(), block->m_lstChildren.end());
    // A page that carries on the paragraph held open at the foot of the page
    // before starts inside it, in its layout: the sections above it are the
    // page's furniture, in boxes at their places, and the room above it is
    // the room its lines are set below.
    size_t first = 0;
    const auto carried =
        margins && m_pCarriedHead ? std::find(nodes.begin(), nodes.end(), m_pCarriedHead) : nodes.end();
    if (carried != nodes.end()) {
        first = static_cast<size_t>(carried - nodes.begin());
        for (size_t i = 0; i < first; ++i) {
            CTextLine* section = TextSection(nodes[i]);
            if (!section) continue;
            const float margin = SectionMargin(*section);
            m_fIndentShift = margin;
            std::wstring lines = GetPdfLines(section, alone, pageEnd, noBreaks, false, lastBlock,
                                             block->m_layout.pos.x + margin, ownSpacing, spacingFactor, lastFlow,
                                             cellIndent);
            m_fIndentShift = 0;
            m_strTextBoxes += FurnitureBox(std::move(lines), *section, margin);
        }
        open = SectionMargin(*m_pCarriedHead);
    }
    for (size_t i = first; i < nodes.size(); ++i) {
        CTextBase* node = nodes[i];
        const bool isLast = i + 1 == nodes.size();
        if (node->m_type == CTextBase::emTable) {
            // A table standing directly in a block is written like one among
            // a section's lines.
            GetLogicTable(dynamic_cast<CLogicTable*>(node));
            m_nFootCut = std::wstring::npos;  // nothing but text follows a foot that runs on
            continue;
        }
        CTextLine* child = dynamic_cast<CTextLine*>(node);
        if (!child) continue;
        if (child->m_bBlank) {
            text += GetBlankSpaceStr(pageEnd, isLast, m_nPageCount, m_nCurPage, child->m_lineSpacing, isLast, lastBlock);
            continue;
        }
        // The lines beside a drop capital and below it are one paragraph
        // that wraps round the initial's box, at the indent of those below.
        CTextLine* below =
            margins && !isLast && BelowInitial(child, nodes[i + 1]) ? dynamic_cast<CTextLine*>(nodes[i + 1]) : nullptr;
        const CTextLine& placed = below ? *below : *child;
        const float margin = margins ? std::max(0.0f, placed.m_leftIndent + std::min(0.0f, placed.m_firstIndent)) : 0;
        standAt(margin);
        const float left = block->m_layout.pos.x + margin;
        if (margins) m_fIndentShift = margin;
        if (below) {
            ++i;
            std::wstring lines = GetPdfLines(child, alone, pageEnd, noBreaks, false, lastBlock, left, ownSpacing,
                                             spacingFactor, lastFlow, cellIndent);
            JoinParagraph(lines,
                          GetPdfLines(below, alone, pageEnd, noBreaks, i + 1 == nodes.size(), lastBlock, left,
                                      ownSpacing, spacingFactor, lastFlow, cellIndent),
                          true);
            text += lines;
            m_nFootCut = std::wstring::npos;
        } else {
            const size_t start = text.size();
            std::wstring lines = GetPdfLines(child, alone, pageEnd, noBreaks, isLast, lastBlock, left, ownSpacing,
                                             spacingFactor, lastFlow, cellIndent);
            if (i == first && carried != nodes.end()) {
                // The lines carried on go on in the open paragraph, in its style.
                static const std::wstring kOpen = L"<sf:p ";
                const size_t tag = lines.compare(0, kOpen.size(), kOpen) == 0 ? lines.find(L'>') : std::wstring::npos;
                if (tag != std::wstring::npos)
                    lines.erase(0, tag + 1);
                else
                    text += L"</sf:p>";
            }
            text += lines;
            if (margins && child == m_pFootSection)
                MarkFoot(text, *child, margin);
            else if (m_nFootCut != std::wstring::npos && HoldsTable(*child))
                m_nFootCut = std::wstring::npos;
            else if (m_nFootCut != std::wstring::npos)
                m_vecFootFurniture.push_back(SFootFurniture{start, text.size(), child, margin});
        }
        if (margins) m_fIndentShift = 0;
    }
    standAt(0);
    return text;
}

std::wstring CPagesWriter::GetPdfLines(CTextLine* section, bool alone, bool pageEnd, bool noBreaks, bool lastChild,
                                       bool lastBlock, float left, bool ownSpacing, float spacingFactor,
                                       bool lastFlow, bool cellIndent) {
    float f = 1;
    if (ownSpacing)
        f = spacingFactor;
    else if (section->m_lineMode == lmMultiple)
        f = section->m_lineSpacing / 12;

    std::wstring result, paragraph;
    std::vector<float> tabs;
    std::vector<int> tabKinds;
    bool havePrevious = false, firstParagraph = true;
    float previous = 0;
    std::vector<const CTextLine*> lines;  // of the open paragraph

    // A line made taller by a few of its words would be a paragraph of its
    // own, line spacing being a paragraph's: it keeps the spacing of the
    // lines around it, those of most of its letters. A raised initial keeps
    // its line so too, and the room the letter rises above the others goes
    // before the paragraph.
    float firstRest = 0, raisedRise = 0;
    bool raised = false;
    if (section->m_lineMode != lmExact) {
        std::vector<const CTextLine*> firstTwo;
        for (CTextBase* node : section->m_lstChildren) {
            if (node->m_type == CTextBase::emTable || firstTwo.size() == 2) break;
            if (const auto* line = dynamic_cast<const CTextLine*>(node)) firstTwo.push_back(line);
        }
        if (firstTwo.size() == 2) {
            float second = 0;
            for (const CTextWord* w : WrittenWords(*firstTwo[1])) second = std::max(second, w->m_textSize.sy);
            const float most = MostLettersHeight(*firstTwo[0]);
            if (most > 0 && std::fabs(most - second) <= 0.01f) {
                firstRest = most;
                // A raised initial: the first word, one letter, set taller.
                const std::vector<const CTextWord*> words = WrittenWords(*firstTwo[0]);
                raised = words.size() >= 2 && words.front()->m_text.size() == 1 &&
                         words.front()->m_textSize.sy > most + 0.01f;
            }
        }
    }

    // Closes the open paragraph with its end; final: the section's last.
    auto close = [&](const std::wstring& end, bool final) {
        float spaceBefore = firstParagraph ? section->m_spaceBefore + raisedRise * f : 0;
        // Indents are measured from the text box, which stands m_fIndentShift
        // right of the block.
        float l = section->m_leftIndent - m_fIndentShift;
        float first = firstParagraph ? l + section->m_firstIndent : l;
        float r = section->m_rightIndent + (m_bInBodyColumns ? m_fColumnGap : 0);
        if (cellIndent) {
            if (l > 0) l -= 2;
            if (first > 0) first -= 2;
            if (r > 0) r -= 2;
        }
        // In a text box every line of the paragraph must fit as the reader
        // sets it in the face it names, or it wraps and the box, whose
        // height is the PDF's lines, cuts off what follows. The room
        // comes first from the right indent, then from a wider box. The
        // reader takes the box's natural size, whole points cut down. A
        // table cell among the box's lines has its own width.
        if (m_fBoxWidth > 0 && !cellIndent) {
            float over = 0;
            for (size_t k = 0; k < lines.size(); ++k)
                over = std::max(over, SetLineEnd(*lines[k], k == 0 ? first : l, left, m_pGetStringWidth) + r -
                                          std::floor(m_fBoxWidth));
            const float give = std::min(std::max(0.0f, r), over);
            r -= give;
            m_fBoxGrow = std::max(m_fBoxGrow, over - give);
        }
        const float x = previous * f * 10;
        const int k = TruncToInt(x);
        const float spacing = static_cast<float>(k) / 10;
        m_fSpacingCarry += (x - static_cast<float>(k)) / 10;
        float spaceAfter = 0;
        float w;
        if (final) {
            w = Frac(spaceBefore) + Frac(section->m_spaceAfter) + m_fSpacingCarry;
            spaceAfter = section->m_spaceAfter;
            if (w >= 0.01f) spaceAfter += static_cast<float>(TruncToInt(w * 100)) / 100;
        } else {
            w = Frac(spaceBefore) + m_fSpacingCarry;
        }
        m_fSpacingCarry = w >= 0.01f ? Frac(w) : w;
        if (cellIndent && m_pCellRoom) {
            // The cell must hold every line as either reader sets it, or
            // the line wraps and the row cuts off what follows. Pages
            // measures the first line's indent from the cell's edge;
            // LibreOffice adds it to the left indent.
            const float firstAt = std::max(first, l + first);
            for (size_t k = 0; k < lines.size(); ++k)
                m_pCellRoom->width =
                    std::max(m_pCellRoom->width, SetLineEnd(*lines[k], k == 0 ? firstAt : l, left, m_pGetStringWidth,
                                                            m_pGetStyledWidth) +
                                                     std::max(0.0f, r));
            m_pCellRoom->height += spaceBefore + static_cast<float>(lines.size()) * spacing + spaceAfter;
        }
        const std::wstring name =
            m_pStyleSheetHelper->GetCurLineStyleNameStr(spacing, tabs, spaceBefore, spaceAfter, l, r, first, 2,
                                                        alone && !m_bInBodyColumns ? m_fPageWidth : -1, tabKinds,
                                                        section->m_bRightToLeft);
        result += m_pTextHelper->GetParagraphElement(name, paragraph + end);
        paragraph.clear();
        lines.clear();
        tabs.clear();
        tabKinds.clear();
        firstParagraph = false;
    };

    for (CTextBase* node : section->m_lstChildren) {
        if (node->m_type == CTextBase::emTable) {
            CLogicTable* table = dynamic_cast<CLogicTable*>(node);
            GetLogicTable(table);
            if (!noBreaks) {
                if (lastFlow && lastChild && lastBlock) {
                    if (m_nCurPage != m_nPageCount)
                        result += m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", L"<sf:sectbr />");
                } else {
                    if (!alone && !lastBlock) m_bAfterTable = true;
                    if (alone && m_bFlowText && table) result += GetEmptyParagraphElements(table->m_layout.siz.sy);
                }
            }
            continue;
        }
        CTextLine* line = dynamic_cast<CTextLine*>(node);
        if (!line) continue;
        if (!noBreaks && m_bAfterTable) {
            result += m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", L"<sf:contbr />");
            m_bAfterTable = false;
        }
        std::vector<float> lineTabs;
        std::vector<int> lineTabKinds;
        float h = 0;
        const std::wstring words = GetPdfWords(line, lineTabs, lineTabKinds, left, h);
        if (section->m_lineMode == lmExact) h = section->m_lineSpacing;
        if (!havePrevious && firstRest > 0 && h > firstRest) {
            if (raised) raisedRise = h - firstRest;
            h = firstRest;
        } else if (havePrevious && section->m_lineMode != lmExact && std::fabs(h - previous) > 0.01f &&
                   std::fabs(MostLettersHeight(*line) - previous) <= 0.01f) {
            h = previous;
        }
        if (!havePrevious) {
            paragraph = words;
        } else if (std::fabs(h - previous) > 0.01f) {
            close(m_pTextHelper->GetBrElements(), false);
            paragraph = words;
        } else {
            paragraph += words;
        }
        lines.push_back(line);
        tabs.insert(tabs.end(), lineTabs.begin(), lineTabs.end());
        tabKinds.insert(tabKinds.end(), lineTabKinds.begin(), lineTabKinds.end());
        previous = h;
        havePrevious = true;
    }
    if (!paragraph.empty()) {
        std::wstring end;
        if (pageEnd && lastChild && m_nCurPage != m_nPageCount)
            end = noBreaks ? L"" : L"<sf:sectbr />";
        else if (lastChild && !alone && !lastBlock)
            end = L"<sf:contbr/>";
        else if (lastChild)
            end = (m_bFlowText && alone && !pageEnd) ? m_pTextHelper->GetBrElements() : L"";
        else
            end = m_pTextHelper->GetBrElements();
        close(end, true);
    }
    return result;
}

std::wstring CPagesWriter::GetPdfWords(CTextLine* line, std::vector<float>& tabs, std::vector<int>& tabKinds,
                                       float left, float& height) {
    const std::vector<const CTextWord*> words = WrittenWords(*line);
    std::wstring result, run, runTarget;
    int runType = -1;
    auto flush = [&] {
        if (!run.empty()) result += m_pTextHelper->GetHyperLineElements(runType, runTarget, run);
        run.clear();
        runTarget.clear();
    };
    for (size_t i = 0; i < words.size(); ++i) {
        if (StopRequested()) break;  // the job was cancelled
        const CTextWord* w = words[i];
        if (w->m_textSize.sy > height) height = w->m_textSize.sy;
        if (i > 0 && words[i - 1]->m_tabPos > 0) {
            int kind = nsPDFData::tkLeft;
            tabs.push_back(TabStop(words, i, left, kind));
            tabKinds.push_back(kind);
        }
        std::wstring charStyle, spaceStyle;
        SetPdfWordsStyle(*w, i + 1 < words.size() ? words[i + 1] : nullptr, i + 1 == words.size(), charStyle, spaceStyle);
        const std::wstring e = m_pTextHelper->GetTextWordsStr(*w, charStyle, spaceStyle);
        const CHyperLink& link = w->m_hyperLink;
        if (link.m_linkType == 3 || link.m_target.empty()) {
            flush();
            result += e;
        } else if (!run.empty() && link.m_target == runTarget) {
            run += e;
            runType = link.m_linkType;
        } else {
            flush();
            run = e;
            runTarget = link.m_target;
            runType = link.m_linkType;
        }
    }
    flush();
    return result;
}

void CPagesWriter::SetPdfWordsStyle(const CTextWord& w, const CTextWord* next, bool last, std::wstring& charStyle,
                                    std::wstring& spaceStyle) {
    // Both styles go straight into the page's styles: two for every word.
    charStyle = m_pStyleSheetHelper->AppendCurWordCharacterStyle(m_strCharaStyles, w);
    if (last || !next) {
        spaceStyle = L"character-style-for-space-" + ConvertIntToWstring(m_nSpaceStyleIndex, 10);
        m_pStyleSheetHelper->AppendCharacterStyleStr(m_strCharaStyles, w, spaceStyle, true, true, true, true, 2);
    } else {
        spaceStyle = L"character-style-for-space" + ConvertIntToWstring(m_nSpaceStyleIndex, 10);
        m_pStyleSheetHelper->AppendCharacterStyleStr(m_strCharaStyles, w, spaceStyle, false,
                                                     w.m_bHighlight != next->m_bHighlight,
                                                     w.m_font.m_bUnderline != next->m_font.m_bUnderline,
                                                     w.m_font.m_bStrike != next->m_font.m_bStrike, 2);
    }
    ++m_nSpaceStyleIndex;
    // A dense page has megabytes of these: handed on in slices, they are
    // written from a buffer that stays small and in the cache.
    if (m_strCharaStyles.size() >= kStyleSlice) {
        m_package.AppendSpool(m_nCharaSpool, m_strCharaStyles);
        m_strCharaStyles.clear();
    }
}

std::wstring CPagesWriter::GetEmptyParagraphElements(float h) {
    h = CappedBlankGap(h, 10);
    if (!(h >= 0)) return std::wstring();  // negative or not a number
    const std::wstring br = m_pTextHelper->GetBrElements();
    std::wstring result, xml;
    if (h >= 10) {
        const int k = TruncToInt(h / 10);
        for (int i = 0; i < k; ++i) result += m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace", br);
        const float r = h - 10.0f * static_cast<float>(k);
        if (r > 0) {
            const std::wstring name = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(r, xml);
            m_strEmptyLineStyles += xml;
            result += m_pTextHelper->GetParagraphElement(name, br);
        }
        return result;
    }
    const std::wstring name = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(h, xml);
    m_strEmptyLineStyles += xml;
    return m_pTextHelper->GetParagraphElement(name, br);
}

std::wstring CPagesWriter::GetPdfTextBox(const CTextPage& page, bool aslant) {
    for (const CTextBox* box : page.m_vecTextBoxes) {
        if (!box || !box->m_pText || IsSlantedMatrix(box->m_matrix) != aslant) continue;
        float a = 0;
        getMatrixRotateValue(box->m_matrix, a);
        int d = a > 0 ? 360 - TruncToInt(a / 6.2831855f * 360) : 0;
        // Aslant text takes its turn rounded: a cut would set text at 30
        // degrees, whose matrix comes out a hair under, at 31.
        if (IsSlantedMatrix(box->m_matrix)) d = 360 - ClockwiseTurnDegrees(box->m_matrix);
        if (box->m_pText->m_type == CTextBase::emTable) {
            GetLogicTable(dynamic_cast<CLogicTable*>(box->m_pText));
            continue;
        }
        if (box->m_pText->m_type != CTextBase::emBlock) continue;
        CTextLine* block = dynamic_cast<CTextLine*>(box->m_pText);
        if (!block) continue;
        float w = block->m_layout.siz.sx, h = block->m_layout.siz.sy;
        bool ownSpacing = false;
        float factor = 0;
        if (d == 90 || d == 270) {
            std::swap(w, h);
            ownSpacing = true;
            factor = GetRotateVerTextBoxRowSpacingValue(block);
        }
        const std::wstring text = GetPdfSection(block, true, true, true, true, ownSpacing, factor, false, false);
        const std::wstring content = m_pTextHelper->GetTextBoxLayoutElements(
            m_pTextHelper->GetTextStorageElement(text, true), L"graphic-textbox-layout-style-default");
        // A turned box turns about its centre: aslant text keeps the centre
        // of its upright frame, where the page has its text.
        CLayout at = block->m_layout;
        if (IsSlantedMatrix(box->m_matrix)) at = CentredOn(block->m_layout, w, h + 1);
        m_strDrawables += m_pTextHelper->GetTextBoxElements(at.pos.x, at.pos.y, w, h + 1, w, h + 1, content, false,
                                                            L"", L"", m_nMaxOrder, static_cast<float>(d));
    }
    return std::wstring();
}

float CPagesWriter::GetRotateVerTextBoxRowSpacingValue(CTextLine* block) const {
    float sum = 0;
    for (CTextLine* section : Children(block))
        for (CTextLine* line : Children(section))
            for (CTextBase* node : line->m_lstTextWords)
                if (const CTextWord* word = dynamic_cast<const CTextWord*>(node)) sum += word->m_textSize.sy;
    // Words that were never measured give no height to divide by; keep the
    // lines' own spacing then.
    if (!(sum > 0)) return 1;
    return block->m_layout.siz.sx / sum;
}

}  // namespace nsPagesWriter
