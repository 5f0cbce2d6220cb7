#include "PdfLib/Filters/WordMerge.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Common/Initials.h"
#include "Common/JobStop.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/TextLines.h"
#include "PdfLib/Filters/TextTree.h"

using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using namespace nsTextTree;

namespace {

using NodeList = std::list<CTextBase*>;

const std::wstring& TextOf(const CTextBase* word) { return static_cast<const CTextWord*>(word)->m_text; }

std::wstring LineText(const CTextLine* line) {
    std::wstring text;
    for (const CTextBase* w : line->m_lstTextWords) text += TextOf(w);
    return text;
}

// The painting position of a flow: its first word's sequence number.
int FlowSeq(const CTextBase* flow) {
    const CTextWord* w = FirstWord(FirstLine(dynamic_cast<const CTextLine*>(flow)));
    return w == nullptr ? 0 : w->m_seqNum;
}

}  // namespace

bool DeleteSameWords(CTextLine* la, CTextLine* lb) {
    if (la == nullptr || lb == nullptr || IsTable(la) || IsTable(lb)) return false;
    NodeList work(la->m_lstTextWords.begin(), la->m_lstTextWords.end());
    work.insert(work.end(), lb->m_lstTextWords.begin(), lb->m_lstTextWords.end());
    NodeList retained, dropped;
    while (!work.empty()) {
        CTextBase* w = work.front();
        // A copy has the same text and lies over the word; two real words of
        // a line that merely repeat ("the ... the") are no copies.
        auto copy = work.end();
        float widest = -4095;
        for (auto it = std::next(work.begin()); it != work.end(); ++it) {
            if (TextOf(*it) != TextOf(w)) continue;
            float width = CommonRect(w->m_layout, (*it)->m_layout).siz.sx;
            if (!(width > 0)) continue;
            if (copy == work.end() || width > widest) {
                copy = it;
                widest = width;
            }
        }
        if (copy == work.end()) {
            if (retained.size() < 2) return false;
            retained.push_back(w);
            work.pop_front();
            continue;
        }
        CTextBase* d = *copy;
        if (Left(d) > Left(w)) {
            retained.push_back(w);
            dropped.push_back(d);
        } else {
            retained.push_back(d);
            dropped.push_back(w);
        }
        work.erase(copy);
        work.pop_front();
    }
    retained.sort(SortByXPos);
    DeleteNodes(dropped);
    la->m_lstTextWords.swap(retained);
    lb->m_lstTextWords.clear();
    return true;
}

bool SameText(CTextLine* la, CTextLine* lb, bool& deleteFirst) {
    if (la == nullptr || lb == nullptr || IsTable(la) || IsTable(lb)) return false;
    std::wstring ta = LineText(la), tb = LineText(lb);
    if (ta.find(tb) != std::wstring::npos) {
        deleteFirst = false;
        return true;
    }
    if (tb.find(ta) != std::wstring::npos) {
        deleteFirst = true;
        return true;
    }
    return false;
}

bool DeleteSameText(CTextLine* flowA, CTextLine* flowB) { return DeleteSameWords(FirstLine(flowA), FirstLine(flowB)); }

bool DeleteSubText(CTextLine* flowA, CTextLine* flowB, bool& deleteFirst) {
    return SameText(FirstLine(flowA), FirstLine(flowB), deleteFirst);
}

namespace {

// The smallest and largest painting position of the words of one line, with
// GetBlockMinMaxSeqNum's starting values.
void LineMinMaxSeq(const CTextLine* line, int& smallest, int& largest) {
    smallest = 65535;
    largest = -1;
    for (const CTextBase* w : line->m_lstTextWords) {
        const int seq = static_cast<const CTextWord*>(w)->m_seqNum;
        smallest = std::min(smallest, seq);
        largest = std::max(largest, seq);
    }
}

}  // namespace

void MergeWords(CTextPage* page) {
    NodeList& flows = page->m_lstTexts;
    // Sorted by each flow's number taken once, in the list's stable order:
    // the list's own sort took it again at every comparison.
    std::vector<std::pair<int, CTextBase*>> keyed;
    keyed.reserve(flows.size());
    for (CTextBase* flow : flows) keyed.emplace_back(FlowSeq(flow), flow);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<int, CTextBase*>& x, const std::pair<int, CTextBase*>& y) {
                         return x.first < y.first;
                     });
    auto at = flows.begin();
    for (const auto& entry : keyed) *at++ = entry.second;
    if (flows.size() < 2) return;
    auto a = flows.begin();
    auto b = std::next(a);
    // The painting positions of flow a while it takes in the pieces of one
    // line after it: a piece only adds its words, so the range grows by the
    // piece's own. Scanning the whole grown flow for every piece was
    // quadratic in a line painted word by word (tens of thousands of pieces).
    // Valid only right after such a merge; any other step rescans.
    bool seqKnown = false;
    int knownMin = 0, knownMax = 0;
    auto advance = [&]() {
        a = b;
        ++b;
    };
    auto removeA = [&]() {
        delete *a;
        flows.erase(a);
        advance();
    };
    auto removeB = [&]() {
        delete *b;
        b = flows.erase(b);
    };
    while (b != flows.end()) {
        if (StopRequested()) break;  // the job was cancelled
        const bool spliced = seqKnown;
        seqKnown = false;
        CTextLine* fa = AsLine(*a);
        CTextLine* fb = AsLine(*b);
        CLayout x = CommonRect(fa->m_layout, fb->m_layout);
        double smaller = SmallerHeight(fa, fb);
        if (!(x.siz.sy > 0.8 * smaller)) {
            advance();
            continue;
        }
        if (x.siz.sx > 0) {
            bool deleteFirst = false;
            if (DeleteSameText(fa, fb)) {
                removeB();
                CombineSubRect(fa);
                continue;
            }
            if (DeleteSubText(fa, fb, deleteFirst)) {
                if (deleteFirst) {
                    removeA();
                } else {
                    removeB();
                }
                continue;
            }
        }
        float ha = Height(fa), hb = Height(fb);
        if (hb > 0 && TallerThanTwice(ha, hb) && Left(fb) > Left(fa)) {
            CTextWord* w = FirstWord(FirstLine(fa));
            if (w != nullptr && w->m_font.m_size >= 18 && FirstLineToTextBox(page, fa)) {
                removeA();
            } else {
                advance();
            }
            continue;
        }
        if (ha > 0 && TallerThanTwice(hb, ha) && Left(fa) > Left(fb)) {
            CTextWord* w = FirstWord(FirstLine(fb));
            if (w != nullptr && w->m_font.m_size >= 18) {
                if (FirstLineToTextBox(page, fb)) removeB();
            } else {
                advance();
            }
            continue;
        }
        if (x.siz.sx < 0.2f * SmallerWidth(fa, fb) && x.siz.sx < 10 && Left(fb) > Left(fa)) {
            int minA = knownMin, maxA = knownMax, minB = 0, maxB = 0;
            if (!spliced) GetMinMaxSeq(fa, minA, maxA);
            GetMinMaxSeq(fb, minB, maxB);
            CTextLine* la = FirstLine(fa);
            CTextLine* lb = FirstLine(fb);
            if (minB != maxA + 1 || la == nullptr || lb == nullptr) {
                advance();
                continue;
            }
            if (Height(la) > Height(lb) && Ratio(Height(la), Height(lb)) > 2.5) {
                if (FirstLineToTextBox(page, fa)) {
                    removeA();
                } else {
                    advance();
                }
                continue;
            }
            if (Ratio(Height(lb), Height(la)) > 2.5) {
                if (FirstLineToTextBox(page, fb)) removeB();
                continue;
            }
            // Two pieces of one line painted one right after the other.
            int pieceMin = 0, pieceMax = 0;
            LineMinMaxSeq(lb, pieceMin, pieceMax);
            knownMin = std::min(minA, pieceMin);
            knownMax = std::max(maxA, pieceMax);
            seqKnown = true;
            la->m_lstTextWords.splice(Left(la) > Left(lb) ? la->m_lstTextWords.begin() : la->m_lstTextWords.end(),
                                      lb->m_lstTextWords);
            la->m_layout = UnionRect(la->m_layout, lb->m_layout);
            FirstChild(fa)->m_layout = la->m_layout;
            fa->m_layout = la->m_layout;
            removeB();
            continue;
        }
        advance();
    }
}
