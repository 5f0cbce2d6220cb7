#pragma once
// Page trees built in code, and a measurer that answers by character count, so
// that the layout tests do not depend on installed fonts.

#include <initializer_list>
#include <string>

#include "Common/BaseData.h"

namespace filtertest {

// 0.5 em per character, a space 0.25 em, every text 1.2 em high. Fails (and
// measures 0) for a font named "Broken".
bool FakeMeasure(const std::wstring& text, const std::wstring& font, float size, bool bold, bool italic,
                 float& width, float& height);
// How often FakeMeasure ran since the last reset.
int MeasureCalls();
void ResetMeasureCalls();

nsPDFData::CLayout Rect(float x, float y, float w, float h);

// A word with the given box; font "Body" of the given size.
nsPDFData::CTextWord* Word(const std::wstring& text, float x, float y, float w, float h, float size = 10,
                           int seq = 0);
// A word whose box is exactly what FakeMeasure gives for it at (x, y).
nsPDFData::CTextWord* MeasuredWord(const std::wstring& text, float x, float y, float size = 10, int seq = 0);
// A line (type 1) holding the words, its rectangle their union.
nsPDFData::CTextLine* Line(std::initializer_list<nsPDFData::CTextWord*> words);
// A node of the given type holding the children, its rectangle their union.
nsPDFData::CTextLine* Node(int type, std::initializer_list<nsPDFData::CTextLine*> children);
// A flow holding one block holding one line of the words, as capture makes it.
nsPDFData::CTextLine* CapturedFlow(std::initializer_list<nsPDFData::CTextWord*> words);

// The words' texts of a line joined by single spaces.
std::wstring LineText(const nsPDFData::CTextLine* line);
// The node at index i of a child list.
nsPDFData::CTextLine* Child(const nsPDFData::CTextLine* node, int i);
nsPDFData::CTextLine* Flow(const nsPDFData::CTextPage& page, int i);
nsPDFData::CTextWord* WordAt(const nsPDFData::CTextLine* line, int i);

// The whole subtree, one node a line: its type, its rectangle to the last
// bit, its words, and its gutters; two trees are the same when their dumps
// are.
std::string TreeDump(const nsPDFData::CTextBase* node);
// The same for every flow and text box of a page.
std::string PageDump(const nsPDFData::CTextPage& page);

}  // namespace filtertest
