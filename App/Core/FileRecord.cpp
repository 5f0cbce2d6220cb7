/*
 * Keeps what the window knows about one PDF: its paths, output type and options, the state text
 * and the table grids of its pages. Pages count from 1, and the per-page vectors made by
 * setPageCount are read at page - 1. Table work opens the engine on first need, caches each
 * analysed page and collects the grids in m_lstGrids. The record owns the engine, the cached pages
 * and the listed grids, and frees them in its destructor.
 */
#include "App/Core/FileRecord.h"

#include <algorithm>
#include <cctype>

#include "App/Core/DestinationName.h"
#include "App/Core/OptionMaps.h"
#include "App/Core/OutputTypes.h"
#include "App/Core/PageRange.h"
#include "App/Core/Texts.h"
#include "Common/CommonFunction.h"
#include "Convert/PDFCreator.h"
#include "PdfLib/Engine/MuInterface.h"

namespace {

// Without the window's font: about 6 points a character of 11-point text.
int defaultNameWidth(const std::wstring& name) { return static_cast<int>(name.size()) * 6; }

// One function serves all records; the local static gives it its default at first use.
PDFFileInfo::NameWidthFunc& nameWidthFunc() {
    static PDFFileInfo::NameWidthFunc func = defaultNameWidth;
    return func;
}

// Code points to UTF-16 units and back, for the display lengths.
std::u16string toUtf16(const std::wstring& text) {
    std::u16string out;
    for (wchar_t c : text) {
        const unsigned long u = static_cast<unsigned long>(c);
        // Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
        // upper bits give 0xD83D and lower ten bits 0xDE00.
        if (u >= 0x10000 && u <= 0x10FFFF) {
            out += static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(u);
        }
    }
    return out;
}

std::wstring fromUtf16(const std::u16string& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Only a high half followed by a low half is joined; a lone surrogate is copied as it is.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

std::wstring shortNameText(int type) { return Utf8ToWide(outputTypeShortName(type)); }

// The record's measuring for area detection: the platform's plain face of
// the named font, whatever bold and italic say. Kept file-local so that it
// never clashes with the driver's function of the same contract.
bool recordWidthOfString(const std::wstring& text, const std::wstring& fontName, float size, bool, bool,
                         float& width, float& height) {
    return GetWidthOfString(text, fontName, size, false, false, width, height);
}

}  // namespace

// Null brings back the default. State texts already made keep their length until the state is set
// again.
void PDFFileInfo::setNameWidthFunc(NameWidthFunc func) { nameWidthFunc() = func ? func : defaultNameWidth; }

PDFFileInfo::PDFFileInfo(int storedDetectMethod) {
    // Any stored value other than 1 counts as 2.
    m_excelOption.m_detectMethod = storedDetectMethod == 1 ? 1 : 2;
    m_numbersOption.bOnePageOneSheet = true;
    m_numbersOption.tableOption = 1;
    m_numbersOption.bConvertCellToNumber = true;
    m_numbersOption.bReserveTextAttr = true;
    m_state = shortNameText(m_destType);
}

PDFFileInfo::~PDFFileInfo() {
    // The grids go first, since their lines point into the text pages deleted after them.
    for (nsPDFData::CGrid* grid : m_lstGrids) CMuInterface::DeleteGrid(grid);
    m_lstGrids.clear();
    for (nsPDFData::CTextPage* page : m_vecTextPage) delete page;
    m_vecTextPage.clear();
    delete m_pMuInterface;
    m_pMuInterface = nullptr;
}

void PDFFileInfo::setFilePathName(const std::wstring& path) {
    m_filePathName = path;
    m_fileName = lastPathComponent(path);
}

void PDFFileInfo::setDestFilePathName(const std::wstring& path) {
    m_destFilePathName = path;
    m_destFileName = lastPathComponent(path);
}

// Appends one entry per page to each vector: rotation 0, automatic detection on, no analysed page.
// Call it once per record, as a second call would make the vectors longer than the count.
void PDFFileInfo::setPageCount(int count) {
    m_pageCount = count;
    if (count <= 0) return;
    m_vecPageImageRotation.insert(m_vecPageImageRotation.end(), static_cast<size_t>(count), 0);
    m_vecAutoDetectTable.insert(m_vecAutoDetectTable.end(), static_cast<size_t>(count), 1);
    m_vecTextPage.insert(m_vecTextPage.end(), static_cast<size_t>(count), nullptr);
}

std::string PDFFileInfo::convertPages() const {
    std::string upper;
    // The cast matters because toupper is undefined for negative char values, which bytes outside
    // ASCII can have.
    for (char c : m_convertPages) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "all" in any case gives "All"; everything else, an empty text included, gives "Part".
    return upper == "ALL" ? "All" : "Part";
}

void PDFFileInfo::getConvertPagesIndex(std::vector<int>& pages) const {
    getPagesIndex(m_convertPages, m_pageCount, pages);
}

// Link and reason are cleared first, so that nothing from the former state remains. A caller with
// a reason of its own has to set it after this call.
void PDFFileInfo::setStateIndex(int index) {
    m_stateIndex = index;
    m_stateIsLink = false;
    m_stateReason.clear();
    switch (index) {
        case 2: m_state = Utf8ToWide(localizedString("Waiting")); break;
        case 3:
        case 4:
            m_state = Utf8ToWide(localizedString("Skipped"));
            m_stateReason = localizedString("tipSkippedLocked");
            break;
        case 5: m_state = Utf8ToWide(localizedString("Converting")); break;
        case 7:
            m_state = Utf8ToWide(localizedString("Failed"));
            m_stateReason = localizedString("tipFailedNoReason");
            break;
        case 8: m_state = Utf8ToWide(localizedString("Cancelled")); break;
        case 9: m_state = Utf8ToWide(localizedString("Cancelling")); break;
        // The text is the destination's name as a link, shortened step by step until it is at most
        // 100 wide. At the default 6 per character, a 30-character name starts at 21 characters
        // (126) and fits at k = 5 with 16 (96).
        case 6: {
            // The longest shortening (k = 8) is taken when nothing fits.
            int k = 0;
            std::wstring text = getShortDestFileName(k);
            while (nameWidthFunc()(text) > 100 && k < 8) text = getShortDestFileName(++k);
            m_state = text;
            m_stateIsLink = true;
            break;
        }
        default: m_state = shortNameText(m_destType); break;
    }
}

// Keeps the first 8 - k and the last 10 UTF-16 units around "...": for k = 0,
// "quarterly-results-final.docx" becomes "quarterl...final.docx". A name of up to 18 - k units
// stays whole. k has to stay within 0 to 8: then a name that gets here has at least 11 units, and
// the cut from its end stays inside it.
std::wstring PDFFileInfo::getShortDestFileName(int k) const {
    const std::u16string name = toUtf16(m_destFileName);
    if (static_cast<long>(name.size()) <= 18 - k) return m_destFileName;
    const size_t head = k < 8 ? static_cast<size_t>(8 - k) : 0;
    return fromUtf16(name.substr(0, head) + u"..." + name.substr(name.size() - 10));
}

// Counts nothing: it tells whether the record's grids matter for the output, which they do not for
// XLSX or CSV with detection method 2.
bool PDFFileInfo::tableGridsCount() const {
    return !((m_destType == nsPDFData::ftXlsx || m_destType == nsPDFData::ftCsv) && m_excelOption.m_detectMethod == 2);
}

// True when the current settings disregard a grid of type 1 on a page that will be converted. A
// grid on a page outside the chosen range does not count.
bool PDFFileInfo::ignoresTableGrids() const {
    if (tableGridsCount() || isLocked()) return false;
    std::vector<int> pages;
    getConvertPagesIndex(pages);
    for (const nsPDFData::CGrid* grid : m_lstGrids)
        if (grid && grid->m_gridType == 1 && std::find(pages.begin(), pages.end(), grid->m_pageNum) != pages.end())
            return true;
    return false;
}

void PDFFileInfo::setDestType(int type) {
    // A real change of type makes the file wait again; choosing the same type keeps the state
    // index.
    if (type != m_destType) m_stateIndex = 2;
    m_destType = type;
    m_state = shortNameText(type);
    m_stateIsLink = false;
    m_stateReason.clear();
}

const char* PDFFileInfo::ocrLanguageString() const {
    // A language number outside the table falls back to "eng".
    return (m_ocrLanguage >= 0 && m_ocrLanguage < 10) ? OCR_LANGUAGE[m_ocrLanguage] : "eng";
}

// The record takes ownership of the grid. A grid of type 1 also turns automatic detection off for
// its page; one whose page is out of range is kept but changes no flag.
void PDFFileInfo::addGrid(nsPDFData::CGrid* grid) {
    if (!grid) return;
    m_lstGrids.push_back(grid);
    const int page = grid->m_pageNum;
    if (grid->m_gridType == 1 && page >= 1 && static_cast<size_t>(page) <= m_vecAutoDetectTable.size())
        m_vecAutoDetectTable[page - 1] = 0;
}

bool PDFFileInfo::autoDetectTable(long long page) const {
    // Unknown pages count as automatic. Testing for values below 1 first makes the cast to
    // unsigned harmless.
    if (page < 1 || static_cast<unsigned long long>(page) > m_vecAutoDetectTable.size()) return true;
    return m_vecAutoDetectTable[page - 1] != 0;
}

int PDFFileInfo::pageImageRotation(int page) const {
    if (page < 1 || static_cast<size_t>(page) > m_vecPageImageRotation.size()) return 0;
    return m_vecPageImageRotation[page - 1];
}

void PDFFileInfo::setPageImageRotation(int page, int degrees) {
    if (page < 1 || static_cast<size_t>(page) > m_vecPageImageRotation.size()) return;
    m_vecPageImageRotation[page - 1] = degrees;
}

// The grid belongs to the caller until addGrid takes it.
nsPDFData::CGrid* PDFFileInfo::allocGrid() { return CMuInterface::AllocGrid(); }

// Only a grid found in this record's list is freed; any other pointer is ignored.
void PDFFileInfo::deleteGrid(nsPDFData::CGrid* grid) {
    for (auto it = m_lstGrids.begin(); it != m_lstGrids.end(); ++it) {
        if (*it != grid) continue;
        m_lstGrids.erase(it);
        CMuInterface::DeleteGrid(grid);
        return;
    }
}

void PDFFileInfo::clearGrid(int page) {
    for (auto it = m_lstGrids.begin(); it != m_lstGrids.end();) {
        // A negative page removes the grids of all pages.
        if (page < 0 || (*it)->m_pageNum == page) {
            CMuInterface::DeleteGrid(*it);
            it = m_lstGrids.erase(it);
        } else {
            ++it;
        }
    }
}

// Opening is tried once. After a failure the engine object stays with m_bEngineOpened false, so
// later calls return null without another try. The measuring function of the first call stays in
// use, whatever later callers pass.
CMuInterface* PDFFileInfo::openedEngine(GetStringWidthFunc measure) {
    if (!m_pMuInterface) {
        m_pMuInterface = new CMuInterface();
        m_pMuInterface->SetGetStringWidthFunc(measure);
        m_bEngineOpened = m_pMuInterface->Open(m_filePathName, m_userPassword, m_ownerPassword) >= 0;
    }
    return m_bEngineOpened ? m_pMuInterface : nullptr;
}

void PDFFileInfo::detectTable(long long page, GetStringWidthFunc measure) {
    if (!validPage(page)) return;
    CMuInterface* engine = openedEngine(measure);
    if (!engine) return;
    const int p = static_cast<int>(page);
    // Grids of type 1 on this page give way to the new result; other types and other pages stay.
    // This comes after the engine has opened, so a file that cannot be opened keeps its grids.
    for (auto it = m_lstGrids.begin(); it != m_lstGrids.end();) {
        if ((*it)->m_gridType == 1 && (*it)->m_pageNum == p) {
            CMuInterface::DeleteGrid(*it);
            it = m_lstGrids.erase(it);
        } else {
            ++it;
        }
    }
    // A reference to the page's slot, so that assigning to it below stores the analysis in the
    // record.
    nsPDFData::CTextPage*& cached = m_vecTextPage[p - 1];
    nsPDFData::CTextPage* analysed = engine->RecognizeTable(p, cached);
    if (!analysed) return;
    // The page is kept before the grids are adopted: their lines point into it.
    cached = analysed;
    m_lstGrids.insert(m_lstGrids.end(), analysed->m_vecTableGrids.begin(), analysed->m_vecTableGrids.end());
    // The grids now belong to m_lstGrids, through which the record frees them, so the page must
    // not list them any longer.
    analysed->m_vecTableGrids.clear();
    // Detection has been done for this page, even when it found no table, so it is no longer left
    // to the automatic way.
    m_vecAutoDetectTable[p - 1] = 0;
}

void PDFFileInfo::detectTableArea(nsPDFData::CGrid* grid) {
    if (!grid || !validPage(grid->m_pageNum)) return;
    CMuInterface* engine = openedEngine(recordWidthOfString);
    if (!engine) return;
    nsPDFData::CTextPage*& cached = m_vecTextPage[grid->m_pageNum - 1];
    // The page is analysed only the first time; later areas on it reuse the cached result.
    if (!cached) cached = engine->RecognizePage(grid->m_pageNum);
    if (cached) engine->RecognizeTableArea(cached, grid);
}

// Works only on what is already there: without an engine or an analysed page it does nothing, and
// it does not open the file.
void PDFFileInfo::rebuildTable(nsPDFData::CGrid* grid) {
    if (!grid || !validPage(grid->m_pageNum) || !m_pMuInterface) return;
    nsPDFData::CTextPage* cached = m_vecTextPage[grid->m_pageNum - 1];
    if (cached) m_pMuInterface->RebuildTableArea(cached, grid);
}

// Null also for a valid page that has not been analysed yet. The page stays the record's and must
// not be deleted by the caller.
const nsPDFData::CTextPage* PDFFileInfo::analysedPage(int page) const {
    return validPage(page) ? m_vecTextPage[page - 1] : nullptr;
}

// This and the functions below pass the edit straight to the engine. They touch neither m_lstGrids
// nor the automatic-detection flags, so a caller that needs those changed has to do it separately.
void PDFFileInfo::AddGridLine(nsPDFData::CGrid* grid, const nsPDFData::CLayout& line) {
    CMuInterface::AddGridLine(grid, line.pos.x, line.pos.y, line.siz.sx, line.siz.sy);
}
int PDFFileInfo::GetHorilizeRowPos(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& point) {
    return CMuInterface::GetHorilizeRowPos(const_cast<nsPDFData::CGrid*>(grid), point.x, point.y);
}
int PDFFileInfo::GetVerticalColPos(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& point) {
    return CMuInterface::GetVerticalColPos(const_cast<nsPDFData::CGrid*>(grid), point.x, point.y);
}
void PDFFileInfo::RemoveRow(nsPDFData::CGrid* grid, int row) { CMuInterface::RemoveRow(grid, row); }
void PDFFileInfo::RemoveColumn(nsPDFData::CGrid* grid, int column) { CMuInterface::RemoveColumn(grid, column); }
void PDFFileInfo::DeleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line) {
    CMuInterface::DeleteGridLine(grid, line);
}
void PDFFileInfo::MoveHorilizeLine(nsPDFData::CGrid* grid, int row, float y) {
    CMuInterface::MoveHorilizeLine(grid, row, y);
}
void PDFFileInfo::MoveVerticalLine(nsPDFData::CGrid* grid, int column, float x) {
    CMuInterface::MoveVerticalLine(grid, column, x);
}
// The selection functions hand info on as given, and the record keeps no copy of it.
void PDFFileInfo::GetSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    CMuInterface::GetSelectedCells(grid, info);
}
void PDFFileInfo::MergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    CMuInterface::MergeSelectedCells(grid, info);
}
void PDFFileInfo::MergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    CMuInterface::MergeSelectedRows(grid, info);
}
void PDFFileInfo::SplitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    CMuInterface::SplitSelectedCells(grid, info);
}
