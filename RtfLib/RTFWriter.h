#pragma once
// The RTF page writer of the ".rtf" and ".doc" types (both get the same
// bytes). Per job: initConvert, writePage once per selected page,
// writeRTFFile. Each page becomes sections: flows in newspaper columns,
// paragraphs and styled runs with links; tables; graphics, pictures and
// text boxes as page-anchored shapes behind the text.

#include <memory>
#include <string>

#include "Common/BaseData.h"
#include "RtfLib/RTFConvert.h"
#include "RtfLib/RTFCreate.h"
#include "RtfLib/RTFGraphics.h"
#include "RtfLib/RTFImage.h"
#include "RtfLib/RTFTable.h"
#include "RtfLib/RTFTextHelper.h"

class CRTFWriter {
public:
    CRTFWriter() = default;
    ~CRTFWriter() { ReleaseHelpers(); }
    CRTFWriter(const CRTFWriter&) = delete;
    CRTFWriter& operator=(const CRTFWriter&) = delete;

    // Starts a job writing to outputPath. Frees whatever a job that never
    // finished left behind. The page count, option and folders are not read.
    void initConvert(int pageCount, nsPDFData::EWordOption option, const std::wstring& outputPath,
                     const std::wstring& resourceFolder, const std::wstring& tempFolder,
                     GetStringWidthFunc callback);
    // pageNo counts from 1 in the selection.
    void writePage(const nsPDFData::CTextPage& page, int pageNo);
    // Writes the file and frees the helpers. False when the file could not be
    // written whole; nothing is left at the destination then. The argument is
    // not read.
    bool writeRTFFile(const std::wstring& destinationFolder);

    // The finished document of the last writeRTFFile; for tests.
    const std::string& document() const { return m_strDocument; }

    bool HasSamePageInfo(const nsPDFData::CTextPage& page, int pageNo);
    std::wstring GetPdfTextFlowsStr(const nsPDFData::CTextPage& page, bool unused, int pageNo);
    std::wstring GetPdfTextBlocksStr(const nsPDFData::CTextLine& flow);
    // continuesBefore: the node's first paragraph carries on the previous
    // column's open one; runsOnAfter: its last stays open for the next.
    std::wstring GetPdfTextSectionsStr(const nsPDFData::CTextLine& node, bool inTable, bool relativeTables,
                                       bool continuesBefore = false, bool runsOnAfter = false);
    // The right-aligned stops of a paragraph's tabs (a table of contents'
    // page numbers), for its paragraph properties.
    static std::wstring GetRightTabStopsStr(const nsPDFData::CTextLine& paragraph, float margin = 0);
    // opens false: no paragraph properties, the open paragraph goes on;
    // closes false: no paragraph end.
    // properties: the paragraph whose indents and spacing are written (the
    // lines below an initial, for those beside it); paragraph when null.
    std::wstring GetPdfTextLinesStr(const nsPDFData::CTextLine& paragraph, bool inTable, bool isLast,
                                    bool relativeTables, bool opens = true, bool closes = true,
                                    const nsPDFData::CTextLine* properties = nullptr);
    std::wstring GetPdfCurrentLineStr(const nsPDFData::CTextLine& line);
    std::wstring GetTextWordStr(const nsPDFData::CTextWord& word, int wordCount);
    int GetFontTblIndex(const nsPDFData::CTextWord& word);
    int GetColorTblIndex(double r, double g, double b, bool scale);
    std::wstring GetPDFTextTableStr(const nsPDFData::CLogicTable& table, bool relative, float x, float y);

private:
    void ReleaseHelpers();
    // The page's furniture beside the paragraph at (after it, or before it)
    // in the sole block of flow, as one page-wide frame at its place.
    std::wstring FurnitureFrame(const nsPDFData::CTextLine& flow, const nsPDFData::CTextLine& at, bool after,
                                float pageWidth, int z);
    RTFCreate& Create();

    float m_pageWidth = 0;
    // The height of the page being written: tables of its flow end above
    // its foot.
    float m_pageHeight = 0;
    bool m_bMultiColumns = false;
    // The left margin of the page's sections while its body is written:
    // indents and tab stops stand that much in. 0 but on a page whose drop
    // capital's paragraph is set whole (see DropCapMargin).
    float m_margin = 0;
    // The right margin of the page's sections while its body is written,
    // right indents measured from it: 0 but on a page whose flows of columns
    // stand at their text (PageSectionMargins), while a flow of one column
    // is written.
    float m_marginRight = 0;
    // The margins of every section of the page being written
    // (PageSectionMargins).
    std::pair<float, float> m_pageMargins{0, 0};
    int m_pageIndex = 0;
    GetStringWidthFunc m_pGetStringWidth = nullptr;
    std::unique_ptr<RTFConvert> m_pRTFConvert;
    std::unique_ptr<RTFCreate> m_pRTFCreate;
    std::unique_ptr<RTFGraphics> m_pRTFGraphics;
    std::unique_ptr<RTFImage> m_pRTFImage;
    std::unique_ptr<RTFTextHelper> m_pRTFTextHelper;
    std::unique_ptr<RTFTable> m_pRTFTable;
    std::string m_strDocument;
    // While a page is written: the paragraph at the foot of its body that
    // may run on into the next page (m_bRunsOnPage), and the section that
    // carries on the one held open before (m_bContinuesPage), written as its
    // piece after the page's break. A mark follows the end of each.
    const nsPDFData::CTextLine* m_pFoot = nullptr;
    const nsPDFData::CTextLine* m_pHead = nullptr;
    // The page written last while its foot may run on: its text up to the
    // foot's runs, the rest, and its furniture below the foot as a frame,
    // with where the frame goes in the first part.
    bool m_bFootHeld = false;
    std::wstring m_heldOpen;
    std::wstring m_heldClose;
    std::wstring m_heldFrame;
    size_t m_heldFrameAt = 0;
};
