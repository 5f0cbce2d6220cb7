#pragma once
// Small accessors for walking the text tree (flow -> block -> line -> word),
// shared by the layout filters. Not part of the filters' interface.

#include <algorithm>
#include <iterator>
#include <list>

#include "Common/BaseData.h"

namespace nsTextTree {

using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

using nsPDFData::Bottom;
using nsPDFData::Right;
inline float Right(const CTextBase* n) { return Right(n->m_layout); }
inline float Bottom(const CTextBase* n) { return Bottom(n->m_layout); }
inline float Left(const CTextBase* n) { return n->m_layout.pos.x; }
inline float Top(const CTextBase* n) { return n->m_layout.pos.y; }
inline float Width(const CTextBase* n) { return n->m_layout.siz.sx; }
inline float Height(const CTextBase* n) { return n->m_layout.siz.sy; }

// Every node below a page is a CTextLine; a foreign node answers null.
inline CTextLine* AsLine(CTextBase* node) { return dynamic_cast<CTextLine*>(node); }
inline CTextWord* AsWord(CTextBase* node) { return dynamic_cast<CTextWord*>(node); }

inline bool IsTable(const CTextBase* node) { return node != nullptr && node->m_type == CTextBase::emTable; }

inline CTextLine* FirstChild(const CTextLine* node) {
    return (node == nullptr || node->m_lstChildren.empty()) ? nullptr : AsLine(node->m_lstChildren.front());
}
// The first line (or table) of a flow's first block.
inline CTextLine* FirstLine(const CTextLine* flow) { return FirstChild(FirstChild(flow)); }
inline CTextWord* FirstWord(const CTextLine* line) {
    return (line == nullptr || line->m_lstTextWords.empty()) ? nullptr : AsWord(line->m_lstTextWords.front());
}
inline CTextWord* LastWord(const CTextLine* line) {
    return (line == nullptr || line->m_lstTextWords.empty()) ? nullptr : AsWord(line->m_lstTextWords.back());
}
inline CTextWord* SecondWord(const CTextLine* line) {
    return (line == nullptr || line->m_lstTextWords.size() < 2) ? nullptr
                                                               : AsWord(*std::next(line->m_lstTextWords.begin()));
}
// The kind of a flow: a wrapped table's flow starts with the table.
inline bool IsTableFlow(const CTextLine* flow) { return IsTable(FirstLine(flow)); }

inline float SmallerHeight(const CTextBase* a, const CTextBase* b) { return std::min(Height(a), Height(b)); }
inline float SmallerWidth(const CTextBase* a, const CTextBase* b) { return std::min(Width(a), Width(b)); }

// a / b, or 0 when b is not positive, so that degenerate boxes never produce
// an infinite or undefined ratio.
inline double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// Deletes every node of a list and empties it.
inline void DeleteNodes(std::list<CTextBase*>& nodes) {
    for (CTextBase* n : nodes) delete n;
    nodes.clear();
}

}  // namespace nsTextTree
