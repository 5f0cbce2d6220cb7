/*
 * Runs one spreadsheet job by passing each call to whichever of two writers the start call made.
 * Starting first closes any earlier job, pages then go to the live writer, and the finish returns
 * that writer's result.
 */
#include "XlsxLib/XlsxAndCsvFileConvert.h"

#include "Common/CommonFunction.h"

using namespace nsPDFData;

void CXlsxAndCsvFileConvert::InitXlsxAndCsvFileConvert(int pageCount, std::wstring tempDir, std::wstring resourceDir,
                                                       std::wstring outputPath, GetStringWidthFunc measure,
                                                       bool allInOneSheet, bool oneSheetPerPage, bool retainAttr,
                                                       bool writeAllText, EFileType type, bool cellLineBreak,
                                                       bool leadingSpace, int alignment, bool override) {
    Close();
    m_fileType = type;
    m_bFinished = false;
    m_bFolderOk = true;
    if (override) {
        leadingSpace = true;
        alignment = 1;
    }
    ConvertData::GetInstance()->m_pGetStringWidth = measure;
    if (type == ftXlsx) {
        m_pXlsxWriter.reset(new CXlsxWriter(pageCount, tempDir, resourceDir, outputPath, measure, allInOneSheet,
                                            oneSheetPerPage, retainAttr, writeAllText, cellLineBreak, leadingSpace,
                                            alignment));
    } else {
        // A folder that could not be made does not stop the job here: pages are still taken, and
        // WriteFile then returns false without asking the CSV writer to finish.
        m_bFolderOk = CreatePathDir(outputPath);
        m_pCsvWriter.reset(
            new CCsvWriter(pageCount, outputPath, measure, allInOneSheet, oneSheetPerPage, writeAllText, leadingSpace));
    }
}

void CXlsxAndCsvFileConvert::WritePage(const CTextPage& page, int pageNo) {
    if (m_pXlsxWriter) m_pXlsxWriter->WritePage(page, pageNo);
    if (m_pCsvWriter) m_pCsvWriter->WritePageForCsv(page, pageNo);
}

bool CXlsxAndCsvFileConvert::WriteFile(const std::wstring& destDir) {
    m_bFinished = true;
    if (m_pXlsxWriter) return m_pXlsxWriter->WriteExcelFile(destDir);
    if (m_pCsvWriter) return m_bFolderOk && m_pCsvWriter->WriteCsvFile(destDir);
    return false;
}

void CXlsxAndCsvFileConvert::Close() {
    // m_bFinished is set before the writer runs, so it holds even when WriteFile fails. Abandon is
    // called only for a workbook job whose finish was never asked for.
    if (m_pXlsxWriter && !m_bFinished) m_pXlsxWriter->Abandon();
    m_pXlsxWriter.reset();
    m_pCsvWriter.reset();
}
