#pragma once
// The shared layout helpers the table builder relies on: rectangle
// arithmetic, ordering and text-subtree rectangles, the white-space tools,
// and the drawn-rectangle test of the text-line filter.

#include "PdfLib/Filters/LayoutGeometry.h"
#include "PdfLib/Filters/TextLines.h"
#include "PdfLib/Graphics/TextLineFilter.h"
