#include "PdfLib/Engine/MuInterface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "PdfLib/Capture/PageCapture.h"
#include "PdfLib/Engine/OcrEngine.h"
#include "PdfLib/Engine/OcrPipeline.h"
#include "PdfLib/Layout/LayoutStages.h"
#include "PdfLib/Fonts/FontMatcher.h"
#include "PdfLib/Images/SafeFile.h"
#include "PdfLib/Images/XpdfImageExtract.h"
#include "PdfLib/Images/XpdfImageOutputDev.h"
#include "Platform/LibraryMessages.h"
#include "Platform/PageRaster.h"
#include "Platform/RenderPage.h"

using namespace nsPDFData;

namespace {

// The library keeps its resource store within this many bytes. The store
// only saves reloading fonts and images that later pages use again; on a
// long document it fills up to its limit, and the fonts in it take more
// memory than the store counts for them (their glyph tables are not counted),
// while a document's shared resources fit well within half of it.
constexpr size_t kStoreSize = 32u << 20;

// Overwrites a password before its memory is given back, so no copy of it
// outlives its use in freed heap memory.
void WipeString(std::string& text) {
    volatile char* p = text.empty() ? nullptr : &text[0];
    for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

// A password the library can be given: it fits the buffer of the check and
// holds no NUL byte, which would silently cut it short.
bool PasswordFits(const std::string& password, size_t maxBytes) {
    return password.size() <= maxBytes && password.find('\0') == std::string::npos;
}

// The library page for the link stage; null when it cannot be loaded.
fz_page* LoadLibraryPage(fz_context* ctx, fz_document* doc, int index) {
    fz_page* page = nullptr;
    fz_var(page);
    fz_try(ctx) {
        page = nsPlatform::LoadPdfPage(ctx, doc, index);
    }
    fz_catch(ctx) {
        page = nullptr;
    }
    return page;
}

// The size of the page in points as the renderer draws it, and its points
// per unit; zero when the page cannot be loaded.
fz_rect PageBounds(fz_context* ctx, fz_document* doc, int index, double* userUnit) {
    fz_rect bounds = fz_empty_rect;
    fz_page* page = nullptr;
    fz_var(bounds);
    fz_var(page);
    *userUnit = 1;
    fz_try(ctx) {
        page = nsPlatform::LoadPdfPage(ctx, doc, index);
        bounds = fz_bound_page(ctx, page);
        *userUnit = nsPlatform::PageUserUnit(ctx, page);
    }
    fz_always(ctx) {
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        bounds = fz_empty_rect;
    }
    return bounds;
}

// Whether the output type is recognised at all; the others keep no text.
bool RecognisesFor(EFileType type) {
    switch (type) {
        case ftDocx:
        case ftPptx:
        case ftXlsx:
        case ftCsv:
        case ftTxt:
        case ftRtf:
        case ftDoc:
        case ftPages:
        case ftNumbers:
        case ftKeynote:
            return true;
        default:
            return false;
    }
}

// Whether the output's writer lays the page out as it stood: its lines
// where they stood, measured by the writer, and its pictures. The
// spreadsheets and plain text take neither positions nor pictures.
bool LaysOutPage(EFileType type) { return type != ftXlsx && type != ftCsv && type != ftTxt; }

// The writers that copy pictures from files rather than take their bytes.
bool CopiesPictureFiles(EFileType type) { return type == ftNumbers || type == ftKeynote; }

fz_context* NewContext() {
    fz_context* ctx = fz_new_context(nullptr, nullptr, kStoreSize);
    if (!ctx) std::fputs("cannot initialise context\n", stderr);
    nsPlatform::RouteLibraryMessages(ctx);
    return ctx;
}

// The number of entries of all the page tree nodes of the file (page and
// node references alike): a tree may list one page object many times, so its
// pages can outnumber the file's objects, but never its entries.
int CountPageTreeEntries(fz_context* ctx, pdf_document* doc) {
    const int objects = pdf_xref_len(ctx, doc);
    int entries = 0;
    for (int num = 1; num < objects; ++num) {
        pdf_obj* ref = nullptr;
        fz_var(ref);
        fz_var(entries);
        fz_try(ctx) {
            ref = pdf_new_indirect(ctx, doc, num, 0);
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, ref, PDF_NAME(Type)), PDF_NAME(Pages))) {
                const int kids = pdf_array_len(ctx, pdf_dict_get(ctx, ref, PDF_NAME(Kids)));
                entries = kids > INT_MAX - entries ? INT_MAX : entries + kids;
            }
        }
        fz_always(ctx) {
            pdf_drop_obj(ctx, ref);
        }
        fz_catch(ctx) {
            // A broken object is no page tree node.
        }
    }
    return entries;
}

// Opens path and checks the password. Returns the page count, -4 or -5;
// *docOut receives the document whenever one was opened (also with -4 or a
// later error), else null. A null password is refused when one is needed.
long OpenAndAuthenticate(fz_context* ctx, const char* path, const char* password, pdf_document** docOut,
                         std::string* lockedWith) {
    pdf_document* doc = nullptr;
    long result = CMuInterface::kDamagedFile;
    char why[256] = "";
    fz_var(doc);
    fz_var(result);
    fz_try(ctx) {
        doc = nsPlatform::OpenPdfDocument(ctx, path);
        if (!nsPlatform::UnlockPdfDocument(ctx, doc, password)) {
            result = CMuInterface::kPasswordRefused;
        } else {
            // Repair may rebuild a file that lost its catalog or page tree;
            // the library then counts 0 pages, but the file is damaged.
            if (!pdf_is_dict(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages")))
                fz_throw(ctx, FZ_ERROR_GENERIC, "no page tree");
            // Page tree entries the file lacks stand in as damaged pages.
            nsPlatform::SettleDocument(ctx, &doc->super);
            // The count is the page tree's own claim. Every page is an object
            // of the file listed by an entry of the tree, so a claim above
            // both numbers is a lie that must not size anything; a negative
            // one means a broken tree.
            int count = pdf_count_pages(ctx, doc);
            if (count < 0) fz_throw(ctx, FZ_ERROR_GENERIC, "negative page count");
            const int objects = pdf_xref_len(ctx, doc);
            if (count == 0 && pdf_was_repaired(ctx, doc)) {
                // A file rebuilt from its objects that yields no page lost
                // its tree (a broken trailer): damaged, not empty.
                result = CMuInterface::kDamagedFile;
            } else if (count > objects) {
                const int entries = CountPageTreeEntries(ctx, doc);
                const int bound = entries > objects ? entries : objects;
                result = count > bound ? bound : count;
            } else {
                result = count;
            }
        }
    }
    fz_catch(ctx) {
        result = CMuInterface::kDamagedFile;
        const char* message = fz_caught_message(ctx);
        const size_t prefix = sizeof(nsPlatform::kLockedUnreadable) - 1;
        if (!std::strncmp(message, nsPlatform::kLockedUnreadable, prefix)) {
            result = CMuInterface::kLockedUnreadable;
            fz_strlcpy(why, message + prefix, sizeof why);
        }
    }
    *docOut = doc;
    if (lockedWith) *lockedWith = why;
    return result;
}

}  // namespace

CMuInterface::CMuInterface() : CMuInterface(true) {}

CMuInterface::CMuInterface(bool createFontMatcher) {
    if (createFontMatcher) m_pFontMatcher.reset(new CFontMatcher());
}

CMuInterface::~CMuInterface() {
    Close();
    // The workers end before the stop query they may ask.
    m_pOcrPipeline.reset();
}

// --- Settings ---------------------------------------------------------------

void CMuInterface::setType(EFileType type, EWordOption option) {
    m_fileType = type;
    m_wordOption = option;
}

void CMuInterface::setUseOCR(bool useOCR) { m_bUseOCR = useOCR; }
void CMuInterface::setOCRLanguage(const std::string& code) { m_strOCRLanguage = code; }
void CMuInterface::setPageImageRotation(int degrees) { m_pageImageRotation = degrees; }
void CMuInterface::setCustomizedTable(bool customized) { m_bCustomizedTable = customized; }
void CMuInterface::setImageDPI(int dpi) { m_imageDPI = dpi; }
void CMuInterface::setCanReleasePage(bool canRelease) { m_bCanReleasePage = canRelease; }

void CMuInterface::SetTempFilePath(const std::wstring& folder) {
    if (m_pImageOutputDev) m_pImageOutputDev->SetTempFilePath(folder);
    m_strTempPath = folder;
    m_strTempPathUtf8 = WideToUtf8(folder);
}

void CMuInterface::SetDataPath(const std::wstring& folder) { m_strDataPath = WideToUtf8(folder); }

std::string CMuInterface::OcrDataFolder(const std::string& code) const {
    return COcrEngine::FindDataFolder(m_strDataPath, code);
}

void CMuInterface::SetGetStringWidthFunc(GetStringWidthFunc measure) { m_pGetStringWidth = measure; }

// --- Document ---------------------------------------------------------------

const std::string& CMuInterface::ChoosePassword(const std::string& userPassword, const std::string& ownerPassword) {
    return userPassword.empty() ? ownerPassword : userPassword;
}

long CMuInterface::Open(const std::wstring& path, const std::string& userPassword, const std::string& ownerPassword) {
    // A second Open without Close would otherwise leak the first document.
    Close();
    nsCapture::bCheck = 0;
    nsCapture::hex = 0;
    m_strFilePath = path;
    m_strPassword = ChoosePassword(userPassword, ownerPassword);

    m_pContext = NewContext();
    if (!m_pContext) return kNoContext;

    // Paths reach the file system as UTF-8; one that cannot be encoded names
    // no file.
    const std::string pathUtf8 = WideToUtf8(path);
    if (pathUtf8.empty()) return kDamagedFile;
    // A device or a pipe would be read without end.
    if (!SourceFileProblem(path).empty()) return kDamagedFile;
    const char* password = PasswordFits(m_strPassword, kOpenPasswordMax) ? m_strPassword.c_str() : nullptr;
    const long result = OpenAndAuthenticate(m_pContext, pathUtf8.c_str(), password, &m_pDocument, &m_strLockedWith);
    if (result >= 0) {
        m_pCapture.reset(new nsCapture::CDocumentCapture(m_pContext, &m_pDocument->super));
        m_pCapture->SetSourceName(pathUtf8);
        m_untextedGlyphs = 0;
        m_vecUntextedPages.clear();
    }
    return result;
}

int CMuInterface::TryPassword(const std::wstring& path, const std::string& userPassword,
                              const std::string& ownerPassword, std::string* lockedWith) {
    fz_context* ctx = NewContext();
    if (!ctx) return kNoContext;
    const std::string& chosen = ChoosePassword(userPassword, ownerPassword);
    const std::string pathUtf8 = WideToUtf8(path);
    long result = kDamagedFile;
    if (!pathUtf8.empty() && SourceFileProblem(path).empty()) {
        pdf_document* doc = nullptr;
        result = OpenAndAuthenticate(ctx, pathUtf8.c_str(), PasswordFits(chosen, kTryPasswordMax) ? chosen.c_str() : nullptr,
                                     &doc, lockedWith);
        pdf_drop_document(ctx, doc);
    }
    fz_drop_context(ctx);
    return static_cast<int>(result);
}

namespace {

// The object numbers of the page tree's pages in order, when every node's
// count is the number of pages under it: then the library's look-up of the
// n-th page, which skips whole nodes by their counts, finds the n-th of
// them. Empty when a count or the tree's shape says otherwise (a cycle, a
// node nested past the library's bound), where only the library's own
// look-up, page by page, finds what it finds. The kids are told apart as
// the library's look-up tells them.
std::vector<int> PageObjectsInOrder(fz_context* ctx, pdf_document* doc) {
    const int kMaxTreeDepth = 100;  // below the library's own bound on the tree's depth
    std::vector<int> pages;
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    if (!pdf_is_dict(ctx, root)) return pages;
    struct Node {
        pdf_obj* node;
        int next;  // the kid to look at next
        size_t first;  // pages found before the node
    };
    std::vector<Node> path{{root, 0, 0}};
    std::vector<pdf_obj*> open{pdf_resolve_indirect(ctx, root)};
    while (!path.empty()) {
        Node& at = path.back();
        pdf_obj* kids = pdf_dict_get(ctx, at.node, PDF_NAME(Kids));
        if (at.next >= pdf_array_len(ctx, kids)) {
            if (pdf_dict_get_int(ctx, at.node, PDF_NAME(Count)) != static_cast<long long>(pages.size() - at.first))
                return std::vector<int>();
            path.pop_back();
            open.pop_back();
            continue;
        }
        pdf_obj* kid = pdf_array_get(ctx, kids, at.next++);
        pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
        const bool node = type ? pdf_name_eq(ctx, type, PDF_NAME(Pages))
                               : pdf_dict_get(ctx, kid, PDF_NAME(Kids)) && !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
        if (!node) {
            pages.push_back(pdf_to_num(ctx, kid));
            continue;
        }
        pdf_obj* resolved = pdf_resolve_indirect(ctx, kid);
        if (static_cast<int>(path.size()) >= kMaxTreeDepth || !resolved ||
            std::find(open.begin(), open.end(), resolved) != open.end())
            return std::vector<int>();
        path.push_back({kid, 0, pages.size()});
        open.push_back(resolved);
    }
    return pages;
}

}  // namespace

std::vector<int> CMuInterface::PageObjectNumbers(const std::vector<int>& pages) {
    std::vector<int> numbers;
    if (!m_pContext || !m_pDocument) return std::vector<int>(pages.size(), -1);
    std::vector<int> inOrder;
    try {
        inOrder = PageObjectsInOrder(m_pContext, m_pDocument);
    } catch (const std::bad_alloc&) {
        inOrder.clear();
    }
    numbers.reserve(pages.size());
    for (int page : pages) {
        if (StopRequested()) return std::vector<int>();
        if (!inOrder.empty())
            numbers.push_back(page >= 1 && static_cast<size_t>(page) <= inOrder.size() ? inOrder[page - 1] : -1);
        else
            numbers.push_back(PageObjectNumber(page));
    }
    return numbers;
}

int CMuInterface::PageObjectNumber(int page) {
    if (!m_pContext || !m_pDocument || page < 1) return -1;
    fz_context* ctx = m_pContext;
    // A page the tree does not hold is reported by whoever reads it; the
    // look-up itself stays quiet.
    void* user = nullptr;
    fz_error_cb* previous = fz_error_callback(ctx, &user);
    fz_set_error_callback(ctx, [](void*, const char*) {}, nullptr);
    int number = -1;
    fz_var(number);
    fz_try(ctx) {
        number = pdf_to_num(ctx, pdf_lookup_page_obj(ctx, m_pDocument, page - 1));
    }
    fz_catch(ctx) {
        number = -1;
    }
    fz_set_error_callback(ctx, previous, user);
    return number;
}

namespace {

// Whether the bytes after a stream's data, up to the end of the file, hold
// no "endstream": the file ends inside the stream or right after its data.
// A stream with more of the file after it is left to the library, which
// copes with a wrong length.
bool StreamCutOff(fz_context* ctx, pdf_document* doc, int num, pdf_obj* stream) {
    pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
    if (!entry || entry->stm_buf || entry->stm_ofs <= 0 || !doc->file) return false;
    const int64_t length = pdf_to_int64(ctx, pdf_dict_get(ctx, stream, PDF_NAME(Length)));
    const int64_t end = entry->stm_ofs + (length > 0 ? length : 0);
    // The document's own size field is not set on every way of opening.
    fz_seek(ctx, doc->file, 0, SEEK_END);
    const int64_t size = fz_tell(ctx, doc->file);
    if (end > size) return true;
    static const char kKeyword[] = "endstream";
    constexpr size_t kLook = 64;
    if (size - end > static_cast<int64_t>(kLook)) return false;
    unsigned char tail[kLook];
    fz_seek(ctx, doc->file, end, SEEK_SET);
    const size_t got = fz_read(ctx, doc->file, tail, kLook);
    const unsigned char* at = std::search(tail, tail + got, kKeyword, kKeyword + sizeof(kKeyword) - 1);
    return at == tail + got;
}

// Whether one entry of a page's /Contents is missing or cut off.
bool ContentStreamMissing(fz_context* ctx, pdf_document* doc, pdf_obj* ref) {
    if (!pdf_is_indirect(ctx, ref)) return !pdf_is_stream(ctx, ref);
    const int num = pdf_to_num(ctx, ref);
    if (num <= 0 || num >= pdf_xref_len(ctx, doc) || !pdf_is_stream(ctx, ref)) return true;
    return StreamCutOff(ctx, doc, num, pdf_resolve_indirect(ctx, ref));
}

}  // namespace

bool CMuInterface::PageContentMissing(int page) {
    if (!m_pContext || !m_pDocument || page < 1) return false;
    fz_context* ctx = m_pContext;
    pdf_document* doc = m_pDocument;
    // The finding is reported in our words; what the library says while
    // looking is not worth a line.
    const nsPlatform::CLibraryMessageScope quiet{nsPlatform::CLibraryMessageScope::Quiet()};
    bool missing = false;
    fz_var(missing);
    fz_try(ctx) {
        pdf_obj* pageObject = pdf_lookup_page_obj(ctx, doc, page - 1);
        pdf_obj* contents = pdf_dict_get(ctx, pageObject, PDF_NAME(Contents));
        if (!contents) {
            missing = false;  // a page without content is a blank page
        } else if (pdf_is_array(ctx, contents)) {
            const int count = pdf_array_len(ctx, contents);
            for (int i = 0; i < count && !missing; ++i)
                missing = ContentStreamMissing(ctx, doc, pdf_array_get(ctx, contents, i));
        } else {
            missing = ContentStreamMissing(ctx, doc, contents);
        }
    }
    fz_catch(ctx) {
        // A page the tree does not hold fails when it is read.
        missing = false;
    }
    return missing;
}

void CMuInterface::DeletePage(CTextPage* page) {
    if (!page) return;
    for (CGrid* grid : page->m_vecTableGrids) delete grid;
    page->m_vecTableGrids.clear();
    delete page;
}

void CMuInterface::ReleaseDocument() {
    m_pCapture.reset();  // holds font references of the document
    if (m_pContext) {
        pdf_drop_document(m_pContext, m_pDocument);
        fz_drop_context(m_pContext);
    }
    m_pDocument = nullptr;
    m_pContext = nullptr;
}

void CMuInterface::ReportUntextedGlyphs() {
    if (m_untextedGlyphs > 0) {
        std::string pages;
        // A few pages name the kind; the count says how many there are.
        constexpr size_t kPagesNamed = 10;
        for (size_t i = 0; i < m_vecUntextedPages.size() && i < kPagesNamed; ++i)
            pages += (i ? ", " : "") + std::to_string(m_vecUntextedPages[i]);
        if (m_vecUntextedPages.size() > kPagesNamed) pages += ", ...";
        std::fprintf(stderr,
                     "folvane: %s: no text for %ld glyph%s (neither the PDF nor its fonts give it); the text leaves "
                     "them out, pictures show them where they stand%s%s\n",
                     WideToUtf8(m_strFilePath).c_str(), m_untextedGlyphs, m_untextedGlyphs == 1 ? "" : "s",
                     m_vecUntextedPages.empty() ? "" : "; pages without any text: ", pages.c_str());
    }
    m_untextedGlyphs = 0;
    m_vecUntextedPages.clear();
}

void CMuInterface::Close() {
    ReportUntextedGlyphs();
    // The password serves the open document only.
    WipeString(m_strPassword);
    DeletePage(m_pTextPage);
    m_pTextPage = nullptr;
    m_footPage = 0;
    m_pPageImage = nullptr;
    m_pImageOutputDev.reset();
    for (CTextPage* page : m_lstKeptPages) DeletePage(page);
    m_lstKeptPages.clear();
    for (const std::wstring& file : m_vecPageImageFiles) deleteFile(file);
    m_vecPageImageFiles.clear();
    // The workers stop before the pages and files they read go; they and
    // their engines wait for the next document.
    if (m_pOcrPipeline) m_pOcrPipeline->Abandon();
    DropOcrPagesAhead();
    ReleaseDocument();
    DeleteImageFiles(m_lstJpgFiles);
    m_imageFileCount = 0;
}

// --- Reading ----------------------------------------------------------------

CTextPage* CMuInterface::Read(int page, bool detectTables) {
    nsCapture::g_render_dpi = 120.0f;
    nsCapture::g_drawText = 0;
    if (m_bCanReleasePage)
        DeletePage(m_pTextPage);
    else if (m_pTextPage)
        m_lstKeptPages.push_back(m_pTextPage);
    m_pTextPage = new CTextPage();
    m_pTextPage->m_pGetStringWidth = m_pGetStringWidth;
    m_pTextPage->m_vecImageGrids = m_vecImageGrids;
    // A paragraph runs on only from the page just before in the document.
    if (m_footPage >= 1 && m_footPage == page - 1) m_pTextPage->m_footBefore = m_lastFoot;
    m_footPage = 0;

    m_pPageImage = nullptr;
    if (!m_bUseOCR && m_fileType == ftImage && page >= 1) {
        // The page-image road: the platform renderer draws the page into its
        // one reused bitmap, which the driver encodes straight away; a TIFF
        // file in between cost more than the drawing. It needs no library
        // context here.
        CXpdfImageOutputDev& renderer = Renderer();
        renderer.SetPageImageRotation(0);
        m_pPageImage = renderer.RenderPageImage(page, m_imageDPI);
        if (!m_pPageImage) {
            // A page that could not be drawn is a page that could not be
            // read, as on every other road.
            DeletePage(m_pTextPage);
            m_pTextPage = nullptr;
            return nullptr;
        }
        return m_pTextPage;
    }

    if (m_bUseOCR) return ReadWithOcr(page, detectTables);
    if (!m_pCapture || page < 1) {
        DeletePage(m_pTextPage);
        m_pTextPage = nullptr;
        return nullptr;
    }

    // The cover is drawn from the open document, which spares opening the
    // file again and loading the page's fonts twice, and before the capture:
    // drawn after it, it would find the page's pictures decoded at the
    // capture's resolution and scale those down, where a drawing of its own
    // decodes them at its own, and its pixels would change. For the same
    // reason a document that was drawn before (a preview) keeps the cover of
    // the renderer, after the capture as always.
    nsPlatform::CRgbBitmap cover;
    const bool carriesCover =
        page == 1 && (m_fileType == ftDocx || m_fileType == ftPptx || m_fileType == ftXlsx || m_fileType == ftDoc);
    const bool coverFirst = carriesCover && !m_pCapture->HasDrawn();
    const bool coverDrawn =
        coverFirst &&
        CXpdfImageOutputDev::RenderCover(m_pContext, &m_pDocument->super, page, cover, WideToUtf8(m_strFilePath));

    nsCapture::CPageCaptureResult capture(m_pContext);
    if (m_pCapture->CapturePage(page - 1, nsCapture::CCaptureOptions(), capture) != nsCapture::kCaptureOk) {
        DeletePage(m_pTextPage);
        m_pTextPage = nullptr;
        return nullptr;
    }
    // The capture raster serves the image crops; the capture result still
    // owns it and frees it when Read returns.
    CTextPage* current = m_pTextPage;
    // The library reports the bounds with origin (0, 0): the page box after
    // the page's rotation.
    current->m_layout.pos = CPoint{0, 0};
    current->m_layout.siz = CSize{capture.bounds.x1 - capture.bounds.x0, capture.bounds.y1 - capture.bounds.y0};
    if (capture.text_page) {
        m_untextedGlyphs += capture.text_page->untexted_glyphs;
        if (capture.text_page->untexted_glyphs > 0 && capture.text_page->texted_glyphs == 0)
            m_vecUntextedPages.push_back(page);
    }
    if (capture.text_page) fz_set_text_page_for_table(m_pContext, std::move(capture.text_page), current);
    fz_set_page_graphic(capture.TakeGraphics(), current);
    fz_set_page_image(capture.TakeImages(), current);

    if (m_bRunLayoutStages) {
        CTableStageOptions tables;
        tables.detectTables = detectTables;
        tables.customized = m_bCustomizedTable;
        tables.userGrids = &m_vecTableGrids;
        fz_page* libraryPage = LoadLibraryPage(m_pContext, &m_pDocument->super, page - 1);
        RunLayoutStages(current, m_layoutOptions, false, m_pContext, libraryPage, tables,
                        m_vecPageSelection.empty() ? nullptr : &m_vecPageSelection);
        fz_drop_page(m_pContext, libraryPage);
        m_lastFoot = current->m_runOnFoot;
        m_footPage = page;
        if (current->m_bShapesLeftDrawn)
            std::fprintf(stderr,
                         "folvane: %s: page %d: its text stands beside more drawn lines and fills than are matched "
                         "with words; those past them stay drawn, not made underlines, strikes or highlights\n",
                         WideToUtf8(m_strFilePath).c_str(), page);
    }

    // The spreadsheet and plain-text writers take no pictures.
    if (m_fileType != ftXlsx && m_fileType != ftCsv && m_fileType != ftTxt) CropImages(page, capture);
    if (coverDrawn)
        GetCoverImage(cover);
    else if (carriesCover && !coverFirst)
        GetCoverImage(page);
    return current;
}

double CMuInterface::OcrRasterResolution(double width, double height, double userUnit) {
    constexpr double kDpi = 288;
    // The recogniser's coordinates are 16-bit; one pixel is kept for the
    // raster's edges, which are widened to whole pixels.
    constexpr double kMaxSide = 32766;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return kDpi;
    // The budget of every picture of a page: a huge page is recognised from
    // as many pixels as its page image has, and costs as little to draw.
    const double pixels = (width * kDpi / 72) * (height * kDpi / 72);
    const double budget = nsPlatform::PagePixelBudget(width, height, userUnit);
    double dpi = pixels > budget ? kDpi * std::sqrt(budget / pixels) : kDpi;
    dpi = std::min(dpi, 72.0 * kMaxSide / std::max(width, height));
    // Not rounded: far beyond the budget a page is drawn at a small fraction
    // of a dot per inch, and word positions are scaled by 72 / dpi exactly.
    return dpi;
}

double CMuInterface::DrawOcrPage(int page, int rotation, CTextPage* target) {
    fz_document* doc = &m_pDocument->super;
    double userUnit = 1;
    const fz_rect bounds = PageBounds(m_pContext, doc, page - 1, &userUnit);
    const double dpi = OcrRasterResolution(static_cast<double>(bounds.x1) - bounds.x0,
                                           static_cast<double>(bounds.y1) - bounds.y0, userUnit);
    CXpdfImageOutputDev& renderer = Renderer();
    renderer.SetTempFilePath(m_strTempPath);
    renderer.SetPageImageRotation(rotation);
    int width = 0, height = 0;
    target->m_imagePath = renderer.Read(page, dpi, m_pContext, doc, width, height, target);
    if (target->m_imagePath.empty()) return 0;
    target->m_layout.pos = CPoint{0, 0};
    if (dpi == 288) {
        target->m_layout.siz = CSize{static_cast<float>(width / 4), static_cast<float>(height / 4)};
    } else {
        target->m_layout.siz = CSize{static_cast<float>(width * 72.0 / dpi), static_cast<float>(height * 72.0 / dpi)};
    }
    if (dpi < 288 && RecognisesFor(m_fileType)) {
        // Its smallest text may be too small to read at that resolution.
        std::fprintf(stderr,
                     "folvane: %s: page %d is recognised from a %d x %d pixel image, at %.3g instead of 288 dpi\n",
                     WideToUtf8(m_strFilePath).c_str(), page, width, height, dpi);
    }
    return dpi;
}

void CMuInterface::DrawOcrPagesAhead(int page) {
    if (!m_ocrPageSetup || !m_pOcrPipeline) return;
    auto at = std::find(m_vecPageSelection.begin(), m_vecPageSelection.end(), page);
    if (at == m_vecPageSelection.end()) return;
    // About one page a worker beyond the one being read: the workers never
    // wait for the reader, and memory holds only that many pages.
    const size_t lookAhead = COcrPipeline::Cores();
    // Only while the page being read is still recognised: the reader draws
    // when it would otherwise wait, and never delays the page it returns.
    for (++at; at != m_vecPageSelection.end() && m_ocrAhead.size() < lookAhead && !m_pOcrPipeline->Ready(page);
         ++at) {
        const int next = *at;
        if (next < 1 || m_ocrAhead.count(next)) continue;
        const COcrPageSetup setup = m_ocrPageSetup(next);
        std::unique_ptr<CTextPage> ahead(new CTextPage());
        ahead->m_pGetStringWidth = m_pGetStringWidth;
        ahead->m_vecImageGrids = setup.imageAreas;
        COcrAheadPage& entry = m_ocrAhead[next];
        entry.dpi = DrawOcrPage(next, setup.rotation, ahead.get());
        if (!entry.dpi) {
            if (!ahead->m_imagePath.empty()) deleteFile(ahead->m_imagePath);
            DeletePage(ahead.release());
            continue;  // read again, and failed, in its turn
        }
        m_pOcrPipeline->Submit(next, WideToUtf8(ahead->m_imagePath), entry.dpi);
        entry.page = ahead.release();
    }
}

void CMuInterface::DropOcrPagesAhead() {
    for (auto& ahead : m_ocrAhead) {
        if (!ahead.second.page) continue;
        deleteFile(ahead.second.page->m_imagePath);
        DeletePage(ahead.second.page);
    }
    m_ocrAhead.clear();
}

CTextPage* CMuInterface::ReadWithOcr(int page, bool detectTables) {
    if (!m_pContext || !m_pDocument || page < 1) {
        DeletePage(m_pTextPage);
        m_pTextPage = nullptr;
        return nullptr;
    }
    nsCapture::g_drawText = 1;  // the raster for recognition carries the text
    const bool recognise = RecognisesFor(m_fileType);
    if (recognise) {
        const std::string folder = OcrDataFolder(m_strOCRLanguage);
        if (m_pOcrPipeline && (m_pOcrPipeline->Folder() != folder || m_pOcrPipeline->Language() != m_strOCRLanguage))
            m_pOcrPipeline.reset();
        if (!m_pOcrPipeline) m_pOcrPipeline.reset(new COcrPipeline(folder, m_strOCRLanguage, COcrPipeline::Cores()));
        // Nothing is in flight when a page is read without one drawn ahead.
        if (m_ocrAhead.empty() && m_pOcrPipeline->InFlight() == 0) m_pOcrPipeline->SetStopQuery(m_ocrStop);
    }
    // The page as drawn ahead of its turn, or drawn now.
    double dpi = 0;
    auto ahead = m_ocrAhead.find(page);
    if (ahead != m_ocrAhead.end() && ahead->second.page) {
        DeletePage(m_pTextPage);
        m_pTextPage = ahead->second.page;
        dpi = ahead->second.dpi;
        m_ocrAhead.erase(ahead);
    } else {
        if (ahead != m_ocrAhead.end()) m_ocrAhead.erase(ahead);
        dpi = DrawOcrPage(page, m_pageImageRotation, m_pTextPage);
        if (!dpi) {
            if (!m_pTextPage->m_imagePath.empty()) deleteFile(m_pTextPage->m_imagePath);
            DeletePage(m_pTextPage);
            m_pTextPage = nullptr;
            return nullptr;
        }
        if (recognise) m_pOcrPipeline->Submit(page, WideToUtf8(m_pTextPage->m_imagePath), dpi);
    }
    CTextPage* current = m_pTextPage;

    if (recognise) {
        // The next pages are drawn while the workers recognise this one.
        DrawOcrPagesAhead(page);
        COcrPipeline::Result recognised = m_pOcrPipeline->Take(page);
        // A page the recogniser fails on keeps its size, images and areas:
        // only its words are lost, and the job goes on with the next page.
        if (recognised.result == COcrEngine::EResult::Failed) {
            if (!(m_ocrStop && m_ocrStop()))
                std::fprintf(stderr, "folvane: %s: page %d: text recognition failed\n",
                             WideToUtf8(m_strFilePath).c_str(), page);
        } else {
            COcrEngine::BuildPage(recognised.words, static_cast<float>(72.0 / dpi), m_fileType == ftTxt, current);
        }
    }
    // The raster is not needed after recognition, whatever its result; no
    // writer may take the path for a rendering of the page.
    deleteFile(current->m_imagePath);
    current->m_imagePath.clear();
    KeepAreaPictures(current);

    // Laid-out text is written in one serif face, at the size its letters'
    // heights give (set as the page was built): a size that makes each word
    // fill its box would follow the scan's face, not its type size, and a
    // wide face came out a third too large. The spreadsheets keep the
    // recognised face names.
    if (LaysOutPage(m_fileType)) {
        for (CTextBase* flowNode : current->m_lstTexts) {
            auto* flow = dynamic_cast<CTextLine*>(flowNode);
            if (!flow) continue;
            for (CTextBase* blockNode : flow->m_lstChildren) {
                auto* block = dynamic_cast<CTextLine*>(blockNode);
                if (!block) continue;
                for (CTextBase* lineNode : block->m_lstChildren) {
                    auto* line = dynamic_cast<CTextLine*>(lineNode);
                    if (!line) continue;
                    for (CTextBase* wordNode : line->m_lstTextWords) {
                        auto* word = dynamic_cast<CTextWord*>(wordNode);
                        if (!word) continue;
                        word->m_font.m_faceName = word->m_font.m_familyName = L"Times New Roman";
                    }
                }
            }
        }
    }
    // A drop capital keeps its recognised face, but the engine sizes every
    // word by its text line: the capital would come out at body size.
    for (CTextBox* box : current->m_vecTextBoxes) {
        auto* line = box ? dynamic_cast<CTextLine*>(box->m_pText) : nullptr;
        if (!line) continue;
        for (CTextBase* wordNode : line->m_lstTextWords) {
            auto* word = dynamic_cast<CTextWord*>(wordNode);
            if (!word) continue;
            const float size = getFontSize(word);
            if (size > 0) word->m_font.m_size = size;
        }
    }

    if (m_bRunLayoutStages) {
        CTableStageOptions tables;
        tables.detectTables = detectTables;
        tables.customized = true;
        tables.userGrids = &m_vecTableGrids;
        tables.rotation = m_pageImageRotation;
        RunLayoutStages(current, m_layoutOptions, true, nullptr, nullptr, tables);
    }
    return current;
}

void CMuInterface::KeepAreaPictures(CTextPage* page) {
    // The renderer has cut the user's picture areas out of the recognition
    // raster as JPEG bytes.
    if (!LaysOutPage(m_fileType)) {
        // Blanked for recognition all the same; on the pages a spreadsheet
        // job keeps until it ends they would only hold memory.
        for (CImage* image : page->m_lstImages) delete image;
        page->m_lstImages.clear();
        return;
    }
    if (!CopiesPictureFiles(m_fileType)) return;
    for (auto it = page->m_lstImages.begin(); it != page->m_lstImages.end();) {
        CImage* image = *it;
        // Numbered through the job, not the page: the pages of a Numbers job
        // stay alive together, so no page may take another's file names.
        const std::string name = m_strTempPathUtf8 + "area" + std::to_string(++m_imageFileCount) + ".jpg";
        if (image && !m_strTempPathUtf8.empty() && HasJpeg(*image) &&
            nsImages::WriteReplacing(name, image->m_pData, static_cast<size_t>(image->m_dataSize))) {
            image->m_filePath = name;
            m_lstJpgFiles.push_back(name);
            ++it;
            continue;
        }
        // The writer leaves out a picture without its file.
        delete image;
        it = page->m_lstImages.erase(it);
    }
}

void CMuInterface::CropImages(int page, nsCapture::CPageCaptureResult& capture) {
    CTextPage* current = m_pTextPage;
    // The iWork writers copy image files; the others take the bytes.
    const bool nameFiles = m_fileType == ftPages || m_fileType == ftNumbers || m_fileType == ftKeynote;
    if (current->m_lstImages.empty()) {
        // The same as cutting no images, without copying the raster into a
        // crop source first: the previous page's files go, none come.
        DeleteImageFiles(m_lstJpgFiles);
        m_imageFileCount = 0;
    } else {
        DivideImages(m_pContext, capture.Raster(), current, nameFiles, m_strTempPathUtf8, nsCapture::g_render_dpi,
                     m_lstJpgFiles, m_imageFileCount);
    }
    if (current->m_vecImageGrids.empty()) return;
    // The user's image areas are cut from a second raster that shows the text.
    nsCapture::CCaptureOptions options;
    options.drawText = 1;
    options.captureText = false;
    options.numberPaths = false;
    nsCapture::CPageCaptureResult withText(m_pContext);
    if (m_pCapture->CapturePage(page - 1, options, withText) != nsCapture::kCaptureOk || !withText.Raster()) return;
    DivideImagesWithText(m_pContext, withText.Raster(), current, nameFiles, m_strTempPathUtf8, nsCapture::g_render_dpi,
                         m_lstJpgFiles, m_imageFileCount, nsCapture::g_graphicSeqNum);
}

CXpdfImageOutputDev& CMuInterface::Renderer() {
    if (!m_pImageOutputDev) {
        m_pImageOutputDev.reset(new CXpdfImageOutputDev(m_strFilePath, m_strPassword));
        if (!m_strTempPath.empty()) m_pImageOutputDev->SetTempFilePath(m_strTempPath);
        // The renderer was the password's last user while the document is
        // open: it goes now rather than at Close.
        WipeString(m_strPassword);
    }
    return *m_pImageOutputDev;
}

void CMuInterface::GetCoverImage(int page) {
    int width = 0, height = 0;
    const std::wstring path = Renderer().GetCoverImage(page, width, height);
    if (m_pTextPage) m_pTextPage->m_imagePath = path;
}

void CMuInterface::GetCoverImage(const nsPlatform::CRgbBitmap& cover) {
    int width = 0, height = 0;
    const std::wstring path = CXpdfImageOutputDev::WriteCoverImage(cover, width, height);
    if (m_pTextPage) m_pTextPage->m_imagePath = path;
}

// --- Grids ------------------------------------------------------------------

CGrid* CMuInterface::AllocGrid() { return new CGrid(); }

void CMuInterface::AddGrid(CGrid* grid) {
    if (!grid) return;
    if (grid->m_gridType == 2)
        m_vecImageGrids.push_back(grid);
    else if (grid->m_gridType == 1)
        m_vecTableGrids.push_back(grid);
}

void CMuInterface::ClearGrids() {
    m_vecImageGrids.clear();
    m_vecTableGrids.clear();
}

// --- Geometry -----------------------------------------------------------------

void CMuInterface::getMatrixRotateValue(const CMatrix& matrix, int& degrees) {
    degrees = 0;
    const float lenX = std::sqrt(matrix.a * matrix.a + matrix.c * matrix.c);
    if (!(lenX > 0) || !std::isfinite(lenX)) return;  // no horizontal extent: no angle
    float cosine = matrix.a / lenX;
    if (cosine > 1) cosine = 1;
    if (cosine < -1) cosine = -1;
    // Only the sign of the sine is used. An empty second column has no sine;
    // it takes the branch of a negative one, as the plain formula's NaN would.
    const float lenY = std::sqrt(matrix.b * matrix.b + matrix.d * matrix.d);
    const float sine = lenY > 0 ? matrix.b / lenY : -1;
    float theta = std::acos(cosine);
    if (!(sine >= 0)) theta = 6.2831855f - theta;
    const float value = 360 - theta * 360 / 6.2831855f;
    if (!std::isfinite(value)) return;
    int result = static_cast<int>(value);
    if (result >= 360) result -= 360;
    if (result < 0) result = 0;
    degrees = result;
}
