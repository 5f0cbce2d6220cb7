#pragma once
// The Pages '09 writer: each page of a job becomes a page of one Pages
// document, its text in the body (flowing layout) or in placed text boxes
// with columns (the default), with tables, pictures and shapes as drawables.
// A job: InitPagesConvert, WritePage per page, WritePagesFile, Close.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/ImageXml.h"
#include "IWorkLib/IWorkGenerate/Package.h"
#include "IWorkLib/IWorkGenerate/ShapePath.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"
#include "IWorkLib/IWorkGenerate/TextXml.h"
#include "PagesLib/PagesGenerate/PageInfoHelper.h"
#include "PagesLib/PagesGenerate/PageStyleSheetHelper.h"

namespace nsPagesWriter {

using CPaegsTextHelper = nsIWork::CTextXml;
using CPagesTableHelper = nsIWork::CTableXml;
using CPagesImageHelper = nsIWork::CImageXml;
using CPagesGraphicsHelper = nsIWork::CShapePath;

class CPagesWriter {
public:
    CPagesWriter() = default;
    ~CPagesWriter();
    CPagesWriter(const CPagesWriter&) = delete;
    CPagesWriter& operator=(const CPagesWriter&) = delete;

    // Starts a job; frees whatever a stopped job left. useTextBoxes: every
    // flow a text box (the default), else text flows in the body.
    // styledMeasure measures a bold or italic run in that face, to size the
    // table cells that hold it; without it they are measured by measure.
    void InitPagesConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::EWordOption option,
                          const std::wstring& outPath, const std::wstring& resourcePath,
                          const std::wstring& tempPath, GetStringWidthFunc measure, bool useTextBoxes,
                          GetStringWidthFunc styledMeasure = nullptr);
    // The page at 1-based position pageNumber of the selection.
    void WritePage(const nsPDFData::CTextPage& page, int pageNumber);
    // Writes index.xml and packs the package into the output path. False
    // when any step of the job failed; then nothing is left at the output.
    bool WritePagesFile(const std::wstring& destDirectory);
    // Frees the job's helpers and working folder.
    void Close();

    // The paragraph of empty space of height h and its end (see .cpp).
    std::wstring GetBlankSpaceStr(bool s, bool b, int n, int p, float h, bool c1, bool c2);
    std::wstring GetBrOrSectBrStr(bool s, bool b, int n, int p, bool c1, bool c2) const;

    // Text flow.
    std::wstring GetPdfBlocks(nsPDFData::CTextLine* flow, bool lastFlow, bool noBreaks);
    // A flow whose paragraphs run on from one column into the next, in flowing
    // layout: its blocks as the columns of a layout of the body (see .cpp).
    std::wstring GetPdfBodyColumns(const std::vector<nsPDFData::CTextLine*>& blocks, bool lastFlow, bool noBreaks);
    std::wstring GetPdfSection(nsPDFData::CTextLine* block, bool alone, bool pageEnd, bool noBreaks, bool lastBlock,
                               bool ownSpacing, float spacingFactor, bool lastFlow, bool cellIndent);
    std::wstring GetPdfLines(nsPDFData::CTextLine* section, bool alone, bool pageEnd, bool noBreaks, bool lastChild,
                             bool lastBlock, float left, bool ownSpacing, float spacingFactor, bool lastFlow,
                             bool cellIndent);
    // tabKinds gets the ETabKind of each stop added to tabs.
    std::wstring GetPdfWords(nsPDFData::CTextLine* line, std::vector<float>& tabs, std::vector<int>& tabKinds,
                             float left, float& height);
    void SetPdfWordsStyle(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord* next, bool last,
                          std::wstring& charStyle, std::wstring& spaceStyle);
    std::wstring GetEmptyParagraphElements(float height);
    // The text boxes of one block in text-box layout (see .cpp); boxLeft:
    // the x that stands for the block's left edge.
    void AppendBlockTextBoxes(nsPDFData::CTextLine* block, float boxLeft, bool lastFlow, bool noBreaks);
    // The page's text boxes of aslant text (aslant) or the rest. Aslant text
    // stands behind the page's text boxes however it was painted: readers
    // wrap the text of every box above a turned box around its bounds.
    std::wstring GetPdfTextBox(const nsPDFData::CTextPage& page, bool aslant);
    float GetRotateVerTextBoxRowSpacingValue(nsPDFData::CTextLine* block) const;
    // Tables.
    void GetLogicTable(nsPDFData::CLogicTable* table);

    // Reading back a finished job's numbers (tests).
    float SpacingCarry() const { return m_fSpacingCarry; }

private:
    void FreeHelpers();
    // Writes the recorded paragraph styles into index.xml in slices.
    void WriteSectionStyles();
    // Writes the body's own layouts, widened to the widest page.
    void WriteBodyLayouts();
    static std::wstring BodyLayoutId(size_t index) { return L"layout-style-body-" + std::to_wstring(index + 1); }

    CPagesTableHelper* m_pTableHelper = nullptr;  // the table being written; not owned
    std::unique_ptr<CPaegsTextHelper> m_pTextHelper;
    std::unique_ptr<CPageStyleSheetHelepr> m_pStyleSheetHelper;
    std::unique_ptr<CPageInfoHelper> m_pInfoHelper;
    GetStringWidthFunc m_pGetStringWidth = nullptr;
    GetStringWidthFunc m_pGetStyledWidth = nullptr;
    nsIWork::CPackage m_package;

    std::wstring m_strCharaStyles;
    std::wstring m_strAnonStyles;  // of the page being written
    std::wstring m_strEmptyLineStyles;
    std::wstring m_strLayoutStyles;
    std::wstring m_strTextBody;  // of the page being written
    std::wstring m_strDrawables;
    // The text boxes of the page being written, laid under its tables: a
    // reader that wraps text around boxes must not push a table's text out.
    std::wstring m_strTextBoxes;
    std::wstring m_strPageGroup;
    int m_nCurPage = 0;
    int m_nPageCount = 0;
    int m_nShapeIndex = 1;
    std::wstring m_strOutPath;
    bool m_bTableStyleWritten = false;
    int m_nSpaceStyleIndex = 0;
    int m_nPictureIndex = 0;
    int m_nTableIndex = 0;
    int m_nLayoutStyleIndex = 23;
    bool m_bImageStyleWritten = false;
    bool m_bFlowText = false;
    int m_nMaxOrder = 65535;
    // What index.xml takes from every page goes to files as each page ends
    // (the pages' character styles, page groups, body text, and the graphic
    // and table styles), so memory stays flat in the page count.
    static constexpr size_t kStyleSlice = 1 << 16;  // characters
    int m_nCharaSpool = -1;
    int m_nDrawablesSpool = -1;
    // The text boxes of the page being written, as they are made: a page of
    // many flows writes hundreds of megabytes of them.
    int m_nTextBoxSpool = -1;
    static constexpr size_t kSpoolSlice = 1 << 16;  // characters
    int m_nBodySpool = -1;
    int m_nAnonSpool = -1;
    float m_fPageWidth = 0;
    float m_fSpacingCarry = 0;
    bool m_bAfterTable = false;
    // How far right of its block the text box being written stands; its
    // paragraphs' indents are that much smaller. 0 outside such a box.
    float m_fIndentShift = 0;
    // The width of the text box being written (0 outside one), and how much
    // wider it must be for the widest of its lines as set in the faces they
    // name (see GetPdfLines).
    float m_fBoxWidth = 0;
    float m_fBoxGrow = 0;
    // While a table cell's text is written: the room it takes as a reader
    // sets it, measured from the cell's edges without its padding, its
    // widest line in the faces it names and its paragraphs' heights (see
    // GetPdfLines). Null outside a cell.
    struct SCellRoom {
        float width = 0;
        float height = 0;
    };
    SCellRoom* m_pCellRoom = nullptr;
    // The width of the page being written: a text box grows no further.
    float m_fPageRight = 0;
    // While a flow is written as columns of the body: the room its
    // paragraphs leave at their right for the gap to the next column (the
    // columns' own spacing is not read by every reader).
    bool m_bInBodyColumns = false;
    float m_fColumnGap = 0;
    // While a flow of one block is written into the body (not into a text
    // box or a table cell).
    bool m_bInBody = false;
    // The layouts of the body (its columns, or a margin of its own), written
    // with the styles at the end, when the widest page is known. Widths are
    // the columns' shares (none: one column); the columns are balanced.
    struct SBodyLayout {
        float left = 0, right = 0, pageWidth = 0;
        std::vector<float> widths;
    };
    std::vector<SBodyLayout> m_vecBodyLayouts;
    // The layouts of one column by their margin (hundredths of a point).
    std::map<long, size_t> m_mapMarginLayouts;
    // The layout of one column with the given left margin, made at its first use.
    std::wstring MarginLayoutId(float margin);

    // A paragraph that runs from the foot of one page's body into the next
    // page's (m_bRunsOnPage, m_bContinuesPage), in flowing layout: both pages
    // share one section, and the paragraph goes on past the page's end, its
    // lines set below the room that the foot and the next page's head leave,
    // while the pages' furniture beside it stands in text boxes at its
    // places. Until the next page says whether it carries the paragraph on,
    // the page is written up to the paragraph's words and the rest waits.
    struct SHeldFoot {
        bool held = false;
        int page = 0;         // the page it stands on
        float margin = 0;     // of the layout it stands in
        int linesBelow = 0;   // the room below its last line, in lines
        std::wstring close;   // the rest of the page's body, when it stops there
        // The page's furniture below it as text boxes, when it runs on, and
        // the end of the page's page group (empty: the page has none).
        std::wstring furniture;
        std::wstring groupTail;
    };
    SHeldFoot m_heldFoot;
    // While the page's body is written: the section whose paragraph may run
    // on into the next page, and the one that carries on the paragraph held
    // open (null: none); what writing them found (see GetPdfSection).
    const nsPDFData::CTextLine* m_pFootSection = nullptr;
    const nsPDFData::CTextLine* m_pCarriedHead = nullptr;
    struct SFootFurniture {
        size_t start, end;  // its paragraphs in the block's text
        const nsPDFData::CTextLine* section;
        float margin;
    };
    size_t m_nFootCut = std::wstring::npos;  // where the foot's words end in the block's text
    float m_fFootMargin = 0;
    int m_nFootLinesBelow = 0;
    std::vector<SFootFurniture> m_vecFootFurniture;
    float m_fPageBottom = 0;
    // The section of the page's body that carries on the paragraph held open
    // at the foot of the page written before; null when the page starts no
    // such way (then that page closes as it would have).
    const nsPDFData::CTextLine* CarriedOn(const nsPDFData::CTextPage& page) const;
    // Ends the paragraph held open: joined, it goes on in the page being
    // written, else the page it stands on closes as it would have.
    void ReleaseHeldFoot(bool joined, int linesAbove);
    // Notes where the words of foot, the paragraph that may run on, end in
    // text, the block's text that its lines end, and the room below it.
    void MarkFoot(const std::wstring& text, const nsPDFData::CTextLine& foot, float margin);
    // A text box at the place of a section of the page's furniture (running
    // head, footer, page number), holding its paragraphs as the body sets
    // them, in the layout of the given left margin.
    std::wstring FurnitureBox(std::wstring paragraphs, const nsPDFData::CTextLine& section, float margin) const;
};

}  // namespace nsPagesWriter
