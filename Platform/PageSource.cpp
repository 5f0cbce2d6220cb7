/*
 * Copies page boxes and rotations into a table on construction and answers lookups from it;
 * drawing goes to the document.
 */
#include "Platform/PageSource.h"

namespace nsPlatform {

// The table's size comes from m_document, which must stay declared before m_pages.
CMuPageSource::CMuPageSource(const std::string& path, const std::string& password)
    : m_document(path, password), m_pages(new PageInfo[m_document.GetPageCount() > 0 ? m_document.GetPageCount() : 1]) {
    for (int page = 1; page <= m_document.GetPageCount(); ++page) {
        PageInfo& info = m_pages[page - 1];
        // Clears whatever a failed read left, so the page reports zeros.
        if (!m_document.GetPageBox(page, info.box.x0, info.box.y0, info.box.w, info.box.h, info.rotation))
            info = PageInfo();
    }
}

CPageBox CMuPageSource::box(int page) const {
    // With a page count of 0 every number is refused, so the one spare entry is never read.
    if (page < 1 || page > pageCount()) return CPageBox();
    return m_pages[page - 1].box;
}

int CMuPageSource::rotation(int page) const {
    if (page < 1 || page > pageCount()) return 0;
    return m_pages[page - 1].rotation;
}

bool CMuPageSource::render(int page, double pixelsPerPoint, int displayed, CRgbBitmap& out) {
    return m_document.RenderPageTurned(page, pixelsPerPoint, displayed, out);
}

}  // namespace nsPlatform
