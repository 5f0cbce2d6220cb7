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

// A paragraph that runs from the foot of one page's body into the next
// page's, as the page writer hands it on from page to page: the page goes
// to the part up to the runs of the paragraph at its foot, and what closes
// the page waits there until the next page says whether it carries the
// paragraph on.
struct CPageRunOn {
    // In: the page carries on the paragraph left open (carriedOn said so);
    // it goes on inside it, after its page break.
    bool carriesOn = false;
    // The section of the open paragraph is continuous: in, of the paragraph
    // carried on; out, of the one at the page's foot.
    bool continuous = false;
    // Out, for a page whose body's last paragraph may run on: where its runs
    // end in the part (CPartSpill::Position); npos when none.
    size_t footEnd = std::wstring::npos;
    // Out: the furniture below the foot as run content for the open
    // paragraph, before its page break, and the relationships it adds.
    std::wstring join;
    RelationVector joinRelations;
    // Out: the section properties of the foot's flow, in a paragraph.
    std::wstring section;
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
    // The same for a page that a paragraph running across pages touches:
    // runOn says whether the page carries one on and gets what its foot
    // leaves open.
    static void getPageString(std::wstring& out, const nsPDFData::CTextPage& page, RelationVector& relations,
                              const std::wstring& workingFolder, int& imageNumber, bool lastPage, int pageNumber,
                              nsPDFData::EWordOption option, CPageRunOn& runOn);
    // The section of the page's body that carries on the paragraph held
    // open at the foot of the page before (held, as getPageString left it):
    // the first of the body marked so, in a body set in a section like the
    // held one; null when the page starts no such way.
    static const nsPDFData::CTextLine* carriedOn(const nsPDFData::CTextPage& page, const CPageRunOn& held);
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

private:
    static void WritePage(std::wstring& out, const nsPDFData::CTextPage& page, RelationVector& relations,
                          const std::wstring& workingFolder, int& imageNumber, bool lastPage, int pageNumber,
                          nsPDFData::EWordOption option, CPageRunOn* runOn);
};

// Strict overlap: rectangles that only touch do not cross.
bool isCross(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);
bool isCrossText(const nsPDFData::CLayout& r, const std::vector<nsPDFData::CLayout>& list);

}  // namespace nsDocxWriter
