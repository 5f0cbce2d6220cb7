#pragma once

#include "Common/BaseData.h"

// A diagram's labels stay in the shapes they are drawn in (the keys of a
// keyboard chart, the fields of a graph's record nodes, the boxes of a flow
// chart): laid out as flowing paragraphs they would take the room their
// shapes do not, and stand off their shapes, rows apart by the end.
//
// A line lies in a shape when it lies wholly inside a closed drawn shape
// (LiesInShape); it belongs to the smallest such shape. A shape whose lines
// stand in at most three rows holds a label; a shape around more holds body
// text (a framed note, a page border), which flows; shapes that stand edge
// to edge beside each other are a table's cells (a browser's cell fills),
// whose text reads as rows. A page is a diagram when at least three shapes
// hold labels and two of them stand side by side (a column of framed
// headings is not one). On a diagram page every label line leaves the flow
// for a text box where it stands, in reading order (shape by shape, top to
// bottom and left to right), which the writers place over or in its shape
// by painting order; other text flows as before.
//
// Runs on the lines once tables have taken their cells and the text-line
// attributes their fills, before the graphics clean-up turns dense drawings
// into pictures. Every word stays on the page, in its line.
void KeepLabelsInTheirShapes(nsPDFData::CTextPage* page);
