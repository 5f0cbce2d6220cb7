#pragma once
// The writer of recognised pages and of plain text. Word output (type 1)
// fills the Word writer's package with this writer's pages; plain text
// (type 5) collects the pages' text and replaces the destination with it;
// image output (type 8) writes nothing here.
// Per job: initConvert, setUseLessWhitespace, writePage per page in order,
// then writeDocxFile (types 1 and 8) or writeTxtFile (type 5).

#include <string>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"

namespace nsDocxWriterOld {

class CDocxWriter {
public:
    void initConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::EWordOption option,
                     const std::wstring& outPath, const std::wstring& resourceRoot, const std::wstring& tempDir,
                     bool writePageNumber, GetStringWidthFunc measure);
    // pageNo is the page's 1-based position in the job.
    void writePage(const nsPDFData::CTextPage& page, int pageNo);
    // True only when every part and the archive were written (type 1);
    // true for type 8, which writes nothing.
    bool writeDocxFile(const std::wstring& dir);
    // Replaces the destination with a UTF-8 byte-order mark and the text,
    // through a temporary name in its folder: never appended to, never left
    // half-written. A job without text gives the mark alone.
    bool writeTxtFile(std::wstring& dir);
    // Drops the package folder of a job that stops early.
    void abandon();

    static void setUseLessWhitespace(bool on) { m_bUseLessWhitespace = on; }
    static bool useLessWhitespace() { return m_bUseLessWhitespace; }
    static void setWritePageNumber(bool on);
    static bool writePageNumber();

    // The package's working folder (type 1), for tests.
    const std::wstring& packageDir() const { return m_package.packageDir(); }
    const std::wstring& text() const { return m_wstrDocument; }

private:
    nsDocxWriter::CDocxWriter m_package;  // the package of Word output
    std::wstring m_wstrDocument;          // the text of plain-text output
    std::wstring m_wstrOutputFile;
    int m_iPageCount = 0;
    nsPDFData::EFileType m_fileType = nsPDFData::ftDocx;
    nsPDFData::EWordOption m_wordOption = nsPDFData::woFlow;
    int m_iImageCount = 0;
    nsDocxWriter::RelationVector m_vecRelations;

    static bool m_bUseLessWhitespace;
};

}  // namespace nsDocxWriterOld
