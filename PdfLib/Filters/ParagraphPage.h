#pragma once
// What the paragraph building knows of the page it formats, beyond the lines
// of the block at hand. It is made once per page and handed down to every
// test that needs it, so no page leaves anything behind for the next.

#include <vector>

#include "Common/BaseData.h"

struct CParagraphPage {
    // The boxes of the page's initials (drop capitals), which capture set
    // apart as text boxes: the lines beside one start, for their paragraph,
    // where the initial starts.
    std::vector<nsPDFData::CLayout> initials;

    // The left edge of the block last asked for (BlockLeftBesideInitials),
    // known by its lines: every line of a block asks for it, and a block of
    // many one-line paragraphs walked all its lines at each of them.
    struct CBlockLeft {
        const void* lines = nullptr;
        size_t count = 0;
        const void* front = nullptr;
        const void* back = nullptr;
        float left = 0;
    };
    mutable CBlockLeft blockLeft;
};
