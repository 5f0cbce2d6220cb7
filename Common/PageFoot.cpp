#include "Common/PageFoot.h"

#include <algorithm>

namespace nsPageFoot {

std::vector<float> RowsOnPage(const std::vector<float>& rows, float pageHeight, float footBorder) {
    if (rows.size() < 2 || !(pageHeight > kPageAnchorRoom + kSectionMarkRoom)) return rows;
    const float top = rows.front(), bottom = rows.back();
    // The last row's bottom border is drawn below the row's exact height,
    // and the paragraph after the table, which may carry the section,
    // stands below it.
    const float foot = pageHeight - kPageAnchorRoom - kSectionMarkRoom - std::max(0.0f, footBorder);
    // A table wholly past the foot, or one not reaching it, stays as it is.
    if (!(bottom > foot) || !(foot > top) || !(bottom > top)) return rows;
    const float scale = (foot - top) / (bottom - top);
    std::vector<float> kept(rows);
    for (float& line : kept) line = top + (line - top) * scale;
    return kept;
}

}  // namespace nsPageFoot
