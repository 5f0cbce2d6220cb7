#pragma once
// Duplicate text and the joining of line pieces. Producers paint text twice
// (fake bold, shadows), paint one line in pieces, or set a large initial
// apart; capture keeps every piece as its own flow. MergeWords cleans that up
// once per page before any grouping.

#include "Common/BaseData.h"

// The page step: removes repeated and contained flows, moves display lines
// into text boxes and joins pieces of one line painted one after the other.
void MergeWords(nsPDFData::CTextPage* page);

// Pairs the copies among the words of the first lines of two flows; true when
// every word found a copy or followed two kept words, in which case the first
// line holds the kept words (left to right) and the second line is empty.
bool DeleteSameText(nsPDFData::CTextLine* flowA, nsPDFData::CTextLine* flowB);
// True when one first line's text contains the other's; deleteFirst tells
// that the first flow is the contained one.
bool DeleteSubText(nsPDFData::CTextLine* flowA, nsPDFData::CTextLine* flowB, bool& deleteFirst);
// The same two tests on two lines given directly.
bool DeleteSameWords(nsPDFData::CTextLine* lineA, nsPDFData::CTextLine* lineB);
bool SameText(nsPDFData::CTextLine* lineA, nsPDFData::CTextLine* lineB, bool& deleteFirst);
