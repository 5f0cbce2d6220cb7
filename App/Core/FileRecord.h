#pragma once
// One row of the window's file list: the source and destination paths, the
// passwords that opened the file, its page count and range, the size text,
// the row number, the conversion state with the text the list shows, the
// output type with the options of every type, the OCR choice, and the
// per-page data of table editing (grids, page rotations, detection flags).
//
// Paths are engine strings (one code point per unit); passwords and the
// other texts are UTF-8. A record lives on the main thread; during a batch
// the worker reads only its grids, flags and rotations, which nothing
// changes then.

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"
#include "Convert/ConvertModule.h"

class CMuInterface;

class PDFFileInfo {
public:
    // The width in whole points of a destination name shown in the state
    // column (11-point text); the window installs its font measure.
    typedef std::function<int(const std::wstring& name)> NameWidthFunc;
    static void setNameWidthFunc(NameWidthFunc func);

    // storedDetectMethod: the value under "Detect Method", 0 when none; 1
    // gives new files the detected-tables method, anything else method 2.
    explicit PDFFileInfo(int storedDetectMethod = 0);
    // Deletes what the record owns: the grids first (their lines point into
    // the analysed pages), then the pages, then the engine instance.
    ~PDFFileInfo();
    PDFFileInfo(const PDFFileInfo&) = delete;
    PDFFileInfo& operator=(const PDFFileInfo&) = delete;

    // Paths. Setting a path also sets its last component as the name.
    const std::wstring& filePathName() const { return m_filePathName; }
    void setFilePathName(const std::wstring& path);
    const std::wstring& fileName() const { return m_fileName; }
    const std::wstring& destFilePathName() const { return m_destFilePathName; }
    void setDestFilePathName(const std::wstring& path);
    const std::wstring& destFileName() const { return m_destFileName; }

    // The passwords that opened the file; empty when none is known.
    const std::string& userPassword() const { return m_userPassword; }
    void setUserPassword(const std::string& password) { m_userPassword = password; }
    const std::string& ownerPassword() const { return m_ownerPassword; }
    void setOwnerPassword(const std::string& password) { m_ownerPassword = password; }
    bool encrypted() const { return m_encrypted; }
    void setEncrypted(bool encrypted) { m_encrypted = encrypted; }
    // Encrypted and no password known: the lock shows and a batch skips it.
    bool isLocked() const { return m_encrypted && m_userPassword.empty() && m_ownerPassword.empty(); }
    // The password the preview opens the file with: owner, else user.
    const std::string& previewPassword() const { return m_ownerPassword.empty() ? m_userPassword : m_ownerPassword; }

    // Stores the count; a count above 0 appends that many per-page entries
    // (rotation 0, tables detected, no analysed page). Nothing is removed
    // first.
    int pageCount() const { return m_pageCount; }
    void setPageCount(int count);

    // Page range: "All" when the text is "all" in any case, else "Part".
    std::string convertPages() const;
    const std::string& convertRealPages() const { return m_convertPages; }
    void setConvertPages(const std::string& text) { m_convertPages = text; }
    // Appends the 1-based pages of the range.
    void getConvertPagesIndex(std::vector<int>& pages) const;

    const std::string& fileSize() const { return m_fileSize; }
    void setFileSize(const std::string& text) { m_fileSize = text; }
    unsigned index() const { return m_index; }
    void setIndex(unsigned index) { m_index = index; }

    // The state and the text of the state column: 1 idle, 2 waiting, 3
    // skipped, 5 converting, 6 converted, 7 failed, 8 cancelled (a cancel
    // stopped it, running or waiting), 9 cancelling (the running job was
    // asked to stop); 6 makes the text the shortened destination name,
    // shown as a link.
    int stateIndex() const { return m_stateIndex; }
    void setStateIndex(int index);
    const std::wstring& state() const { return m_state; }
    bool stateIsLink() const { return m_stateIsLink; }
    // Why the file did not convert (UTF-8), for the row's tip and the
    // window's status line: the converter's words for a failed file, the
    // lock for a skipped one, empty otherwise. A state change resets it to
    // the state's own reason; the batch then sets the converter's.
    const std::string& stateReason() const { return m_stateReason; }
    void setStateReason(const std::string& reason) { m_stateReason = reason; }
    // destFileName shortened: unchanged up to 18 - k UTF-16 units, else the
    // first 8 - k units, "..." and the last 10.
    std::wstring getShortDestFileName(int k) const;

    // Output type; a different type makes the state 2 with the type's name.
    int destType() const { return m_destType; }
    void setDestType(int type);

    int wordOption() const { return m_wordOption; }
    void setWordOption(int option) { m_wordOption = option; }
    const nsPDFData::ExcelConvertOption& excelOption() const { return m_excelOption; }
    void setExcelOption(const nsPDFData::ExcelConvertOption& option) { m_excelOption = option; }
    // Whether the conversion follows the file's table grids: spreadsheets
    // built from text positions (Excel and CSV, detection method 2) ignore
    // them; every other road uses them.
    bool tableGridsCount() const;
    // Whether the file has a table grid on a page it converts that its
    // conversion ignores.
    bool ignoresTableGrids() const;
    // Builds the spreadsheets from the table grids: detection method 1, the
    // other spreadsheet switches kept.
    void useTableGrids() { m_excelOption.m_detectMethod = 1; }
    bool pagesUseTextbox() const { return m_pagesUseTextbox; }
    void setPagesUseTextbox(bool use) { m_pagesUseTextbox = use; }
    const NumbersOption& numbersOption() const { return m_numbersOption; }
    void setNumbersOption(const NumbersOption& option) { m_numbersOption = option; }
    bool showPageNumber() const { return m_showPageNumber; }
    void setShowPageNumber(bool show) { m_showPageNumber = show; }
    int imageDPI() const { return m_imageDPI; }
    void setImageDPI(int dpi) { m_imageDPI = dpi; }
    int imageQuality() const { return m_imageQuality; }
    void setImageQuality(int quality) { m_imageQuality = quality; }
    int imageFormat() const { return m_imageFormat; }
    void setImageFormat(int format) { m_imageFormat = format; }
    bool useOCR() const { return m_useOCR; }
    void setUseOCR(bool use) { m_useOCR = use; }
    int ocrLanguage() const { return m_ocrLanguage; }
    void setOcrLanguage(int language) { m_ocrLanguage = language; }
    // The code of ocrLanguage ("eng" for 1); "eng" for an index outside 0..9.
    const char* ocrLanguageString() const;

    // The file's grids (owned), and the per-page answers of the driver's
    // questions; pages outside the entries answer rotation 0, detect yes.
    const std::list<nsPDFData::CGrid*>& getGrids() const { return m_lstGrids; }
    // A new empty table grid, not yet listed; caller owns the result.
    static nsPDFData::CGrid* allocGrid();
    // Takes ownership; a table grid makes its page build tables only inside
    // the page's table grids.
    void addGrid(nsPDFData::CGrid* grid);
    // Unlists and deletes a grid of the list; a grid not listed is left alone.
    void deleteGrid(nsPDFData::CGrid* grid);
    // Deletes every grid of the page (of every page when page < 0); the
    // others keep their order. Flags stay.
    void clearGrid(int page);
    bool autoDetectTable(long long page) const;
    int pageImageRotation(int page) const;
    void setPageImageRotation(int page, int degrees);

    // Table detection for the preview, through the record's own engine
    // instance, made and opened with the passwords on first need (once: a
    // failed open makes every later detection change nothing). A page is
    // read and analysed at most once and kept until the record goes.
    // Main thread only, never while a batch runs (capture state is
    // process-wide).
    //
    // Replaces the page's table grids by the detected ones, appended at the
    // end; the page then builds tables only inside its table grids. measure
    // is installed when the instance is made here.
    void detectTable(long long page, GetStringWidthFunc measure);
    // Builds the table inside one drawn or resized table grid from its
    // page's ruling lines and text; without a result its table stays null.
    void detectTableArea(nsPDFData::CGrid* grid);
    // Rebuilds the grid's table from its current lines; nothing when its
    // page was never analysed.
    void rebuildTable(nsPDFData::CGrid* grid);
    // The analysed page, null until a detection needed it.
    const nsPDFData::CTextPage* analysedPage(int page) const;
    bool hasEngine() const { return m_pMuInterface != nullptr; }

    // Line and cell edits of a grid (see PdfLib/Tables/GridEdit.h). A line
    // rectangle wider than 2 points adds a horizontal line, any other a
    // vertical one.
    static void AddGridLine(nsPDFData::CGrid* grid, const nsPDFData::CLayout& line);
    static int GetHorilizeRowPos(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& point);
    static int GetVerticalColPos(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& point);
    static void RemoveRow(nsPDFData::CGrid* grid, int row);
    static void RemoveColumn(nsPDFData::CGrid* grid, int column);
    static void DeleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line);
    static void MoveHorilizeLine(nsPDFData::CGrid* grid, int row, float y);
    static void MoveVerticalLine(nsPDFData::CGrid* grid, int column, float x);
    static void GetSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    static void MergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    static void MergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);  // changes nothing
    static void SplitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);

private:
    std::wstring m_filePathName, m_fileName, m_destFilePathName, m_destFileName;
    std::string m_userPassword, m_ownerPassword;
    int m_pageCount = 0;
    std::string m_convertPages = "All";
    std::string m_fileSize;
    unsigned m_index = 0;
    int m_stateIndex = 1;
    std::wstring m_state;
    std::string m_stateReason;
    bool m_stateIsLink = false;
    bool m_encrypted = false;
    int m_destType = 1;
    int m_wordOption = 1;
    nsPDFData::ExcelConvertOption m_excelOption;
    bool m_pagesUseTextbox = true;
    NumbersOption m_numbersOption;
    bool m_showPageNumber = false;
    int m_imageDPI = 96;
    int m_imageQuality = 100;
    int m_imageFormat = 2;
    bool m_useOCR = false;
    int m_ocrLanguage = 1;
    std::list<nsPDFData::CGrid*> m_lstGrids;  // owns
    std::vector<int> m_vecPageImageRotation;
    std::vector<signed char> m_vecAutoDetectTable;
    std::vector<nsPDFData::CTextPage*> m_vecTextPage;  // owns
    CMuInterface* m_pMuInterface = nullptr;             // owns
    bool m_bEngineOpened = false;

    // The engine instance, made and opened on the first call; null when the
    // file did not open.
    CMuInterface* openedEngine(GetStringWidthFunc measure);
    bool validPage(long long page) const {
        return page >= 1 && static_cast<unsigned long long>(page) <= m_vecTextPage.size();
    }
};
