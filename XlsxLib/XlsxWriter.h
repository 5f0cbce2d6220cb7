#pragma once
// The worksheet builder of the detected-table method: every detected table of
// a page becomes rows and cells with its merged ranges, borders and fills;
// every other text line becomes a row with one cell in column A (unless the
// job wants tables only). A worksheet part is written as soon as its sheet is
// complete; the finish writes the other parts and archives the package.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData.h"
#include "XlsxLib/XlsxFileCreater.h"
#include "XlsxLib/XlsxHelper.h"
#include "XlsxLib/XlsxSheetCreate.h"
#include "XlsxLib/XlsxStyleFileHelper.h"
#include "XlsxLib/XlsxTextHelper.h"

class CXlsxWriter;

// The rows, cells and merged ranges of one table being written.
class CXlsxTableHelper {
public:
    CXlsxTableHelper(int rowBase, int cellCount, CXlsxStyleFileHelper* styles);

    static bool IsMergeCell(const nsPDFData::CLogicUnitCell* cell);
    void SetRowInfoInVec(const std::vector<float>& rowPos);
    void SetLogicCellInVec(const nsPDFData::CLogicUnitCell* cell, int columns, int sharedIndex, bool merged, bool wrap,
                           int fontIndex, const std::wstring& alignment, bool retainAttr, bool number,
                           const std::wstring& numberText, int numFmtId = 0);
    int GetLogicCellStyleIndex(const nsPDFData::CLogicUnitCell* cell, bool wrap, int fontIndex,
                               const std::wstring& alignment, bool retainAttr, int numFmtId = 0);
    std::wstring GetMergeInfoWStr(bool merged, int firstCol, int lastCol, int firstRow, int lastRow) const;
    std::wstring GetTableInfoWStr(int columns) const;
    // The sheet's widths become, column by column, the widest so far.
    static void SetColMaxWidthInVec(std::vector<float>& widths, const std::vector<float>& colPos);
    static void GetColumnStartPosXandEndPosX(float& start, float& end, int first, int last,
                                             const std::vector<float>& colPos);
    static float GetColumnWid(bool merged, int first, int last, const std::vector<float>& widths);

private:
    CXlsxStyleFileHelper* m_pStyleFileHelper;  // not owned
    CXlsxSheetCreate m_sheetCreate;
    std::vector<std::wstring> m_vecRowInfos;
    std::vector<std::wstring> m_vecCellInfos;
    int m_nRowBase;
};

class CXlsxWriter {
public:
    CXlsxWriter(int pageCount, const std::wstring& tempDir, const std::wstring& resourceDir,
                const std::wstring& outputPath, GetStringWidthFunc measure, bool allInOneSheet, bool oneSheetPerPage,
                bool retainAttr, bool writeAllText, bool cellLineBreak, bool leadingSpace, int cellAlignment);

    void WritePage(const nsPDFData::CTextPage& page, int pageNo);
    // False when a folder, a part, a sheet or the archive failed; the
    // working folder is gone afterwards either way.
    bool WriteExcelFile(const std::wstring& destDir);
    // A job that stops before its finish: the working folder goes.
    void Abandon();
    // The cells written since the last call whose text was longer than a
    // cell holds and goes on in the cells below them.
    int TakeLongCells();

    // Pieces, public for tests.
    void GetPdfBlocks(const nsPDFData::CTextLine* flow);
    std::wstring GetPdfLines(const nsPDFData::CTextLine* block, bool inCell, int& fontIndex, float startX,
                             bool multiLine);
    void GetLogicTable(const nsPDFData::CLogicTable* table);
    std::wstring GetCurrentWorkSheetDataStr() const;
    // That body without the rows: the text before them and after them.
    void GetCurrentWorkSheetDataParts(std::wstring& before, std::wstring& after) const;
    std::wstring GetCurrentWorkSheetXmlStr() const;
    const std::wstring& SheetData() const { return m_strSheetData; }
    std::wstring StyleBody() const { return m_pStyleFileHelper->GetStyleFillDataWStr(); }
    std::wstring SharedStrings() const { return m_pFileCreater->ShareStringXml(m_nSharedStringCount, m_nSharedStringCount); }
    const std::vector<XlsxHyperLink>& HyperLinks() const { return m_vecHyperLinks; }
    const std::vector<float>& ColumnWidths() const { return m_vecColWidths; }

private:
    std::wstring GetPdfWords(const nsPDFData::CTextLine* line,
                             std::list<nsPDFData::CTextBase*>::const_iterator position,
                             const nsPDFData::CTextLine* block, bool inCell, bool continuation, int& fontIndex,
                             float startX, bool breakAfter);
    static bool IsCanSetNumberWord(const nsPDFData::CTextLine* line);
    // decimals: of a number written with grouping separators; -1 for any
    // other number.
    void SetNumberWordsToVector(int index, const std::wstring& text, int decimals = -1);
    bool IsCurWordIsNumber(int index, std::wstring& text, int* decimals = nullptr) const;
    std::wstring SpacerRow() const;
    void WriteSheet(int sheetNo);
    void ResetSheet();

    std::unique_ptr<CXlsxTextHelper> m_pTextHelper;
    CXlsxSheetCreate m_sheetCreate;
    CXlsxHelper m_xlsxHelper;
    std::unique_ptr<CXlsxStyleFileHelper> m_pStyleFileHelper;
    std::unique_ptr<CXlsxFileCreater> m_pFileCreater;
    std::unique_ptr<CXlsxTableHelper> m_pTableHelper;  // only while one table is written
    GetStringWidthFunc m_pGetStringWidth;
    float m_fCellTextWidth = 0;
    bool m_bAllInOneSheet;
    bool m_bOneSheetPerPage;
    bool m_bRetainAttr;
    bool m_bWriteAllText;
    bool m_bCellLineBreak;
    bool m_bLeadingSpace;
    int m_nCellAlignment;
    int m_nPageCount;
    std::wstring m_strOutputPath;
    float m_fRowHeight = 0;
    int m_nSharedStringCount = 0;
    int m_nRowCount = 0;
    int m_nMergeCount = 0;
    std::wstring m_strMergeCells;
    std::wstring m_strSheetData;
    std::wstring m_strCellName;
    std::vector<float> m_vecColWidths;
    std::vector<XlsxHyperLink> m_vecHyperLinks;
    std::vector<int> m_vecNumberIndexes;
    std::vector<std::wstring> m_vecNumberWords;
    std::vector<int> m_vecNumberDecimals;
    wchar_t m_cDecimalMark = L'.';  // of the table being written
    // Failure bookkeeping: the finish reports any failed step.
    bool m_bOk = true;
    int m_nLongCells = 0;
    int m_nSheetsWritten = 0;
    int m_nPagesWritten = 0;
    const class CSheetText* m_pSheetText = nullptr;  // the page being written; not owned
};
