#pragma once
// The Keynote '09 writer: each page of a job becomes one slide of one
// presentation, with its pictures and shapes in paint order, then its text
// boxes and tables, all slides on one theme. A job: InitKeynoteConvert,
// WritePage per page, WriteKeynoteFile, Close.

#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/Package.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteInfoHelper.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteSlideHelper.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteStyleSheetHelper.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteTextHelper.h"

namespace nsKeynoteWriter {

class CKeynoteWriter {
public:
    CKeynoteWriter() = default;
    ~CKeynoteWriter();
    CKeynoteWriter(const CKeynoteWriter&) = delete;
    CKeynoteWriter& operator=(const CKeynoteWriter&) = delete;

    // Starts a job; frees whatever a stopped job left.
    void InitKeynoteConvert(int pageCount, const std::wstring& outPath, const std::wstring& resourcePath,
                            const std::wstring& tempPath, GetStringWidthFunc measure);
    // The page at 1-based position n of the selection.
    void WritePage(const nsPDFData::CTextPage& page, int n);
    // Writes index.apxl and packs the presentation; false when any step of
    // the job failed, and then nothing is left at the output path.
    bool WriteKeynoteFile(const std::wstring& destFolder);
    void Close();

    std::wstring GetEmptyParagraphElements(float gap, int k);

private:
    struct ZorderInfo {
        int m_nOrder;
        std::wstring m_strXml;
    };

    void GetPdfBlocks(nsPDFData::CTextLine* flow);
    std::wstring GetPdfLines(nsPDFData::CTextLine* block, float top, float left);
    std::wstring GetPdfWords(nsPDFData::CTextLine* line, float& minHeight, float& width, float startX,
                             std::vector<float>& tabs, float& lastHeight);
    void SetPdfWordsStyle(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                          const nsPDFData::CTextWord& first, std::wstring& charStyle, std::wstring& spaceStyle);
    // The page's text boxes that stand behind its text (behindText) or the
    // rest: aslant text painted before the text stands behind it.
    std::wstring GetPdfTextBox(const nsPDFData::CTextPage& page, bool behindText);
    void GetLogicTable(nsPDFData::CLogicTable* table);
    // left and top: the cell's inner corner (grid line plus border width).
    std::wstring GetPdfBlockInTableCell(nsPDFData::CTextLine* content, float left, float top);
    std::wstring StyleSheetRef() const;
    // Hands the slide's growing pieces on to their spools once they reach a
    // slice; all = every piece, whatever its size.
    void SliceSlidePieces(bool all);

    std::unique_ptr<CKeynotSlideHelper> m_pSlideHelper;
    std::unique_ptr<CKeynoteTextHelper> m_pTextHelper;
    // Lives through each WritePage; the slide takes nothing from it.
    std::unique_ptr<CKeynoteInfoHelper> m_pInfoHelper;
    std::unique_ptr<CKeynoteStyleSheetHelepr> m_pStyleSheetHelper;
    nsIWork::CPackage m_package;
    // The slides, one after the other as they are made; a slide's character
    // styles go in as slices while its text is written.
    int m_nSlideSpool = -1;
    // A slide's blank-line styles, other styles and drawables, each written
    // beside the others as it is made and joined to the slide at its end:
    // on a slide of many text boxes each runs to hundreds of megabytes.
    int m_nEmptyLineSpool = -1;
    int m_nStyleSpool = -1;
    int m_nDrawableSpool = -1;
    int m_nSlidesWritten = 0;
    std::wstring m_strSlide;  // the slide's pieces on their way to the spool
    static constexpr size_t kStyleSlice = 1 << 16;  // characters
    GetStringWidthFunc m_pGetStringWidth = nullptr;
    std::wstring m_strOutputPath;
    std::wstring m_strDrawables;
    std::wstring m_strCharStyles;
    std::wstring m_strStyles;
    std::wstring m_strEmptyLineStyles;
    std::wstring m_strPictureStyles;
    int m_nPictureNo = 0;
    int m_nShapeNo = 0;
    int m_nTableNo = 0;
    int m_nObjectId = 21;
    int m_nParaStyleCount = 1;
    int m_nStrokeNo = 225;
    int m_nPatternNo = 225;
    int m_nSlideNo = 0;
    int m_nStyleSheetId = 15;
    int m_nSpaceStyleNo = 0;
    float m_fMaxPageWidth = 0;
    float m_fMaxPageHeight = 0;
    bool m_bTableStylesWritten = false;
    bool m_bPictureStyleWritten = false;
};

}  // namespace nsKeynoteWriter
