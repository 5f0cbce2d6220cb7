#pragma once
// The job facade of the detected-table spreadsheet method: for one job it
// holds either the workbook writer or the CSV writer and forwards every page
// and the finish to it.

#include <memory>
#include <string>

#include "Common/BaseData.h"
#include "XlsxLib/CsvWriter.h"
#include "XlsxLib/XlsxWriter.h"

class CXlsxAndCsvFileConvert {
public:
    // Starts a job; a writer left from an earlier job is deleted first. Type 3
    // makes the workbook writer, any other type creates the output folder and
    // makes the CSV writer. The last four: line breaks in cells, leading
    // spaces, cell alignment (1 left, 2 center, else right), and an override
    // that turns leading spaces on and the alignment to 1.
    void InitXlsxAndCsvFileConvert(int pageCount, std::wstring tempDir, std::wstring resourceDir,
                                   std::wstring outputPath, GetStringWidthFunc measure, bool allInOneSheet,
                                   bool oneSheetPerPage, bool retainAttr, bool writeAllText,
                                   nsPDFData::EFileType type, bool cellLineBreak, bool leadingSpace, int alignment,
                                   bool override);
    void WritePage(const nsPDFData::CTextPage& page, int pageNo);
    // The workbook's cells since the last call whose text went on in the
    // cells below them, being longer than a cell holds (none in CSV).
    int TakeLongCells() { return m_pXlsxWriter ? m_pXlsxWriter->TakeLongCells() : 0; }
    // False when the output could not be written completely.
    bool WriteFile(const std::wstring& destDir);
    // Deletes the writer; one that never finished takes its working folder
    // with it.
    void Close();

private:
    std::unique_ptr<CCsvWriter> m_pCsvWriter;
    std::unique_ptr<CXlsxWriter> m_pXlsxWriter;
    nsPDFData::EFileType m_fileType = nsPDFData::ftXlsx;
    bool m_bFolderOk = true;
    bool m_bFinished = false;
};
