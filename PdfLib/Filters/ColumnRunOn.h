#pragma once
// Paragraphs that a column's foot, a page's foot or an initial cuts: the
// last paragraph of a column whose last line is full runs on at the top of
// the next column when that column's first line starts no paragraph (no
// indent, no list marker, the same face); so does the last paragraph of a
// page's body into the next page's, past the pages' furniture; the lines
// beside a drop capital run on below it the same way. Used by the paragraph
// building, once a block's or a flow's sections have their format.

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"

#include <list>
#include <vector>

// Marks the pieces of every paragraph of flow that runs on from one column
// into the next (m_bRunsOn, m_bContinues), gives both pieces one line
// spacing, and sets the flow's columns around their text (the first column
// starts where its text starts, the last ends where its text ends;
// m_bColumnsAtText) where one does, so that one indent serves the paragraph
// in both columns.
void MarkColumnRunOns(nsPDFData::CTextLine* flow, GetStringWidthFunc measure);

// Sets the columns of every flow of columns among a page's flows around their
// text (m_bColumnsAtText), as MarkColumnRunOns does where a paragraph runs
// on, where every section of the page can take the margins this gives: no
// flow holds a table. The writers then set every section of the page inside
// those margins, and the columns stand where the PDF's do.
void FitPageColumnsToText(std::list<nsPDFData::CTextBase*>& flows);

// Marks the paragraphs of block whose lines beside an initial (one of
// initials, the page's boxes that hold one) run on below it: the section of
// those lines gets the box and its letter, the next m_bBelowInitial.
// columnStart: the block opens a column after the first, whose first
// paragraph starts with the column break and keeps its initial apart.
void MarkInitialRunOns(nsPDFData::CTextLine* block, const std::vector<const nsPDFData::CTextBox*>& initials,
                       bool columnStart, GetStringWidthFunc measure);

// The page's body is its text flow of one column, the last for its foot and
// the first for its head; one-line sections set apart from it by more than a
// line's room, at most two above it and two below, are the page's furniture
// (running head, footer, page number). Marks the body's last paragraph when
// its last line is full and justified (m_bRunsOnPage) and describes it in
// the page's m_runOnFoot; when the page before left one (m_footBefore),
// marks the body's first paragraph that carries it on (m_bContinuesPage):
// set in its face and size, at its indent and edges, starting no paragraph.
void MarkPageRunOns(nsPDFData::CTextPage* page);
