#pragma once
// Rectangle arithmetic, the drawn-rectangle test, ordering predicates and
// cached word measurement that every layout filter, the graphics filters,
// the table builder, link attachment and page capture share. Their exact comparisons (strict or not, which edge, tolerances) are
// relied on by all of them, so change none without checking every caller.
//
// All arithmetic is single precision. Rectangles are top-left corner plus
// size, y growing downwards.

#include <functional>
#include <list>
#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"

// --- Rectangles -----------------------------------------------------------

// The smallest rectangle holding both.
nsPDFData::CLayout UnionRect(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);
// The intersection, not clamped: rectangles that are apart give a zero or
// negative width or height, and callers test the sign.
nsPDFData::CLayout CommonRect(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);
// True when the intersection has positive width and height; touching does
// not count.
bool HasCommonRect(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);
// The intersection with offset added to its width and height (corner kept).
nsPDFData::CLayout CommonRectOffset(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b, float offset);
// True when inner lies inside outer; shared edges count as inside.
bool ContainRect(const nsPDFData::CLayout& outer, const nsPDFData::CLayout& inner);
// ContainRect with a tolerance on each of the four edges.
bool ContainRectOffset(const nsPDFData::CLayout& outer, const nsPDFData::CLayout& inner, float tolerance);
// True when inner lies horizontally inside outer and at least 90 % of its
// height is covered by outer.
bool ContainRectOffset(const nsPDFData::CLayout& outer, const nsPDFData::CLayout& inner);

// --- Drawn shapes ---------------------------------------------------------

// A closed shape of four or five straight segments whose opposite sides
// match within 3 points and whose sides are thin: a drawn rectangle.
bool IsRectangle(nsPDFData::CGraphicsLine* shape);
// A shape of one subpath that encloses an area: filled (a fill closes its
// path), or stroked around back to where it started. Connectors, rules and
// arrows drawn open are not.
bool IsClosedShape(const nsPDFData::CGraphicsLine& shape);
// Whether text (a line's or a word's box) lies wholly inside the closed
// shape: inside its box, which capture keeps in whole points.
bool LiesInShape(const nsPDFData::CGraphicsLine& shape, const nsPDFData::CLayout& text);

// --- Boxes by bands down the page ------------------------------------------

// Boxes indexed by the bands of the page they reach into, so that a lookup
// by position visits only the boxes near it and a stage stays linear in
// what its page holds. Whatever reaches past the page counts in its first
// or last band.
class CBoxBands {
public:
    explicit CBoxBands(float pageHeight);
    // Files the box numbered index under every band from top to bottom.
    void Add(size_t index, float top, float bottom);
    // The boxes filed under the band of y.
    const std::vector<size_t>& At(float y) const { return m_bands[Band(y)]; }
    // The band y falls in, and the boxes filed under a band: a box's
    // lookup visits the bands from its top's to its bottom's.
    size_t Band(float y) const;
    const std::vector<size_t>& InBand(size_t band) const { return m_bands[band]; }

private:
    std::vector<std::vector<size_t>> m_bands;
};

// --- Ordering predicates (strict less-than; sort with stable sorts) -------

bool SortByXPos(const nsPDFData::CTextBase* a, const nsPDFData::CTextBase* b);
bool SortByYPos(const nsPDFData::CTextBase* a, const nsPDFData::CTextBase* b);
bool SortGraphByYPos(const nsPDFData::CGraphicsLine* a, const nsPDFData::CGraphicsLine* b);
bool SortGraphicsLinesBySeqNum(const nsPDFData::CGraphicsLine* a, const nsPDFData::CGraphicsLine* b);
bool SortLineByXPos(const nsPDFData::sGraphics* a, const nsPDFData::sGraphics* b);
bool SortLineByYPos(const nsPDFData::sGraphics* a, const nsPDFData::sGraphics* b);

// --- Cached word measurement ----------------------------------------------

// width and height receive the word's measured text size. A cached width
// above 0 is returned without measuring; otherwise measure is asked and its
// answer, whatever it is, cached. Callers set width and height to 0 first,
// so a callback that writes nothing leaves the cache empty and the next call
// measures again. A null callback or a node that is no word measures
// nothing.
void CalculateWordSize(nsPDFData::CTextBase* word, float& width, float& height, GetStringWidthFunc measure);
// The same for one space in the word's font, cached separately. A failed
// measurement prints the font name and the bold and italic flags (0 or 1) on
// one line of standard output and is cached all the same.
void CalculateWordSpaceSize(nsPDFData::CTextBase* word, float& width, float& height, GetStringWidthFunc measure);

// --- Text subtrees ----------------------------------------------------------

// Re-measures every word under node (each word takes its measured height)
// and recomputes the rectangles of node and of every non-empty node below it.
// With a null callback nothing changes and node's rectangle is returned.
nsPDFData::CLayout ReCalculateTextLayout(nsPDFData::CTextLine* node, GetStringWidthFunc measure);
// The same for a node whose children up to lastMeasured were re-measured
// last and have not changed since, their rectangle being measured: only the
// children after lastMeasured are measured. Measuring a child again that
// nothing changed gives the same rectangles, so the result is the same.
nsPDFData::CLayout ReCalculateTextLayoutAfter(nsPDFData::CTextLine* node,
                                              std::list<nsPDFData::CTextBase*>::iterator lastMeasured,
                                              const nsPDFData::CLayout& measured, GetStringWidthFunc measure);
// Moves every word under node by (dx, dy) and recomputes the rectangles the
// same way, without measuring. Returns node's new rectangle.
nsPDFData::CLayout SetLayoutOffset(nsPDFData::CTextLine* node, float dx, float dy);
// Moves every top of the subtree (words and nodes) down by dy and shrinks
// every height by dh; nothing is recomputed.
void modifyFlowLayout(nsPDFData::CTextLine* node, float dy, float dh);
// Recomputes and stores the rectangles of node's subtree from its words and
// returns node's rectangle. A line without words keeps its stored rectangle
// and answers the no-rectangle value (0, 0, -1, 0); a table keeps its own.
nsPDFData::CLayout CombineSubRect(nsPDFData::CTextLine* node);
// The same, except that node's child known, whose subtree has not changed
// since CombineSubRect gave it knownRect, is not combined again: combining an
// unchanged subtree stores and gives the same rectangles.
nsPDFData::CLayout CombineSubRectKnowing(nsPDFData::CTextLine* node, const nsPDFData::CTextBase* known,
                                         const nsPDFData::CLayout& knownRect);
// The same, each child that is not empty giving childRect(child) in place
// of CombineSubRect(child), which it must equal: a caller that knows the
// rectangles of unchanged children spares combining them again.
nsPDFData::CLayout CombineSubRectBy(nsPDFData::CTextLine* node,
                                    const std::function<nsPDFData::CLayout(nsPDFData::CTextLine*)>& childRect);
// The same for a node (with children) whose children up to lastCombined
// were combined last, giving combined, and have not changed since: only the
// children after lastCombined are combined and joined to it, in the order
// and by the rules a whole recomputation would follow.
nsPDFData::CLayout CombineSubRectAfter(nsPDFData::CTextLine* node,
                                       std::list<nsPDFData::CTextBase*>::iterator lastCombined,
                                       const nsPDFData::CLayout& combined);

// The no-rectangle value of CombineSubRect.
nsPDFData::CLayout NoSubRect();
