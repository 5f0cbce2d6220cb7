#pragma once
// Pages built in code the way capture builds them: every drawn path is a
// graphic of straight segments (a rectangle is a move, three lines and the
// closing side), every word sits in a flow of one block of one line.

#include <initializer_list>
#include <string>
#include <vector>

#include "Common/BaseData.h"

namespace tabletest {

using nsPDFData::CColor;
using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

CLayout Rect(float x, float y, float w, float h);

// A stroked straight segment; its box is the bounding box of its points.
CLineObject* Segment(float x0, float y0, float x1, float y1, float width = 1, CColor color = CColor(0, 0, 0, 255),
                     int dash = 0);
// An unfilled path of the segments, its box their union.
CGraphicsLine* Path(std::initializer_list<CLineObject*> segments, int seq = 0);
// A stroked rectangle path: clockwise (top, right side, bottom backwards,
// left side upwards) or anticlockwise.
CGraphicsLine* StrokedRect(float x, float y, float w, float h, bool anticlockwise = false, float width = 1,
                           CColor color = CColor(0, 0, 0, 255), int seq = 0);
// A filled rectangle path without stroke.
CGraphicsLine* FilledRect(float x, float y, float w, float h, CColor fill, int seq = 0);

// One stroked path per line of a ruled grid: horizontal lines at the row
// positions across all columns, vertical lines at the column positions down
// all rows.
void AddRuledGrid(CTextPage& page, const std::vector<float>& colPos, const std::vector<float>& rowPos, float width = 1,
                  CColor color = CColor(0, 0, 0, 255));

CTextWord* Word(const std::wstring& text, float x, float y, float w, float h = 10, int seq = 0);
// A captured flow: one block holding one line of the words.
CTextLine* Flow(std::initializer_list<CTextWord*> words);
// Adds a flow of one word centred vertically in [top, bottom] at x.
void AddText(CTextPage& page, const std::wstring& text, float x, float top, float bottom, int seq);

// A Letter page with no content.
void InitPage(CTextPage& page);

// The words of a cell content (block of lines), joined by blanks, lines in order.
std::wstring ContentText(const nsPDFData::CTextBase* content);
// Every word left in the page's flows, joined by blanks.
std::wstring PageText(const CTextPage& page);
// The cell covering base cell (row, col), 1-based.
nsPDFData::CLogicUnitCell* CellAt(const nsPDFData::CLogicTable* table, int row, int col);

}  // namespace tabletest
