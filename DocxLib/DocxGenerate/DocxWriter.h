#pragma once
// The Word package writer: turns a sequence of structured pages into one
// ".docx". Per job: initConvert, setUseLessWhitespace, writePage once per
// selected page, writeDocxFile. The package is built as a folder tree in
// temporary folder + "/VexlornPDFTempDir" and archived at the end. The
// document part is written to that folder as the pages come (UTF-8, through
// a buffered stream), so memory stays flat in the page count.

#include "DocxLib/DocxGenerate/FontTableWriter.h"
#include <cstdio>
#include <string>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"
#include "DocxLib/DocxGenerate/PageWriter.h"

namespace nsDocxWriter {

class CDocxWriter {
public:
    CDocxWriter() = default;
    // Closes a document part left open by a job that stopped early.
    ~CDocxWriter();
    CDocxWriter(const CDocxWriter&) = delete;
    CDocxWriter& operator=(const CDocxWriter&) = delete;

    // Starts a job: clears the document, rebuilds the working folder under
    // temporary and copies the fixed parts from resources + "/Resource/DocxRes/".
    // A failure here is kept and reported by writeDocxFile.
    void initConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::EWordOption option,
                     const std::wstring& destination, const std::wstring& resources, const std::wstring& temporary,
                     bool writePageNumbers, GetStringWidthFunc measure);
    // Appends one page; position is 1-based in the selection.
    void writePage(const nsPDFData::CTextPage& page, int position);
    // Writes the document and its relationships, archives the package into
    // the destination given to initConvert and removes the working folder.
    // False when any part of the package could not be made; the destination
    // is then left as it was.
    bool writeDocxFile(const std::wstring& destinationFolder);
    // Plain-text output of the body (type 5); the argument is not read.
    bool writeTxtFile(std::wstring& unused);

    void createSubDirs();
    void createSubDir(std::wstring name);
    void copyDocxFiles();
    // The first page's cover rendering (m_imagePath) as the package's JPEG
    // thumbnail. Always true: a page without a usable rendering gives none.
    bool createThumbnail(const nsPDFData::CTextPage& page);
    // The document part around the pages: "<?xml ...?>" up to "<w:body>",
    // and "</w:body></w:document>" with their line breaks.
    static const std::wstring& documentHead();
    static const std::wstring& documentTail();
    // Puts the head in front of and the tail behind m_strBody.
    void writeHeader();
    // The text of "word/_rels/document.xml.rels": the fixed relationships,
    // then entry i of the list as "rId" + (i + 7).
    static std::wstring writeRelationships(const RelationVector& relations);

    // For the writer of recognised pages, which builds the pages itself:
    // appends body content and sets the relationship list it refers to.
    void writeBodyContent(const std::wstring& xml) { AppendDocument(xml); }
    void setRelations(const RelationVector& relations) { m_vecRelations = relations; }

    static void setUseLessWhitespace(bool on);
    static bool useLessWhitespace();
    static void setWritePageNumber(bool on);
    static bool writePageNumber();

    // The text of plain-text output (type 5); Word output goes to the
    // document part instead.
    const std::wstring& body() const { return m_strBody; }
    const RelationVector& relations() const { return m_vecRelations; }
    const std::wstring& packageDir() const { return m_strPackageDir; }

private:
    // Appends text to the document part as UTF-8; characters that have no
    // UTF-8 form are left out, as for every other part.
    void AppendDocument(const std::wstring& text);
    void AppendDocument(const wchar_t* text, size_t size);
    // Closes the document part; false when any write to it failed.
    bool CloseDocument();

    std::wstring m_strBody;
    std::FILE* m_document = nullptr;  // "word/document.xml" while pages are written; owns
    bool m_bDocumentOk = false;       // every write to m_document succeeded
    std::wstring m_page;              // the page being written, its room reused page after page
    std::string m_utf8;               // the encoding buffer, reused page after page
    // The paragraph at the foot of the page written last, which may run on
    // into the next: that page went to the part up to its runs; m_footClose
    // is the rest of it, written when the next page does not carry it on.
    bool m_bFootHeld = false;
    CPageRunOn m_heldFoot;
    std::wstring m_footClose;
    std::wstring m_strPackageDir;
    std::wstring m_strResourceDir;
    std::wstring m_strOutputPath;
    int m_pageCount = 0;
    nsPDFData::EFileType m_fileType = nsPDFData::ftDocx;
    nsPDFData::EWordOption m_wordOption = nsPDFData::woFlow;
    int m_imageIndex = 0;
    RelationVector m_vecRelations;
    bool m_bPackageOk = false;  // every folder and fixed part of the package was made
    bool m_bThumbnail = false;  // "docProps/thumbnail.jpeg" was written
    CFontTableWriter m_fontTable;  // the real families the pages' stand-ins set

    static bool m_bWritePageNumber;
    static bool m_bUseLessWhitespace;
};

// Removes Finder metadata files from the package folders.
void deleteDS_StoreFiles(std::wstring folder);

}  // namespace nsDocxWriter
