#pragma once
// What a page keeps at its foot for the paragraphs a word processor sets
// around a table: the Word and RTF writers both shorten a table that reaches
// the foot by the same rule, so that its last row is not pushed to a page of
// its own.

#include <vector>

namespace nsPageFoot {

// The height of the paragraph that stands above a table at the top of the
// body: in Word the page's first paragraph (its bookmark and anchors), in
// RTF the one before a table that starts a section, where LibreOffice would
// otherwise set a paragraph of the default line.
constexpr float kPageAnchorRoom = 1.0f;

// The height of the paragraph that carries a section's break or properties.
// It holds no text, but Word keeps it in the flow, and LibreOffice does
// after a table and at the end of a section of columns: at the default line
// of the body it would push what stands below it (or itself, after a table
// that ends at the page's foot) down by a line.
constexpr float kSectionMarkRoom = 1.0f;

// A table's row lines kept on a page of height pageHeight (0: as they are):
// a table reaching nearer its foot than the room the paragraph above it, the
// paragraph after it and its own bottom border (footBorder, in points) take
// is shortened, every row alike; any other stays as the page has it.
std::vector<float> RowsOnPage(const std::vector<float>& rows, float pageHeight, float footBorder);

}  // namespace nsPageFoot
