#pragma once
// Where the page preview gets its pages: the page count, each page's box in
// its unrotated user space (y up), its own rotation, and a picture of it
// turned to the rotation it is shown at. The MuPDF source draws through a
// library context of its own with the stock draw device, so showing a page
// never touches the engine's capture state.

#include <memory>
#include <string>

#include "Platform/RenderPage.h"

namespace nsPlatform {

struct CPageBox {
    double x0 = 0;
    double y0 = 0;
    double w = 0;
    double h = 0;
};

class CPageSource {
public:
    virtual ~CPageSource() = default;
    virtual int pageCount() const = 0;
    // The 1-based page's box; all zero for a page that does not exist.
    virtual CPageBox box(int page) const = 0;
    // The page's own rotation, 0, 90, 180 or 270; 0 for no such page.
    virtual int rotation(int page) const = 0;
    // The page at pixelsPerPoint, turned `displayed` degrees clockwise from
    // its unrotated box. False when it cannot be drawn.
    virtual bool render(int page, double pixelsPerPoint, int displayed, CRgbBitmap& out) = 0;
};

// A PDF file through MuPDF. The password, when not empty, is tried on
// opening; whether it unlocked the file is not looked at (a locked file
// shows no pages). The password is kept nowhere.
class CMuPageSource : public CPageSource {
public:
    CMuPageSource(const std::string& path, const std::string& password);
    int pageCount() const override { return m_document.GetPageCount(); }
    CPageBox box(int page) const override;
    int rotation(int page) const override;
    bool render(int page, double pixelsPerPoint, int displayed, CRgbBitmap& out) override;

private:
    struct PageInfo {
        CPageBox box;
        int rotation = 0;
    };
    // Boxes are read once, when the file opens: the view asks for them on
    // every paint and hit test.
    CPdfRenderDocument m_document;
    std::unique_ptr<PageInfo[]> m_pages;
};

}  // namespace nsPlatform
