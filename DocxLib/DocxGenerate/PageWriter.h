#pragma once
// One structured page into its part of the document body: the page's
// drawings and images in painting order, its rotated text boxes, its text
// flows as sections, and where needed a closing section of its own.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriter {

// One drawable of the page while its string is built.
struct GraphicsImageObject {
    int m_order = 0;  // sequence number: the order the page paints them in
    bool m_bGraphic = false;
    // A white fill without a stroke: as text boxes, it stands behind them
    // as the page's background does.
    bool m_bWhiteFill = false;
    nsPDFData::CImage* m_pImage = nullptr;          // not owned
    nsPDFData::CGraphicsLine* m_pGraphic = nullptr;  // not owned
};

class CPageWriter {
public:
    static std::wstring getPageString(const nsPDFData::CTextPage& page, RelationVector& relations,
                                      const std::wstring& workingFolder, int& imageNumber, bool lastPage,
                                      int pageNumber, nsPDFData::EWordOption option);
    // The same appended to out, which the writer keeps from page to page so
    // that its room is made once.
    static void getPageString(std::wstring& out, const nsPDFData::CTextPage& page, RelationVector& relations,
                              const std::wstring& workingFolder, int& imageNumber, bool lastPage, int pageNumber,
                              nsPDFData::EWordOption option);
    // Moves the page's rendering to folder + "/" + position + ".jpeg".
    static void getPageImages(const nsPDFData::CTextPage& page, const std::wstring& folder, int position);
    // The page as plain text: every block one line, every flow closed by an
    // empty line, then one line per rotated text box.
    static std::wstring getPageTextString(const nsPDFData::CTextPage& page, int position);

    // The page's shapes and images in the order the page paints them (by
    // sequence number): a white fill painted over a frame stays above it.
    static std::vector<GraphicsImageObject> getDrawables(const nsPDFData::CTextPage& page);
    // Whether a drawable goes behind the text.
    static bool isBehindText(const GraphicsImageObject& object, nsPDFData::EWordOption option,
                             const std::vector<nsPDFData::CLayout>& textRects);
    // The z-index of each drawable, in the order given (painting order):
    // 0 in front of the text; behind it, rising with the painting order up
    // to -10 for the last one painted. A drawable that crosses no text but
    // lies under one painted after it that goes behind the text goes behind
    // too, so that the later one still covers it.
    static std::vector<int> getStackingValues(const std::vector<GraphicsImageObject>& drawables,
                                           nsPDFData::EWordOption option,
                                           const std::vector<nsPDFData::CLayout>& textRects);
};

// Strict overlap: rectangles that only touch do not cross.
bool isCross(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);
bool isCrossText(const nsPDFData::CLayout& r, const std::vector<nsPDFData::CLayout>& list);

}  // namespace nsDocxWriter
