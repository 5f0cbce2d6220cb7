#pragma once
// Initials (drop capitals) that capture or layout set apart as text boxes,
// and the lines set beside them: the paragraph building keeps those lines
// in their paragraph, and plain text starts the first of them with the
// initial.

#include "Common/BaseData.h"

// The box holds an initial: unturned, one line of one word of one or two
// characters. Its text is then that word.
const nsPDFData::CTextWord* InitialOf(const nsPDFData::CTextBox& box);
// A line with box line stands beside the initial with box initial: on its
// height, starting just right of it (within the initial's own width again).
bool StandsBesideInitial(const nsPDFData::CLayout& line, const nsPDFData::CLayout& initial);
// An initial is more than twice as tall as the text beside it; one exactly
// twice as tall, within the rounding of the boxes' single-precision sums
// (32.975998 against 2 x 16.487991), is text of its line.
bool TallerThanTwice(float tall, float other);
