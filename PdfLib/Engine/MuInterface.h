#pragma once
// The engine's one entry point for a PDF file: holds one open document
// together with the settings of the job that reads it, and owns the page
// models its page reader produces.
//
// Ownership:
// - The instance owns the current page, the kept pages, the library context
//   and document, and the temporary files it lists.
// - A page returned by Read stays the instance's: the caller may use it until
//   the next Read (or, while page keeping is on, until Close) and never
//   deletes it.
// - The grids lent with AddGrid belong to the caller; the instance and its
//   pages only read them.
// - The grids that the layout stages create on the conversion road and list
//   in a page's m_vecTableGrids belong to this instance: a page does not
//   delete them, so the instance deletes them together with the page.
//
// Result codes of Open and TryPassword: the page count (0 or more; the page
// tree's claim, but never more than the file's number of objects or, when
// the tree lists page objects more than once, its number of entries), or
//   -1 the library context cannot be created,
//   -4 the document needs a password and the chosen one is refused (also
//      when both are empty, and when it is longer than the password buffer),
//   -6 the document is locked with an encryption the library cannot open
//      (a security handler or a revision it does not know); LockedWith
//      says which,
//   -5 the library raised an error while opening, or the file has no page
//      tree, a negative page count, or no page once the library rebuilt it
//      from its objects (damaged, unreadable or missing); also, without
//      reading it, a path that names no regular file (a device or a pipe).
//
// Paths, the OCR data folder and the passwords are UTF-8 bytes. Passwords
// are never printed, logged or written anywhere.
//
// One thread uses an instance at a time. Page capture uses process-wide
// state, so only one instance in the process may read a page at any moment.
// TryPassword uses a context of its own and may run while another instance
// reads.

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"
#include "PdfLib/Layout/LayoutOptions.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

class CFontMatcher;
class COcrPipeline;
class CXpdfImageOutputDev;
namespace nsPlatform {
struct CRgbBitmap;
}
namespace nsCapture {
class CDocumentCapture;
class CPageCaptureResult;
struct fz_text_page_s;
struct fz_graphic;
struct cd_image;
}  // namespace nsCapture

// Whether an area covers most of a rectangle: their common part is wider and
// taller than 0 and than 2/3 of the rectangle's width and height.
bool ContainLargeRect(const nsPDFData::CLayout& area, const nsPDFData::CLayout& rect);
// Whether an area covers part of a rectangle: their common part is wider and
// taller than 0, and either wider and taller than 6 points or than 2/3 of the
// rectangle's width and height.
bool ContainPartRect(const nsPDFData::CLayout& area, const nsPDFData::CLayout& rect);
// The union of the rectangles of a line's words; the zero rectangle for a
// line without words.
nsPDFData::CLayout MergeWordRect(const nsPDFData::CTextLine* line);
// The rectangle of a recognised line: from the leftmost word's left edge to
// the rightmost right edge, from the smallest top, as tall as its tallest
// word (recognised boxes hug the ink, so a union would grow with descenders
// of one word and ascenders of another). The zero rectangle without words.
nsPDFData::CLayout MergeWRect(const nsPDFData::CTextLine* line);

class CMuInterface {
public:
    enum EOpenResult {
        kNoContext = -1,
        kPasswordRefused = -4,
        kDamagedFile = -5,
        kLockedUnreadable = -6,
    };
    // The longest passwords the two password checks accept, in bytes.
    static constexpr size_t kOpenPasswordMax = 255;
    static constexpr size_t kTryPasswordMax = 1023;

    CMuInterface();
    // The font matcher is created only when createFontMatcher is set.
    explicit CMuInterface(bool createFontMatcher);
    ~CMuInterface();
    CMuInterface(const CMuInterface&) = delete;
    CMuInterface& operator=(const CMuInterface&) = delete;

    // --- Settings: each is kept until it is set again, across documents ---
    void setType(nsPDFData::EFileType type, nsPDFData::EWordOption option);
    void setUseOCR(bool useOCR);
    void setOCRLanguage(const std::string& code);
    void setPageImageRotation(int degrees);
    void setCustomizedTable(bool customized);
    void setImageDPI(int dpi);
    // The PDF pages (1-based) the job converts, in output order; page jumps
    // then target positions in that order, and jumps to other pages are
    // dropped. Empty: every jump keeps its PDF page number.
    void setPageSelection(const std::vector<int>& pages) { m_vecPageSelection = pages; }
    // true: Read deletes the previous page; false: it is kept until Close.
    void setCanReleasePage(bool canRelease);
    // Folder for page images and cropped images; it ends with a separator.
    void SetTempFilePath(const std::wstring& folder);
    void SetDataPath(const std::wstring& folder);
    // The folder holding the language data of code (see COcrEngine); empty
    // when it is not installed or code is none of the ten languages.
    std::string OcrDataFolder(const std::string& code) const;
    void SetGetStringWidthFunc(GetStringWidthFunc measure);
    // What reading an OCR page ahead of its turn needs of the caller: the
    // page's image areas (lent, as with AddGrid) and the extra rotation of
    // its image.
    struct COcrPageSetup {
        std::vector<nsPDFData::CGrid*> imageAreas;
        int rotation = 0;
    };
    typedef std::function<COcrPageSetup(int page)> OcrPageSetupFunc;
    // Given, an OCR read draws the next pages of the page selection ahead
    // (about one per core) and has them recognised on every core while the
    // caller writes; without, each page is recognised when it is read. An
    // empty function clears it.
    void setOcrPageSetup(OcrPageSetupFunc setup) { m_ocrPageSetup = std::move(setup); }
    // Asked during recognition, on the recognition threads: true stops it
    // and the page gets no words. An empty function clears it. Set it only
    // while no document is open.
    void setOcrStopQuery(std::function<bool()> stop) { m_ocrStop = std::move(stop); }

    // --- Document ---
    // Opens the file for reading. Only the user password is tried when it is
    // not empty, else the owner password. Returns the page count or a
    // negative code (see above). A document still open is closed first.
    long Open(const std::wstring& path, const std::string& userPassword, const std::string& ownerPassword);
    // Tests whether the file opens with the passwords, on a context of its
    // own; leaves nothing open and the instance's own document untouched.
    // lockedWith, when given, receives what the library said of an
    // encryption it cannot open (with kLockedUnreadable).
    int TryPassword(const std::wstring& path, const std::string& userPassword, const std::string& ownerPassword,
                    std::string* lockedWith = nullptr);
    // After Open gave kLockedUnreadable: what the library said of the
    // encryption it cannot open.
    const std::string& LockedWith() const { return m_strLockedWith; }
    // The reason every road gives for such a file, from what LockedWith
    // says.
    static std::string LockedUnreadableReason(const std::string& lockedWith) {
        return "it is locked with an encryption the PDF library cannot open" +
               (lockedWith.empty() ? std::string() : " (" + lockedWith + ")");
    }
    // Releases the document, every page and every temporary file it listed.
    // Settings, callback, paths and lent grids stay. Harmless when nothing
    // is open.
    void Close();
    nsPDFData::CTextPage* getTextPage() { return m_pTextPage; }
    bool IsOpen() const { return m_pDocument != nullptr; }
    // The object number of page `page` (1-based) of the open document, which
    // tells a page object that the page tree lists at several places; 0 for
    // a page that is no object of its own, -1 when the tree has no such page.
    int PageObjectNumber(int page);
    // PageObjectNumber of each of pages, found in one walk of the page tree
    // where its counts allow (else page by page); empty when a cancel of the
    // job stopped it.
    std::vector<int> PageObjectNumbers(const std::vector<int>& pages);
    // Whether the file lacks the content of page `page` (1-based) of the
    // open document: a content stream the page names that is not in the
    // file, or one cut off by the end of the file (a download or copy that
    // stopped short). Such a page cannot be read; what the library does
    // with it is an empty or partial page. False for a page without
    // content, and for a page the tree does not hold (its read fails).
    bool PageContentMissing(int page);

    // --- Reading ---
    // Reads page `page` (1-based) into a new page model and returns it, or
    // null when the page cannot be loaded or run. The page stays owned by
    // the instance (see Ownership). Call only on an open instance.
    nsPDFData::CTextPage* Read(int page, bool detectTables);
    // The page image that the last Read drew for image output (without OCR),
    // in one bitmap that every such Read reuses; null when the last Read drew
    // none. It stays the engine's and holds until the next Read or Close.
    const nsPlatform::CRgbBitmap* PageImage() const { return m_pPageImage; }
    // The resolution of the recognition raster of a page of width × height
    // points at userUnit points per unit: 288 dpi, lowered so that the raster
    // stays within the page's pixel budget (Platform/PageRaster.h) and 32,766
    // pixels a side (the recogniser's coordinates are 16-bit). Not rounded,
    // and below 1 dpi for a page far larger than any paper.
    static double OcrRasterResolution(double width, double height, double userUnit = 1);
    // Whether Read runs the layout stages after capture (on by default; the
    // dump tool turns it off to show the page as captured).
    void setRunLayoutStages(bool run) { m_bRunLayoutStages = run; }
    // What the layout stages do to each page read: the job's road says.
    // Without it a page takes only the stages every road takes.
    void setLayoutOptions(const CLayoutOptions& options) { m_layoutOptions = options; }

    // --- Grids lent by the caller for the next Read ---
    // A new empty grid; caller owns the result.
    static nsPDFData::CGrid* AllocGrid();
    // Type 2 goes to the image areas, type 1 to the table grids; any other
    // type is ignored. The grid is not copied and stays the caller's.
    void AddGrid(nsPDFData::CGrid* grid);
    // Forgets both lent lists without deleting any grid.
    void ClearGrids();

    // --- Page preview (main thread only, never while a batch converts: the
    // capture state is process-wide) ---
    // The page (1-based) as the preview sees it: text, graphics, images and
    // text lines at the PDF's own scale, without layout or tables. Caller
    // owns the result; null when the page cannot be loaded or run.
    nsPDFData::CTextPage* RecognizePage(int page);
    // Detects the tables of a page into its m_vecTableGrids (grids the caller
    // then owns and deletes before the page). With a cached page the PDF is
    // not read and the cached page is returned; else a new page the caller
    // owns, or null.
    nsPDFData::CTextPage* RecognizeTable(int page, nsPDFData::CTextPage* cached);
    void RecognizeTableArea(nsPDFData::CTextPage* page, nsPDFData::CGrid* grid);
    nsPDFData::CLogicTable* RebuildTableArea(nsPDFData::CTextPage* page, nsPDFData::CGrid* grid);
    // Frees a grid from AllocGrid with its lines and table; nothing for null.
    static void DeleteGrid(nsPDFData::CGrid* grid);
    // The grid editor's operations (PdfLib/Tables/GridEdit.h), unchanged.
    static void AddGridLine(nsPDFData::CGrid* grid, float x, float y, float w, float h);
    static int GetHorilizeRowPos(nsPDFData::CGrid* grid, float x, float y);
    static int GetVerticalColPos(nsPDFData::CGrid* grid, float x, float y);
    static void RemoveRow(nsPDFData::CGrid* grid, int row);
    static void RemoveColumn(nsPDFData::CGrid* grid, int column);
    static void DeleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line);
    static void MoveHorilizeLine(nsPDFData::CGrid* grid, int row, float y);
    static void MoveVerticalLine(nsPDFData::CGrid* grid, int column, float x);
    static void GetSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* selection);
    static void MergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* selection);
    static void MergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* selection);
    static void SplitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* selection);

    // The rotation of a text matrix in whole degrees, 0..359. A degenerate
    // matrix (no horizontal extent, or one that is not finite) gives 0.
    static void getMatrixRotateValue(const nsPDFData::CMatrix& matrix, int& degrees);

    // --- Captured records into the page model ---
    // Turns a text page into words grouped into lines, each wrapped in a block
    // and a flow of its own, and text boxes for rotated text and drop
    // capitals. The page's rectangle and image areas must be set. Takes the
    // text page and frees each of its blocks once that block's words are
    // made, so that a page of many lines never holds both whole.
    void fz_set_text_page_for_table(fz_context* ctx, std::unique_ptr<nsCapture::fz_text_page_s> textPage,
                                    nsPDFData::CTextPage* page);
    // Converts a chain of shape records into the page's graphics, and frees
    // the chain.
    static void fz_set_page_graphic(nsCapture::fz_graphic* records, nsPDFData::CTextPage* page);
    // Converts a chain of image records (capture-raster pixels) into the
    // page's images, without pixels, and frees the chain.
    void fz_set_page_image(nsCapture::cd_image* records, nsPDFData::CTextPage* page);
    // Whether a graphic stays on the page; pulls a plain shape that reaches off
    // the page back onto it.
    static bool ValidGrap(nsPDFData::CGraphicsLine* graphic, const nsPDFData::CTextPage* page);
    static bool ImageRectContainSpan(const std::vector<nsPDFData::CGrid*>& areas, float x0, float y0, float x1,
                                     float y1);
    static bool ImageRectContainLine(const std::vector<nsPDFData::CGrid*>& areas, const nsPDFData::CLayout& rect);
    static bool ImageRectContainImage(const std::vector<nsPDFData::CGrid*>& areas, const nsPDFData::CLayout& rect);
    // Whether the word repeats, in place, a word of the line.
    static bool needDeleteWord(const nsPDFData::CTextLine* line, const nsPDFData::CTextWord* word);
    // Whether the word continues the previous word's line: the gap between
    // them is at most the previous word's font size and less than two of its
    // spaces. False when the space cannot be measured.
    bool needMergeWords(const nsPDFData::CTextWord* previous, const nsPDFData::CTextWord* word) const;
    // The size at which the word's text fills its box width (recognised
    // words); -1 when the text cannot be measured.
    float getFontSize(const nsPDFData::CTextWord* word) const;

private:
    // Deletes a page together with the table grids the layout stages listed
    // in it (see Ownership above).
    static void DeletePage(nsPDFData::CTextPage* page);
    // Closes the document and frees the context.
    void ReleaseDocument();
    // Tells on standard error how many glyphs read had no text, and forgets.
    void ReportUntextedGlyphs();
    // Gives the current page's images their JPEG data, cut from the capture
    // raster, and adds the user's image areas, cut from a raster with text.
    // The raster is asked of the capture only when the page has images, so
    // pages without any never have it made white.
    void CropImages(int page, nsCapture::CPageCaptureResult& capture);
    // The page renderer of the open document, made with the password on
    // first use.
    CXpdfImageOutputDev& Renderer();
    // Drops or names the user's picture areas cut from a recognised page, as
    // the writer of the output type takes pictures: not at all, as JPEG
    // bytes, or from files in the temporary folder (deleted by Close).
    void KeepAreaPictures(nsPDFData::CTextPage* page);
    // Renders the cover of the document with the renderer into the current
    // page's m_imagePath.
    void GetCoverImage(int page);
    // Writes the cover drawn from the open document as the current page's
    // m_imagePath.
    void GetCoverImage(const nsPlatform::CRgbBitmap& cover);
    // The OCR road of Read: renders the page, recognises it into the current
    // page and runs the recognised pages' layout stages.
    nsPDFData::CTextPage* ReadWithOcr(int page, bool detectTables);
    // Draws page's recognition raster into target's image file with the
    // rotation and sets target's size; the raster's resolution, 0 when the
    // page could not be drawn.
    double DrawOcrPage(int page, int rotation, nsPDFData::CTextPage* target);
    // Draws the pages that follow page in the selection, up to the look-ahead,
    // and queues them for recognition, while page is being recognised.
    void DrawOcrPagesAhead(int page);
    // Drops the pages drawn ahead and their image files.
    void DropOcrPagesAhead();
    // The password Open and TryPassword use: the user password when it is not
    // empty, else the owner password.
    static const std::string& ChoosePassword(const std::string& userPassword, const std::string& ownerPassword);

    std::wstring m_strFilePath;
    std::string m_strPassword;  // until the renderer is made or the document closed
    std::string m_strLockedWith;
    nsPDFData::CTextPage* m_pTextPage = nullptr;  // owns
    // The paragraph at the foot of the page read last (m_footPage, 0: none
    // read since the document opened), handed to the next page's layout
    // when that page follows it in the document.
    nsPDFData::CPageFoot m_lastFoot;
    int m_footPage = 0;
    // Glyphs read since the document opened that have no text, and the
    // pages whose glyphs all lack it: standard error tells once, at Close.
    long m_untextedGlyphs = 0;
    std::vector<int> m_vecUntextedPages;
    std::unique_ptr<CXpdfImageOutputDev> m_pImageOutputDev;  // the page renderer; owns
    std::unique_ptr<CFontMatcher> m_pFontMatcher;  // owns
    std::unique_ptr<nsCapture::CDocumentCapture> m_pCapture;  // the open document's capture
    bool m_bRunLayoutStages = true;
    nsPDFData::EFileType m_fileType = nsPDFData::ftDocx;
    nsPDFData::EWordOption m_wordOption = nsPDFData::woFlow;
    CLayoutOptions m_layoutOptions;
    std::vector<std::wstring> m_vecPageImageFiles;  // deleted by Close
    const nsPlatform::CRgbBitmap* m_pPageImage = nullptr;  // the renderer's
    bool m_bCustomizedTable = false;
    int m_imageDPI = 0;
    std::vector<int> m_vecPageSelection;
    fz_context* m_pContext = nullptr;    // owns
    pdf_document* m_pDocument = nullptr;  // owns
    bool m_bCanReleasePage = true;
    std::list<nsPDFData::CTextPage*> m_lstKeptPages;  // owns
    bool m_bUseOCR = false;
    int m_pageImageRotation = 0;
    std::string m_strOCRLanguage = "eng";
    std::vector<nsPDFData::CGrid*> m_vecImageGrids;  // lent; not owned
    std::vector<nsPDFData::CGrid*> m_vecTableGrids;  // lent; not owned
    std::list<std::string> m_lstJpgFiles;            // UTF-8 paths, deleted by Close
    int m_imageFileCount = 0;
    GetStringWidthFunc m_pGetStringWidth = nullptr;
    std::wstring m_strTempPath;
    std::string m_strTempPathUtf8;
    std::string m_strDataPath;  // UTF-8
    // Made on the first OCR page, kept across documents of one language;
    // owns.
    std::unique_ptr<COcrPipeline> m_pOcrPipeline;
    // A page drawn ahead of its turn: owned, with its raster's resolution
    // (its page is null when it could not be drawn).
    struct COcrAheadPage {
        nsPDFData::CTextPage* page = nullptr;
        double dpi = 0;
    };
    std::map<int, COcrAheadPage> m_ocrAhead;  // by page number
    OcrPageSetupFunc m_ocrPageSetup;
    std::function<bool()> m_ocrStop;
};
