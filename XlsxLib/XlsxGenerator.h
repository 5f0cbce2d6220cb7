#pragma once
// Excel and CSV output whose cells are rebuilt from where the text stands on
// each page (the default method). Each page becomes a sheet ("Page1"...) or
// a CSV file ("Page1.csv"...), or all pages are stacked into one ("Sheet1",
// "sheet.csv"). The parts are indented; every text cell has the one default
// format and no cell spans rows or columns.

#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData.h"
#include "XlsxLib/TextTable.h"

namespace XlsxGenerator {

// The job's options, read by the sheet and text builders.
struct XlsxSetting {
    int m_iAllInOneSheet = 1;
    int m_iRetainAttr = 0;
    int m_iSheetPerPage = 0;
    nsPDFData::EFileType m_fileType = nsPDFData::ftXlsx;
    std::wstring m_wstrOutputPath;
    GetStringWidthFunc m_pMeasure = nullptr;
};

// The text of one rebuilt cell: shared-string items and CSV fields.
namespace SharedTextGenerator {
// The cell's item; count grows by one. top is the top of the cell's row:
// the lines of a cell start a new line in the cell where they stand 10
// points or more apart, and are joined by one blank otherwise.
std::wstring letsGetSiString(const XlsxSetting& setting, long& count, float top, const nsPDFData::CTextLine& text);
// The runs of a line's words: one blank before a word that follows a word
// gap, and before the first word when the line continues the cell's text.
std::wstring letsGetNormalPaString(const XlsxSetting& setting, const nsPDFData::CTextLine& line, bool continues);
std::wstring letsGetWordString(const XlsxSetting& setting, const nsPDFData::CTextWord& word, int blanks);
std::wstring letsGetNullPaString(float size, int lineFeeds, const nsPDFData::CTextLine& line);
std::wstring letsGetCsvNormalPaString(const nsPDFData::CTextLine& line, bool continues);
std::wstring letsGetCsvWordString(const nsPDFData::CTextWord& word);
// One quoted CSV field, quotes doubled; its lines joined as in the item.
std::wstring letsGetCellCsvText(float top, const nsPDFData::CShowCell& cell);
}  // namespace SharedTextGenerator

class XlsxGenerator {
public:
    // Starts a job; whatever a stopped job left (tables, pieces, working
    // folder) goes first.
    void letsInitialConvert(int pageCount, nsPDFData::EFileType fileType, nsPDFData::ExcelConvertOption option,
                            const std::wstring& outPath, const std::wstring& resourceRoot, const std::wstring& tempDir,
                            GetStringWidthFunc measure);
    // The page at 1-based position pageNo of the selection.
    void writePage(const nsPDFData::CTextPage& page, int pageNo);
    // Writes the workbook parts and the archive (xlsx) and frees the job's
    // tables. False when any part, file or the archive failed, or a declared
    // sheet was never written.
    bool letsGenerateXlsxFile(const std::wstring& destDir);
    // A job that stops early: its tables, pieces and working folder go.
    void abandon();

    // Pieces, public for tests.
    std::wstring letsGetSingleTableStr(nsPDFData::CTable& table, bool ownPositions);
    std::wstring letsGetSingleTableCsvStr(const nsPDFData::CTable& table) const;
    std::wstring ContentTypesXml() const;
    std::wstring AppXml() const;
    std::wstring WorkBookXmlRel() const;
    std::wstring WorkBookXml() const;
    std::wstring StylesXml() const;
    std::wstring SharedStringsXml() const;
    const XlsxSetting& Setting() const { return m_setting; }
    XlsxSetting& Setting() { return m_setting; }
    long StringCount() const { return m_lStringCount; }

private:
    bool WriteSheet(nsPDFData::CTable& table, int sheetNo, bool ownPositions);
    bool WriteCsv(const nsPDFData::CTable& table, int pageNo);
    int SheetCount() const;

    XlsxSetting m_setting;
    TableStore m_store;
    std::wstring m_wstrPackageDir;
    std::wstring m_wstrResourceDir;
    std::wstring m_wstrOutputPath;
    std::wstring m_wstrSharedStrings;
    int m_iPageCount = 0;
    long m_lStringCount = 0;
    bool m_bDefaultFormatUsed = false;  // some text cell uses cell style 2
    std::vector<nsPDFData::CTable*> m_vecPageTables;
    std::vector<std::pair<int, int>> m_vecSheets;
    bool m_bOk = true;
    bool m_bAllInOneWritten = false;
    int m_iPagesWritten = 0;
};

}  // namespace XlsxGenerator
