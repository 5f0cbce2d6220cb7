#pragma once
// The Numbers '09 writer: each page of a job becomes the content of a sheet
// (or all pages stack on one sheet): text boxes, tables whose one-number
// cells are number cells, pictures and shapes.
// A job: InitNumbersConvert, WritePage per page, WritePagesFile, Close.

#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/Package.h"
#include "IWorkLib/IWorkGenerate/ShapePath.h"
#include "NumbersLib/NumbersGenerate/NumbersStyleSheetHelper.h"
#include "NumbersLib/NumbersGenerate/NumbersXml.h"

namespace nsNumbersWriter {

// What the driver asks of one Numbers job.
struct NumbersConvertOption {
    bool bTables = true;
    bool bText = true;         // text boxes
    bool bGraphics = true;     // pictures and shapes
    bool bSheetPerPage = true; // else every page on one sheet
    bool bCellToNumber = true; // one-number cells become number cells
    bool bCellToNumber2 = true;
};

// The iWork shape paths, a lone point drawn from the box's corner.
class CNumbersGraphicsHelper : public nsIWork::CShapePath {
public:
    CNumbersGraphicsHelper() : nsIWork::CShapePath(true) {}
};

class CNumbersWriter {
public:
    CNumbersWriter() = default;
    ~CNumbersWriter();
    CNumbersWriter(const CNumbersWriter&) = delete;
    CNumbersWriter& operator=(const CNumbersWriter&) = delete;

    // Starts a job; frees whatever a stopped job left.
    void InitNumbersConvert(int pageCount, nsPDFData::EFileType type, const std::wstring& outPath,
                            const std::wstring& resourcePath, const std::wstring& tempPath, GetStringWidthFunc measure,
                            NumbersConvertOption option);
    // The page at 1-based position pageNumber of the selection. The words'
    // attributes are reset in place unless reserveTextAttr.
    void WritePage(nsPDFData::CTextPage& page, int pageNumber, bool reserveTextAttr);
    // Writes index.xml and packs the package. False when any step of the job
    // failed; then nothing is left at the output.
    bool WritePagesFile(const std::wstring& destDirectory);
    void Close();

    // Text.
    std::wstring GetPdfBlocks(nsPDFData::CTextLine* flow);
    std::wstring GetPdfTextBox(const nsPDFData::CTextPage& page);
    // Appends the block's text box to out.
    void AppendPdfLines(std::wstring& out, nsPDFData::CTextLine* block, float top, float left);
    // Paragraphs as a text box of the sheet, drawn in front.
    std::wstring TextBoxElement(const std::wstring& paragraphs, float left, float top, float width, float height);
    void AppendTextBoxElement(std::wstring& out, const std::wstring& paragraphs, float left, float top, float width,
                              float height);
    // What a sheet holds when its page gave nothing: one empty text box, as
    // readers open no sheet without a drawable.
    std::wstring EmptySheetElement();
    std::wstring GetPdfWords(nsPDFData::CTextLine* line, float& height, float& width, float lineX,
                             std::vector<float>& tabs, bool tabFlag, float& lastHeight, bool leadingGap = true);
    void SetPdfWordsStyle(nsPDFData::CTextWord* w, nsPDFData::CTextWord* p, nsPDFData::CTextWord* first,
                          std::wstring& charStyle, std::wstring& spaceStyle);
    std::wstring GetEmptyParagraphElements(float gap);
    // Tables.
    void GetLogicTable(nsPDFData::CLogicTable* table);
    std::wstring GetPdfBlockInTableCell(nsPDFData::CTextLine* content, float x, float y);
    static bool IsTxtCanNumberFormat(nsPDFData::CTextLine* content, std::wstring& text);
    // The same, and a figure written with grouping separators in the given
    // decimal mark, whose decimals it gives (-1 for any other number).
    static bool IsTxtCanNumberFormat(nsPDFData::CTextLine* content, std::wstring& text, wchar_t decimalMark,
                                     int& decimals);
    static bool IsFloatNumberString(std::wstring& text);
    static bool IsIntNumberString(const std::wstring& text);

private:
    struct ZorderInfo {
        int m_nSeqNum;
        std::wstring m_strRef;
    };
    void FreeHelpers();
    void KeepBottom(float bottom);
    // Moves the styles gathered so far to their spools.
    void SpoolStyles();
    void SpoolCharacterStyles();
    // Hands the page's drawables and styles on to their spools once they
    // reach a slice; all = whatever their size.
    void SliceSheetPieces(bool all);
    static constexpr size_t kSpoolSlice = 1 << 16;  // characters

    std::unique_ptr<CNumbersTextHelper> m_pTextHelper;
    std::unique_ptr<CNumbersInfoHelper> m_pInfoHelper;
    std::unique_ptr<CNumbersStyleSheetHelepr> m_pStyleSheetHelper;
    nsIWork::CPackage m_package;
    NumbersConvertOption m_option;
    std::wstring m_strOutPath;

    std::wstring m_strZOrder;
    std::wstring m_strDrawables;
    std::wstring m_strCharaStyles;
    std::wstring m_strAnonStyles;
    std::wstring m_strEmptyLineStyles;
    std::wstring m_strImageStyle;
    std::vector<std::string> m_vecWorkspaceFiles;
    // The character, anonymous and empty-line styles of every page so far,
    // in files: on a long document they outgrow everything else the job
    // holds, and one line of many words writes a space style per word.
    int m_nCharaSpool = -1;
    int m_nAnonSpool = -1;
    int m_nEmptyLineSpool = -1;
    // The page's drawables as they are made, the sheet's body: a page of
    // many text boxes writes hundreds of megabytes of them.
    int m_nDrawableSpool = -1;
    int m_nPageCount = 0;
    int m_nCurPage = 0;
    int m_nPictureIndex = 0;
    int m_nShapeIndex = 0;
    int m_nTableIndex = 0;
    int m_nGeometryId = 21;
    int m_nTabsIndex = 1;
    int m_nSpaceStyleIndex = 0;
    float m_fMaxBottom = 0;
    float m_fPageOffsetY = 0;
    float m_fTableStackY = 0;
    bool m_bTablesOnly = false;
    bool m_bReserveTextAttr = false;
    bool m_bTableStyleWritten = false;
    bool m_bImageStyleWritten = false;
};

}  // namespace nsNumbersWriter
