#pragma once
// Coarse ink masks of rendered pages, to check that a round trip through a
// word processor keeps lines, shapes and pictures where the source has them.
// Pages are rasterised with pdftoppm and read with Leptonica; a mask cell is
// inked when enough of its pixels are not near white.

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/RenderPage.h"
#include "tests/Support/TestSupport.h"

namespace inkmask {

struct CMask {
    int columns = 0;
    int rows = 0;
    std::vector<bool> cells;
    bool At(int c, int r) const { return c >= 0 && r >= 0 && c < columns && r < rows && cells[r * columns + c]; }
    int Count() const {
        int n = 0;
        for (bool b : cells) n += b;
        return n;
    }
};

// Page k (1-based) of pdf rasterised at dpi into a PNG under folder; empty on failure.
inline std::string RenderPage(const std::string& pdf, int page, int dpi, const std::string& folder) {
    const std::string prefix = folder + "/page" + std::to_string(page) + "-" + std::to_string(std::rand());
    const std::string command = "pdftoppm -q -png -singlefile -r " + std::to_string(dpi) + " -f " +
                                std::to_string(page) + " -l " + std::to_string(page) + " " + testsupport::Quote(pdf) +
                                " " + testsupport::Quote(prefix);
    if (testsupport::Shell(command) != 0) return std::string();
    return prefix + ".png";
}

// Cells of cell × cell pixels; inked when more than 3% of the pixels have a
// channel below 170.
inline bool MakeMask(const std::string& png, int cell, CMask& mask) {
    nsPlatform::CRgbBitmap bitmap;
    if (!nsPlatform::DecodeBitmapFile(png, bitmap)) return false;
    mask.columns = (bitmap.width + cell - 1) / cell;
    mask.rows = (bitmap.height + cell - 1) / cell;
    std::vector<int> dark(mask.columns * mask.rows, 0);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const unsigned char* p = &bitmap.pixels[(static_cast<size_t>(y) * bitmap.width + x) * 3];
            if (p[0] < 170 || p[1] < 170 || p[2] < 170) ++dark[(y / cell) * mask.columns + x / cell];
        }
    }
    mask.cells.assign(dark.size(), false);
    for (size_t i = 0; i < dark.size(); ++i) mask.cells[i] = dark[i] * 100 > 3 * cell * cell;
    return true;
}

// The share of a's inked cells with no inked cell of b within one cell.
inline double Missing(const CMask& a, const CMask& b) {
    int inked = 0, missing = 0;
    for (int r = 0; r < a.rows; ++r) {
        for (int c = 0; c < a.columns; ++c) {
            if (!a.At(c, r)) continue;
            ++inked;
            bool near = false;
            for (int dr = -1; dr <= 1 && !near; ++dr)
                for (int dc = -1; dc <= 1 && !near; ++dc) near = b.At(c + dc, r + dr);
            if (!near) ++missing;
        }
    }
    return inked == 0 ? 0.0 : static_cast<double>(missing) / inked;
}

}  // namespace inkmask
