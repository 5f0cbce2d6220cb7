#include "PdfLib/Filters/TextFilter.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "Common/JobStop.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/TextLines.h"
#include "PdfLib/Filters/TextTree.h"
#include "PdfLib/Filters/WordMerge.h"

using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextBase;
using nsPDFData::CTextBox;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using namespace nsTextTree;

namespace {

using NodeList = std::list<CTextBase*>;

float PageWidth(const CTextPage* page) { return page->m_layout.siz.sx; }

void CollectWords(CTextBase* node, std::vector<CTextWord*>& words) {
    CTextLine* line = AsLine(node);
    if (line == nullptr) return;
    for (CTextBase* w : line->m_lstTextWords) {
        if (CTextWord* word = AsWord(w)) words.push_back(word);
    }
    for (CTextBase* c : line->m_lstChildren) CollectWords(c, words);
}

int DominantSize(const std::vector<CTextWord*>& words) {
    std::map<int, int> counts;
    for (const CTextWord* w : words) ++counts[static_cast<int>(w->m_font.m_size)];
    int best = 0, bestCount = 0;
    for (const auto& entry : counts) {
        if (entry.second > bestCount) {
            best = entry.first;
            bestCount = entry.second;
        }
    }
    return best;
}

// Recognised lines are sized by their letters' heights, to within a point;
// neighbouring lines further apart in size are type of another size (a
// heading over its body, which would otherwise be raised to the heading's).
constexpr float kSameSizeRun = 1.1f;

// Neighbouring recognised lines within a point of each other get the
// largest dominant size of their run.
void FontPass(CTextLine* block) {
    NodeList& lines = block->m_lstChildren;
    if (lines.empty()) return;
    auto runStart = lines.begin();
    int d = FindLineMaxFontSize(AsLine(*runStart));
    int e = d;
    for (auto it = std::next(lines.begin()); it != lines.end(); ++it) {
        int s = FindLineMaxFontSize(AsLine(*it));
        if (std::max(d, s) - std::min(e, s) > kSameSizeRun) {
            SetBlockLinesFont(block, runStart, it, d);
            runStart = it;
            d = e = s;
        } else {
            d = std::max(d, s);
            e = std::min(e, s);
        }
    }
    SetBlockLinesFont(block, runStart, lines.end(), d);
}

// Flows by top, blocks by left, lines by top; the font pass on every block
// when asked.
void SortTree(CTextPage* page, bool fontPass) {
    page->m_lstTexts.sort(SortByYPos);
    for (CTextBase* f : page->m_lstTexts) {
        CTextLine* flow = AsLine(f);
        flow->m_lstChildren.sort(SortByXPos);
        for (CTextBase* b : flow->m_lstChildren) {
            CTextLine* block = AsLine(b);
            block->m_lstChildren.sort(SortByYPos);
            if (fontPass) FontPass(block);
        }
    }
}

bool HasNoWords(const CTextBase* node) {
    const CTextLine* line = dynamic_cast<const CTextLine*>(node);
    return line == nullptr || line->m_lstTextWords.empty();
}

// The writers of flowing documents place tables only in the first column of
// a flow: later tables become text boxes. Lines that lost all their words and
// blocks and flows left empty are removed.
void CleanUpFlows(CTextPage* page) {
    NodeList& flows = page->m_lstTexts;
    for (auto f = flows.begin(); f != flows.end();) {
        CTextLine* flow = AsLine(*f);
        bool firstBlock = true;
        for (auto b = flow->m_lstChildren.begin(); b != flow->m_lstChildren.end();) {
            CTextLine* block = AsLine(*b);
            block->m_lstChildren.sort(SortByYPos);
            for (auto c = block->m_lstChildren.begin(); c != block->m_lstChildren.end();) {
                CTextBase* child = *c;
                if (IsTable(child)) {
                    if (firstBlock) {
                        ++c;
                    } else {
                        c = block->m_lstChildren.erase(c);
                        MoveToTextBox(page, AsLine(child));
                    }
                } else if (HasNoWords(child)) {
                    delete child;
                    c = block->m_lstChildren.erase(c);
                } else {
                    ++c;
                }
            }
            firstBlock = false;
            if (block->m_lstChildren.empty()) {
                delete block;
                b = flow->m_lstChildren.erase(b);
            } else {
                ++b;
            }
        }
        if (flow->m_lstChildren.empty()) {
            delete flow;
            f = flows.erase(f);
        } else {
            ++f;
        }
    }
}

// Small text beside a page's text, in its margin (a thumb tab with the page
// number, a marginal note, a page number beside the running head), is no
// column of the flow: as one, Word pads it down to its place with empty
// paragraphs, and once the main column grows in the substitute font the tab
// and then what follows are pushed onto pages of their own. A margin object
// is the first or last block of a flow of several blocks, narrow beside the
// widest block of its flow, short beside the block next to it, and clear of
// all other text of the page on its side; its lines become text boxes where
// they stand.
bool IsMarginBlock(const CTextPage* page, const CTextLine* flow, const CTextLine* block, const CTextLine* neighbour) {
    float widest = 0;
    for (const CTextBase* b : flow->m_lstChildren) {
        if (b != block) widest = std::max(widest, Width(b));
    }
    if (!(Width(block) <= 0.3f * widest) || !(Height(block) <= 0.5f * Height(neighbour))) return false;
    for (const CTextBase* c : block->m_lstChildren) {
        if (dynamic_cast<const CTextLine*>(c) == nullptr || IsTable(c)) return false;
    }
    const bool right = Left(block) >= Right(neighbour);
    constexpr float kTouch = 1;
    for (const CTextBase* f : page->m_lstTexts) {
        for (const CTextBase* b : static_cast<const CTextLine*>(f)->m_lstChildren) {
            if (b == block) continue;
            if (right ? Right(b) > Left(block) + kTouch : Left(b) < Right(block) - kTouch) return false;
        }
    }
    return true;
}

void MarginBlocksToTextBoxes(CTextPage* page) {
    for (CTextBase* f : page->m_lstTexts) {
        CTextLine* flow = AsLine(f);
        NodeList& blocks = flow->m_lstChildren;
        if (blocks.size() < 2) continue;
        bool changed = false;
        for (int side = 0; side < 2 && blocks.size() >= 2; ++side) {
            CTextLine* block = AsLine(side == 0 ? blocks.front() : blocks.back());
            CTextLine* neighbour = AsLine(side == 0 ? *std::next(blocks.begin()) : *std::prev(blocks.end(), 2));
            if (!IsMarginBlock(page, flow, block, neighbour)) continue;
            for (CTextBase* line : block->m_lstChildren) MoveToTextBox(page, AsLine(line));
            block->m_lstChildren.clear();
            if (side == 0) {
                blocks.pop_front();
            } else {
                blocks.pop_back();
            }
            delete block;
            changed = true;
        }
        if (changed) CombineSubRect(flow);
    }
}

// Gives every table of a slide a block of its own.
void SplitTableBlocks(CTextLine* flow) {
    NodeList& blocks = flow->m_lstChildren;
    for (auto it = blocks.begin(); it != blocks.end();) {
        auto insertAt = std::next(it);
        CTextLine* current = AsLine(*it);
        current->m_lstChildren.sort(SortByYPos);
        while (true) {
            NodeList& children = current->m_lstChildren;
            auto table = std::find_if(children.begin(), children.end(), [](CTextBase* c) { return IsTable(c); });
            if (table == children.end() || children.size() == 1) break;
            if (table == children.begin()) {
                auto* rest = new CTextLine(CTextBase::emBlock);
                rest->m_lstChildren.splice(rest->m_lstChildren.end(), children, std::next(table), children.end());
                blocks.insert(insertAt, rest);
                CombineSubRect(current);
                CombineSubRect(rest);
                current = rest;
                continue;
            }
            // The table gets a block of its own after its block, and what
            // followed it a further block after that one.
            auto* rest = new CTextLine(CTextBase::emBlock);
            rest->m_lstChildren.splice(rest->m_lstChildren.end(), children, std::next(table), children.end());
            auto* own = new CTextLine(CTextBase::emBlock);
            own->m_lstChildren.splice(own->m_lstChildren.end(), children, table);
            blocks.insert(insertAt, own);
            CombineSubRect(current);
            CombineSubRect(own);
            if (rest->m_lstChildren.empty()) {
                delete rest;
                break;
            }
            blocks.insert(insertAt, rest);
            CombineSubRect(rest);
            current = rest;
        }
        it = insertAt;
    }
}

}  // namespace

int FindLineMaxFontSize(const CTextLine* line) {
    std::vector<CTextWord*> words;
    if (line != nullptr) {
        for (CTextBase* w : line->m_lstTextWords) {
            if (CTextWord* word = AsWord(w)) words.push_back(word);
        }
    }
    return DominantSize(words);
}

void SetLineFont(CTextLine* line, int size) {
    if (line == nullptr) return;
    for (CTextBase* w : line->m_lstTextWords) {
        if (CTextWord* word = AsWord(w)) word->m_font.m_size = static_cast<float>(size);
    }
}

void SetBlockLinesFont(CTextLine* block, NodeList::iterator first, NodeList::iterator end, int size) {
    if (first == end) {
        if (first != block->m_lstChildren.end()) SetLineFont(AsLine(*first), size);
        return;
    }
    for (auto it = first; it != end; ++it) SetLineFont(AsLine(*it), size);
}

void SetFontSizeForTable(CLogicTable* table) {
    std::vector<CTextWord*> words;
    for (CLogicUnitCell* cell : table->m_vecCells) {
        if (cell != nullptr && cell->m_pContent != nullptr) CollectWords(cell->m_pContent, words);
    }
    int size = DominantSize(words);
    for (CTextWord* w : words) w->m_font.m_size = static_cast<float>(size);
}

void PushTableInTextList(CTextPage* page, bool sizeFonts) {
    for (CGrid* grid : page->m_vecTableGrids) {
        if (grid == nullptr) continue;
        CLogicTable* table = grid->m_pLogicTable;
        // The table now belongs to the text tree; the emptied grid goes.
        grid->m_pLogicTable = nullptr;
        delete grid;
        if (table == nullptr) continue;
        if (sizeFonts) SetFontSizeForTable(table);
        table->m_seqNum = 65535;
        auto* block = new CTextLine(CTextBase::emBlock);
        block->m_lstChildren.push_back(table);
        block->m_layout = table->m_layout;
        auto* flow = new CTextLine(CTextBase::emFlow);
        flow->m_lstChildren.push_back(block);
        flow->m_layout = table->m_layout;
        page->m_lstTexts.push_back(flow);
    }
    page->m_vecTableGrids.clear();
}

bool HasTable(const CTextLine* flow) {
    for (CTextBase* b : flow->m_lstChildren) {
        const CTextLine* block = AsLine(b);
        if (block == nullptr) continue;
        for (CTextBase* c : block->m_lstChildren) {
            if (IsTable(c)) return true;
        }
    }
    return false;
}

void CombineWordLines(CTextPage* page) {
    NodeList& flows = page->m_lstTexts;
    const float pageWidth = PageWidth(page);
    for (CTextBase* f : flows) CountWhiteWidth(AsLine(f), pageWidth);
    flows.sort(SortByYPos);
    if (flows.empty()) return;
    if (flows.size() == 1) {
        RemoveSingleFlowBlocks(AsLine(flows.front()));
        return;
    }
    auto groupStart = flows.begin();
    while (groupStart != flows.end()) {
        if (StopRequested()) break;  // the job was cancelled
        CTextLine* a = AsLine(*groupStart);
        std::vector<CLayout*> gutters;
        CopyWhiteSpaceRenew(a->m_vecWhiteSpaces, gutters);
        int groupMin = 0, groupMax = 0;
        GetMinMaxSeq(a, groupMin, groupMax);
        std::vector<CTextLine*> group{a};
        GroupBlockSeqs groupBlocks;
        AppendBlockSeqs(a, groupBlocks);
        enum { kRanOut, kClosed, kSkipB, kAbandoned } outcome = kRanOut;
        auto it = std::next(groupStart);
        for (; it != flows.end(); ++it) {
            CTextLine* b = AsLine(*it);
            if (HasTable(a)) {
                outcome = kAbandoned;
                break;
            }
            if (HasTable(b)) {
                outcome = kSkipB;
                break;
            }
            const std::vector<CLayout*>& bg = b->m_vecWhiteSpaces;
            std::vector<int> gi, bi;
            auto meets = [&](size_t i, size_t j) { return CommonRect(*gutters[i], *bg[j]).siz.sx >= 0; };
            if (gutters.size() >= bg.size()) {
                for (size_t i = 0; i < gutters.size(); ++i)
                    for (size_t j = 0; j < bg.size(); ++j)
                        if (meets(i, j)) gi.push_back(static_cast<int>(i)), bi.push_back(static_cast<int>(j));
            } else {
                for (size_t j = 0; j < bg.size(); ++j)
                    for (size_t i = 0; i < gutters.size(); ++i)
                        if (meets(i, j)) gi.push_back(static_cast<int>(i)), bi.push_back(static_cast<int>(j));
            }
            const int k = static_cast<int>(gi.size());
            const int n = static_cast<int>(std::max(gutters.size(), bg.size()));
            std::vector<CLayout*> merged;
            bool join = false;
            int bMin = 0, bMax = 0;
            GetMinMaxSeq(b, bMin, bMax);
            if (k == n && k >= 3) {
                MergeCommonWhiteSpace(gutters, bg, merged, k, gi, bi);
                join = (bMin < groupMax && bMax > groupMin) || IsBlockSeqNumContinuous(n, groupBlocks, merged, b);
            } else if (k == 2 && gutters.size() == 2 && bg.size() == 2) {
                MergeCommonWhiteSpace(gutters, bg, merged, k, gi, bi);
                join = true;
            }
            if (!join) {
                ClearWhiteSpace(merged);
                outcome = kClosed;
                break;
            }
            group.push_back(b);
            AppendBlockSeqs(b, groupBlocks);
            CopyWhiteSpace(merged, gutters);
            groupMin = std::min(groupMin, bMin);
            groupMax = std::max(groupMax, bMax);
        }
        if (outcome == kAbandoned) {
            ClearWhiteSpace(gutters);
            groupStart = it;
            continue;
        }
        if (group.size() == 1) {
            RemoveSingleFlowBlocks(a);
        } else {
            auto groupEnd = std::next(groupStart, static_cast<long>(group.size()));
            ResetBlocksForFlows(groupStart, groupEnd, gutters, false);
            flows.erase(std::next(groupStart), groupEnd);
        }
        ClearWhiteSpace(gutters);
        groupStart = (outcome == kSkipB) ? std::next(it) : it;
    }
}

namespace {

// The rectangles of blocks as CombineSubRect last gave them, each with the
// line count and last line the block had then. While only lines are
// appended to a block, its rectangle grows from the remembered one by the
// new lines alone, in the order a whole recomputation would take them: a
// row that swallows the rows after it one by one, each adding a line to
// each of its columns, used to combine every line of its columns again at
// each join. Whoever changes a block in any other way forgets it first.
class CBlockRects {
public:
    // The block's rectangle, combined again only when it is not known.
    CLayout RectOf(CTextLine* block) {
        if (!block || block->m_lstChildren.empty()) return CombineSubRect(block);
        const auto found = m_known.find(block);
        if (found != m_known.end() && Holds(block, found->second)) {
            block->m_layout = found->second.rect;
            return found->second.rect;
        }
        const CLayout rect = CombineSubRect(block);
        m_known[block] = CEntry{block->m_lstChildren.size(), block->m_lstChildren.back(), rect};
        return rect;
    }
    // Appends source's lines to the end of block, growing its rectangle
    // when it is known.
    void Append(CTextLine* block, CTextLine* source) {
        const auto found = m_known.find(block);
        if (found == m_known.end() || !Holds(block, found->second)) {
            block->m_lstChildren.splice(block->m_lstChildren.end(), source->m_lstChildren);
            return;
        }
        const auto last = std::prev(block->m_lstChildren.end());
        block->m_lstChildren.splice(block->m_lstChildren.end(), source->m_lstChildren);
        CEntry& entry = found->second;
        entry.rect = CombineSubRectAfter(block, last, entry.rect);
        entry.count = block->m_lstChildren.size();
        entry.last = block->m_lstChildren.back();
    }
    void Forget(const CTextLine* block) { m_known.erase(block); }
    void Clear() { m_known.clear(); }

private:
    struct CEntry {
        size_t count;
        const CTextBase* last;
        CLayout rect;
    };
    static bool Holds(const CTextLine* block, const CEntry& entry) {
        return !block->m_lstChildren.empty() && entry.count == block->m_lstChildren.size() &&
               entry.last == block->m_lstChildren.back();
    }
    std::map<const CTextLine*, CEntry> m_known;
};

}  // namespace

void CombinePptLines(CTextPage* page) {
    NodeList& flows = page->m_lstTexts;
    const float pageWidth = PageWidth(page);
    for (CTextBase* f : flows) CountWhiteWidth(AsLine(f), pageWidth);
    flows.sort(SortByYPos);
    if (flows.size() < 2) return;
    // The block the last join merged into: a row that swallows the rows
    // after it one by one then measures only what each brings.
    CMergeTarget merged;
    CBlockRects rects;
    auto a = flows.begin();
    auto b = std::next(a);
    while (b != flows.end()) {
        if (StopRequested()) break;  // the job was cancelled
        CTextLine* fa = AsLine(*a);
        CTextLine* fb = AsLine(*b);
        bool absorbA = fa->m_vecWhiteSpaces.size() >= fb->m_vecWhiteSpaces.size();
        CTextLine* k = absorbA ? fa : fb;
        CTextLine* l = absorbA ? fb : fa;
        bool match = true;
        for (const CLayout* g : k->m_vecWhiteSpaces) {
            int overlaps = 0;
            for (const CLayout* h : l->m_vecWhiteSpaces) {
                if (CommonRect(*g, *h).siz.sx > 0) ++overlaps;
            }
            if (overlaps != 1) {
                match = false;
                break;
            }
        }
        if (!match) {
            a = b;
            ++b;
            continue;
        }
        for (auto x = l->m_lstChildren.begin(); x != l->m_lstChildren.end();) {
            CTextLine* block = AsLine(*x);
            auto target = std::find_if(k->m_lstChildren.begin(), k->m_lstChildren.end(), [&](CTextBase* kb) {
                return CommonRect(kb->m_layout, block->m_layout).siz.sx > 0;
            });
            x = l->m_lstChildren.erase(x);
            if (target == k->m_lstChildren.end()) {
                // No block of the absorbing row lies above or below it: it
                // joins that row as a block of its own.
                k->m_lstChildren.push_back(block);
                continue;
            }
            CTextLine* into = AsLine(*target);
            if (merged.Is(into) || merged.Is(block)) merged.Forget();
            rects.Forget(block);
            rects.Append(into, block);
            delete block;
        }
        delete l;
        if (absorbA) {
            b = flows.erase(b);
        } else {
            flows.erase(a);
            a = b;
            ++b;
        }
        // The block the last join of blocks merged into is known there.
        const CTextLine* known = merged.Holds(merged.Block()) ? merged.Block() : nullptr;
        CombineSubRectBy(k, [&](CTextLine* child) { return child == known ? merged.Rect() : rects.RectOf(child); });
        const size_t blocks = k->m_lstChildren.size();
        CountWhiteWidth(k, pageWidth, merged);
        // Blocks joined there were changed and deleted.
        if (k->m_lstChildren.size() != blocks) rects.Clear();
    }
}

void WordFilter(CTextPage* page) {
    if (page->m_lstTexts.empty()) {
        if (!page->m_vecTableGrids.empty()) PushTableInTextList(page, false);
        return;
    }
    MergeWords(page);
    PushTableInTextList(page, false);
    // A cancelled job's page is thrown away: each step is left at once.
    if (StopRequested()) return;
    SubLineByYPos(page);
    if (StopRequested()) return;
    for (CTextBase* f : page->m_lstTexts) {
        SubLineByXPos(AsLine(f));
        JoinLinePieces(AsLine(f));
    }
    if (StopRequested()) return;
    SubColumnByYPos(page);
    if (StopRequested()) return;
    CombineWordLines(page);
    if (StopRequested()) return;
    page->m_lstTexts.sort(SortByYPos);
    for (CTextBase* f : page->m_lstTexts) AsLine(f)->m_lstChildren.sort(SortByXPos);
    CleanUpFlows(page);
    MarginBlocksToTextBoxes(page);
}

void WordFilterOCR(CTextPage* page) {
    if (page->m_lstTexts.empty()) {
        if (!page->m_vecTableGrids.empty()) PushTableInTextList(page, true);
        return;
    }
    MergeWords(page);
    PushTableInTextList(page, true);
    SubLineByYPos(page);
    for (CTextBase* f : page->m_lstTexts) SubLineByXPos(AsLine(f));
    SubColumnByYPos(page);
    CombineWordLines(page);
    SortTree(page, true);
}

namespace {

void PptChain(CTextPage* page, bool mergeWords) {
    if (page->m_lstTexts.empty()) {
        if (!page->m_vecTableGrids.empty()) PushTableInTextList(page, false);
        return;
    }
    if (mergeWords) MergeWords(page);
    PushTableInTextList(page, false);
    SubLineByYPos(page);
    for (CTextBase* f : page->m_lstTexts) {
        SubLineByXPos(AsLine(f));
        if (mergeWords) JoinLinePieces(AsLine(f));
    }
    SubColumnByYPos(page);
    CombinePptLines(page);
    page->m_lstTexts.sort(SortByYPos);
    for (CTextBase* f : page->m_lstTexts) {
        CTextLine* flow = AsLine(f);
        flow->m_lstChildren.sort(SortByXPos);
        SplitTableBlocks(flow);
    }
    for (CTextBox* box : page->m_vecTextBoxes) {
        if (!IsTable(box->m_pText)) continue;
        auto* block = new CTextLine(CTextBase::emBlock);
        block->m_layout = box->m_pText->m_layout;
        block->m_lstChildren.push_back(box->m_pText);
        box->m_pText = block;
    }
}

}  // namespace

void PptFilter(CTextPage* page) { PptChain(page, true); }

void PptFilterOCR(CTextPage* page) {
    PptChain(page, false);
    SortTree(page, true);
}
