#pragma once
// CSV output of the detected-table method: the page's text lines (unless the
// job wants tables only) and its detected tables laid out on their grids.
// Every text field is quoted with its quotes doubled, every field ends with a
// comma, lines end with a line feed; files are UTF-8 without a byte-order
// mark, "Page" + k + ".csv" per page or "sheet.csv" for all pages.

#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"

class CCsvTextHelper {
public:
    CCsvTextHelper(GetStringWidthFunc measure, bool leadingSpace) : m_pGetStringWidth(measure), m_bLeadingSpace(leadingSpace) {}

    // The field of one line t of a cell: several/last/first say where the line
    // stands among a cell's lines.
    static std::wstring CreateCsvCellTxtStrForCsv(const std::wstring& text, bool several, bool last, bool first);
    static std::wstring GetChangeLineStr() { return L"\n"; }
    static std::wstring GetEmptyLineStr() { return L",\n"; }
    static std::wstring GetSpaceStrForCsv(float wordX, float previousEnd, float blankWidth);
    bool GetWordWidAndHeiForCsv(const nsPDFData::CTextWord* word, float& width, float& height, bool blankOnly) const;
    // The word with the blank before it where a word gap precedes it
    // (previous is the word before it in the line); quotes doubled.
    std::wstring GetTextWordsStrForCsv(const nsPDFData::CTextWord* word, const nsPDFData::CTextWord* previous,
                                       float blankWidth, float previousEnd, bool isFirst) const;
    bool LeadingSpace() const { return m_bLeadingSpace; }

private:
    GetStringWidthFunc m_pGetStringWidth;
    bool m_bLeadingSpace;
};

// A detected table on its grid of unit cells.
class CCsvTableHelper {
public:
    CCsvTableHelper(int columns, int rows) : m_vecSlots(static_cast<size_t>(columns) * rows) {}
    static bool IsMergeCellForCsv(const nsPDFData::CLogicUnitCell* cell);
    void SetLogicCellInVecForCsv(const nsPDFData::CLogicUnitCell* cell, int columns, bool merged,
                                 const std::wstring& field);
    std::wstring GetTableInfoWStrForCsv(int columns, int rows) const;

private:
    std::vector<std::wstring> m_vecSlots;
};

class CCsvWriter {
public:
    CCsvWriter(int pageCount, const std::wstring& outputDir, GetStringWidthFunc measure, bool allInOne,
               bool onePerPage, bool writeAllText, bool leadingSpace);

    void WritePageForCsv(const nsPDFData::CTextPage& page, int pageNo);
    // False when a file could not be written, or the job got fewer pages than
    // it declared (or none).
    bool WriteCsvFile(const std::wstring& destDir);

    // Pieces, public for tests.
    std::wstring GetPdfLinesForCsv(const nsPDFData::CTextLine* block, bool inCell);
    std::wstring GetLogicTableForCsv(const nsPDFData::CLogicTable* table);
    std::wstring GetPdfWordsForCsv(const nsPDFData::CTextLine* line, float blockLeft) const;
    const std::vector<std::wstring>& PageTexts() const { return m_vecPageTexts; }
    const std::wstring& AllText() const { return m_strCsvText; }

private:
    bool CreateCsvFile(const std::wstring& text, int fileNo) const;

    bool m_bAllInOne;
    bool m_bOnePerPage;
    bool m_bWriteAllText;
    CCsvTextHelper m_textHelper;
    std::wstring m_strCsvText;
    std::wstring m_strOutputDir;
    std::vector<std::wstring> m_vecPageTexts;
    int m_nPageCount;
    int m_nPagesWritten = 0;
    const class CSheetText* m_pSheetText = nullptr;  // the page being written; not owned
};
