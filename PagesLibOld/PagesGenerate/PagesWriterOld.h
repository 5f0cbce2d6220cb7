#pragma once
// The Pages '09 writer of recognised pages: each page of a job becomes a
// page of one Pages document, line by line. Every line is a paragraph, the
// vertical distances are rebuilt from empty paragraphs and the horizontal
// ones from blanks and tabs; a flow of one block goes into the body when
// text boxes are off, every other block into a text box. Pictures, shapes
// and tables are drawables of their page.
// A job: InitPagesConvert, WritePage per page, WritePagesFile, Close.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/GapTextXml.h"
#include "IWorkLib/IWorkGenerate/ImageXml.h"
#include "IWorkLib/IWorkGenerate/Package.h"
#include "IWorkLib/IWorkGenerate/ShapePath.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"
#include "PagesLibOld/PagesGenerate/PageStyleSheetHelperOld.h"

namespace nsPagesWriterOld {

using CPaegsTextHelperOld = nsIWork::CGapTextXml;
using CPagesImageHelperOld = nsIWork::CImageXml;
// A shape filled near-white, every component 250 or more, is the page's paper.
class CPagesGraphicsHelperOld : public nsIWork::CShapePath {
public:
    CPagesGraphicsHelperOld() : nsIWork::CShapePath(false, true) {}
};
using CPagesTableHelperOld = nsIWork::CTableXml;

class CPagesWriter {
public:
    CPagesWriter() = default;
    ~CPagesWriter();
    CPagesWriter(const CPagesWriter&) = delete;
    CPagesWriter& operator=(const CPagesWriter&) = delete;

    // Starts a job; frees whatever a stopped job left. type, option and
    // resourcePath are not used.
    void InitPagesConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::EWordOption option,
                          const std::wstring& outPath, const std::wstring& resourcePath, const std::wstring& tempDir,
                          GetStringWidthFunc measure, bool useTextbox);
    // The page at 1-based position pageNo of the selection.
    void WritePage(const nsPDFData::CTextPage& page, int pageNo);
    // Writes index.xml and packs the package into the output path. False
    // when any step of the job failed; then nothing is left at the output.
    bool WritePagesFile(const std::wstring& destDir);
    // Frees the job's helpers and working folder.
    void Close();

    // Page text (the writer's page members receive the floating objects).
    std::wstring GetPdfTextBox(const nsPDFData::CTextPage& page);
    std::wstring GetPdfBlocks(nsPDFData::CTextLine* flow, bool isLastFlow);
    std::wstring GetPdfLines(nsPDFData::CTextLine* block, float top, float x0, bool flowing, bool isLastFlow);
    std::wstring GetEmptyParagraphElements(float gap);
    std::wstring GetPdfWords(nsPDFData::CTextLine* line, float& height, float& width, float x0,
                             std::vector<float>& tabs, bool inTextBox);
    void SetPdfWordsStyle(const nsPDFData::CTextWord* word, const nsPDFData::CTextWord* previous, bool first,
                          std::wstring& charStyle, std::wstring& spaceStyle);
    // Tables.
    void GetLogicTable(nsPDFData::CLogicTable* table);
    std::wstring GetPdfBlockInTableCell(nsPDFData::CTextLine* content, float left, float top);

    // The page being written, for tests that drive the page members.
    void SetCurrentPage(int pageNo) { m_curPageNo = pageNo; }
    const std::wstring& PageDrawables() const { return m_strPageDrawables; }
    const std::wstring& ParagraphStyles() const { return m_strParagraphStyles; }
    const std::wstring& EmptyLineStyles() const { return m_strEmptyLineStyles; }

private:
    void FreeHelpers();
    std::wstring EndOfPageParagraph();
    void WriteImages(const nsPDFData::CTextPage& page);
    void WriteShapes(const nsPDFData::CTextPage& page);
    // A fresh tabular model id, none drawn before in this document.
    std::wstring NewTableModelId();
    // The widest blank and the tallest font height of a line's words.
    void LastLineMeasures(const nsPDFData::CTextLine& line, float& blank, float& fontHeight) const;
    // How wide and high a text box at box may grow, to the right and down,
    // on the page being written without running into its neighbours.
    nsPDFData::CLayout RoomAround(const nsPDFData::CLayout& box) const;

    CPagesTableHelperOld* m_pTableHelper = nullptr;  // the table being written; not owned
    std::unique_ptr<CPaegsTextHelperOld> m_pTextHelper;
    std::unique_ptr<CPageStyleSheetHeleprOld> m_pStyleSheetHelper;
    std::unique_ptr<CPageInfoHelperOld> m_pInfoHelper;
    nsIWork::CPackage m_package;

    std::wstring m_strParagraphStyles;
    std::wstring m_strEmptyLineStyles;
    std::wstring m_strImageStyle;
    std::wstring m_strCharacterStyles;  // of the page being written
    std::wstring m_strPageDrawables;    // of the page being written
    // Per-page parts written aside: character styles, page groups, text.
    std::vector<std::string> m_vecCharacterFiles;
    std::vector<std::string> m_vecPageGroupFiles;
    std::vector<std::string> m_vecTextFiles;
    float m_fLastBottom = 0;
    int m_curPageNo = 0;
    int m_pageCount = 0;
    int m_graphicCount = 1;
    std::wstring m_outputPath;
    bool m_bTableStyleWritten = false;
    int m_spaceStyleCount = 0;
    int m_pictureCount = 0;
    int m_tableCount = 0;
    bool m_bImageStyleWritten = false;
    bool m_bNotUseTextbox = false;
    bool m_bHasPageGroups = false;
    int m_maxOrder = 65535;
    // The page being written: its size, and its blocks, tables and text
    // boxes, which a grown text box must not run into.
    float m_fPageWidth = 0;
    float m_fPageHeight = 0;
    std::vector<nsPDFData::CLayout> m_vecPageRects;
    std::set<std::wstring> m_tableModelIds;
};

}  // namespace nsPagesWriterOld
