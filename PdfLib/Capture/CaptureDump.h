// A plain-text listing of what a page capture recorded, for the dump tool
// and for tests. Numbers are written locale-independently.
#pragma once

#include "PdfLib/Capture/PageCapture.h"

#include <string>

namespace nsCapture {

struct CDumpOptions {
    bool chars = false;  // one line per character with its box
};

// Appends the listing of `result` to `out`: the page bounds, then every
// block, line and span of the text page, then the shape records and the image
// records in recording order.
void DumpCapture(fz_context* ctx, const CPageCaptureResult& result, const CDumpOptions& options,
                 std::string& out);

// A number in the shortest form that reads back to the same float.
std::string FormatNumber(double value);

}  // namespace nsCapture
