#pragma once
// Excel and CSV output whose cells are rebuilt from where the text stands on
// each page (the default method). Each page becomes a sheet ("Page1"...) or
// a CSV file ("Page1.csv"...), or all pages are stacked into one ("Sheet1",
// "sheet.csv"). The parts are indented and no cell spans rows or columns;
// a text cell has the one default format, but for the lines of a ruled
// cell, which wrap, and numbers written with grouping separators, which
// keep them as their number format.

#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData.h"
#include "Common/TextSpool.h"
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
// The same in two steps: the runs of the cell's text, then the item of some
// runs (a piece of a text longer than a cell holds).
std::wstring letsGetSiRuns(const XlsxSetting& setting, float top, const nsPDFData::CTextLine& text);
std::wstring letsGetSiItem(long& count, const std::wstring& runs);
// The runs of a line's words: one blank before a word that follows a word
// gap, and before the first word when the line continues the cell's text.
std::wstring letsGetNormalPaString(const XlsxSetting& setting, const nsPDFData::CTextLine& line, bool continues);
std::wstring letsGetWordString(const XlsxSetting& setting, const nsPDFData::CTextWord& word, int blanks);
std::wstring letsGetNullPaString(float size, int lineFeeds, const nsPDFData::CTextLine& line);
// The runs of the lines of one ruled cell: each line after the first starts
// with a line break.
std::wstring letsGetCellLinesRuns(const XlsxSetting& setting, const nsPDFData::CTextLine& text);
std::wstring letsGetCsvNormalPaString(const nsPDFData::CTextLine& line, bool continues);
std::wstring letsGetCsvWordString(const nsPDFData::CTextWord& word);
// One quoted CSV field, quotes doubled; its lines joined as in the item.
std::wstring letsGetCellCsvText(float top, const nsPDFData::CShowCell& cell);
}  // namespace SharedTextGenerator

// What the sheet and CSV writers read of a rebuilt table, taken while its
// page is at hand, so that neither the page nor its pieces need outlive it.
struct ResolvedCell {
    long m_lShowIndex = -2;  // as in the grid: -1 no text, -2 filler, else text
    bool m_bCovered = false;
    float m_fWidth = 0;      // the text piece's size
    float m_fHeight = 0;
    std::wstring m_value;    // the number or shared-string index; the CSV field
    bool m_bNumber = false;
    int m_iStyle = 2;        // the cell format of a cell with text
    bool m_bWrap = false;    // its lines wrap: the row is as tall as its text
};
// A row keeps only its cells that hold something, as the grid does: of the
// positions not kept, those before m_plain hold no text, later ones (up to
// the table's columns) are fillers.
struct ResolvedRow {
    size_t m_plain = 0;
    std::vector<std::pair<size_t, ResolvedCell>> m_cells;  // by column
};
struct ResolvedTable {
    std::vector<ResolvedRow> m_rows;
    size_t m_columns = 0;
    bool m_bAnyText = false;
};

// How a page's grid was merged coarser to fit a sheet: the grid its text
// positions made, and how many of its neighbouring columns and rows each
// position took; none when it fit.
struct CoarseGrid {
    long m_lRows = 0;
    long m_lColumns = 0;
    long m_lColumnsPerColumn = 1;
    long m_lRowsPerRow = 1;
    bool Merged() const { return m_lColumnsPerColumn > 1 || m_lRowsPerRow > 1; }
};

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
    // The sheet cells since the last call whose text was longer than a
    // cell holds and goes on in the cells below them.
    int TakeLongCells() {
        const int count = m_iLongCells;
        m_iLongCells = 0;
        return count;
    }
    // How the last page's grid was merged coarser, once.
    CoarseGrid TakeCoarseGrid() {
        const CoarseGrid grid = m_coarse;
        m_coarse = CoarseGrid();
        return grid;
    }

    // Pieces, public for tests. ownPositions: a cell's text is measured from
    // its own top rather than its row's (stacked tables).
    std::wstring letsGetSingleTableStr(nsPDFData::CTable& table, bool ownPositions);
    std::wstring letsGetSingleTableCsvStr(nsPDFData::CTable& table);
    // The table's cells as written: numbers tested and shared strings made
    // (sheet), or CSV fields.
    ResolvedTable Resolve(nsPDFData::CTable& table, bool ownPositions, bool sheet);
    std::wstring SheetXml(const ResolvedTable& table) const;
    static std::wstring CsvText(const ResolvedTable& table);
    // The same appended to text; part, when given, takes the text written so
    // far whenever it grows large.
    void AppendSheetXml(const ResolvedTable& table, std::wstring& text, CTextSpool* part) const;
    static void AppendCsvText(const ResolvedTable& table, std::wstring& text, CTextSpool* part);
    std::wstring ContentTypesXml() const;
    std::wstring AppXml() const;
    std::wstring WorkBookXmlRel() const;
    std::wstring WorkBookXml() const;
    std::wstring StylesXml() const;
    std::wstring NumFmtsXml() const;
    // The whole part; the job itself writes it from its spool.
    std::wstring SharedStringsXml();
    const XlsxSetting& Setting() const { return m_setting; }
    XlsxSetting& Setting() { return m_setting; }
    long StringCount() const { return m_lStringCount; }

    // The cell formats past the default one, each as its cellXfs index
    // (from 3 on), in the order first used.
    // A text cell is set left; a grouped number has its number format
    // (its decimals, -1 for none) and stands as it stood in the PDF (0 left,
    // 1 centred, 2 right).
    struct CellFormat {
        bool m_bWrap = false;
        int m_iDecimals = -1;
        int m_iHorizontal = 0;
        bool operator==(const CellFormat& other) const {
            return m_bWrap == other.m_bWrap && m_iDecimals == other.m_iDecimals && m_iHorizontal == other.m_iHorizontal;
        }
    };
    int FormatIndex(const CellFormat& format);

private:
    bool WriteSheet(const ResolvedTable& table, int sheetNo);
    bool WriteCsv(const ResolvedTable& table, int pageNo);
    int SheetCount() const;

    XlsxSetting m_setting;
    TableStore m_store;
    std::wstring m_wstrPackageDir;
    std::wstring m_wstrResourceDir;
    std::wstring m_wstrOutputPath;
    std::wstring SharedStringsHead() const;
    CTextSpool m_sharedStrings;  // the items, in a working file beside the package
    int m_iPageCount = 0;
    long m_lStringCount = 0;
    bool m_bDefaultFormatUsed = false;  // some text cell uses cell style 2
    std::vector<CellFormat> m_formats;  // cell styles 3 on
    ResolvedTable m_stacked;  // all pages in one sheet: the pages so far, stacked
    std::vector<std::pair<int, int>> m_vecSheets;
    bool m_bOk = true;
    bool m_bAllInOneWritten = false;
    int m_iPagesWritten = 0;
    int m_iLongCells = 0;
    CoarseGrid m_coarse;
};

}  // namespace XlsxGenerator
