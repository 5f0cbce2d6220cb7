#pragma once
// The shared layout helpers the table builder relies on: rectangle
// arithmetic, the drawn-rectangle test, ordering and text-subtree
// rectangles, and the white-space tools.

#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/TextLines.h"
