#include "Convert/ConvertModule.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_set>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "Common/CommonFunction.h"
#include "Common/OutputPlaceholder.h"
#include "Common/WidthScale.h"
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/OcrEngine.h"
#include "Platform/FontService.h"
#include "Platform/LibraryMessages.h"
#include "Platform/Notification.h"
#include "Platform/TempFolder.h"

using namespace nsPDFData;

const char* const ConvertModule::kNotifyConvertState = "notifyConvertState";
const char* const ConvertModule::kFileName = "FileName";
const char* const ConvertModule::kType = "Type";
const char* const ConvertModule::kIndex = "Index";
const char* const ConvertModule::kValue = "Value";
const char* const ConvertModule::kReason = "Reason";

// --- The queue and the worker -------------------------------------------------

ConvertModule::ConvertModule() : m_pfnConvertJob(&ConvertModule::Convert) {}

ConvertModule::~ConvertModule() {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_bQuit = true;
        m_targets.clear();
        m_wakeCond.notify_one();
    }
    if (m_worker.joinable()) m_worker.join();
}

void ConvertModule::initModule(const std::wstring& resourcePath, Delegate* delegate) {
    // Made here, before the worker starts, so both threads find it built.
    m_pdfCreator = PDFCreator::getInstance();
    m_delegate = delegate;
    m_resourcePath = resourcePath;
    m_muInterface.SetDataPath(resourcePath);  // the OCR data lies under it
    m_muInterface.SetGetStringWidthFunc(GetWidthOfString);
    nsWidthScale::SetLacksGlyphsFunc(LacksGlyphsOfString);
    // While the process may still have one thread: the environment is not
    // safe to change beside threads that read it.
    COcrEngine::LimitRecogniserThreads();
    // The working folder is made at start: making it first removes those that
    // killed processes left behind.
    GetTemporaryFolder();
    if (!m_worker.joinable()) m_worker = std::thread(&ConvertModule::ConvertFunction, this);
}

void ConvertModule::pushTargets(const std::vector<TargetObj>& jobs) {
    if (jobs.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        m_bCancel = false;
    }
    // Queue and signal under the mutex the worker tests the queue with, so a
    // worker between its test and its wait cannot miss the signal.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_targets.assign(jobs.begin(), jobs.end());
    m_wakeCond.notify_one();
}

void ConvertModule::ConvertFunction(ConvertModule* module) {
    PrepareCrashStack();
    for (;;) {
        TargetObj job;
        {
            std::unique_lock<std::mutex> lock(module->m_queueMutex);
            // Re-tested after every wake-up: spurious wake-ups are harmless.
            while (module->m_targets.empty() && !module->m_bQuit) module->m_wakeCond.wait(lock);
            if (module->m_bQuit) return;
            job = module->m_targets.front();
            module->m_targets.erase(module->m_targets.begin());
        }
        EConvertRetType result = module->m_pfnConvertJob(job, module);
        module->fileConvertedInfo(job.filePathName, result, 0.0f, job.index,
                                  result == crtFailed ? job.failureReason : std::string());
    }
}

void ConvertModule::fileConvertedInfo(std::wstring file, EConvertRetType type, float value, unsigned index,
                                      const std::string& reason) {
    CNotificationInfo info;
    info.Set(kFileName, WideToUtf8(file));
    info.Set(kType, static_cast<int>(type));
    info.Set(kIndex, index);
    info.Set(kValue, static_cast<double>(value));
    if (!reason.empty()) info.Set(kReason, reason);
    CNotificationCenter::defaultCenter()->postNotification(kNotifyConvertState, info);
}

bool ConvertModule::isCancelRequested() {
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    return m_bCancel;
}

void ConvertModule::clearQueue() {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_targets.clear();
}

// --- Pieces of a job ------------------------------------------------------------

bool ConvertModule::destinationIsFolder(int type) { return type == ftCsv || type == ftImage; }

void ConvertModule::removeJobOutput(const TargetObj& job) {
    if (job.destFilePathName.empty()) return;
    if (destinationIsFolder(job.destType))
        deletePathDir(job.destFilePathName);
    else
        deleteFile(job.destFilePathName);
}

float ConvertModule::pageProgress(size_t position, size_t count, bool written) {
    if (count == 0) return 0.0f;
    float step = static_cast<float>(2 * position + (written ? 2 : 1));
    return step / static_cast<float>(2 * count);
}

bool ConvertModule::pageShowsText(const CTextPage& page) {
    for (const CTextBase* flow : page.m_lstTexts) {
        const CTextLine* flowLine = dynamic_cast<const CTextLine*>(flow);
        if (!flowLine) continue;
        for (const CTextBase* block : flowLine->m_lstChildren) {
            const CTextLine* blockLine = dynamic_cast<const CTextLine*>(block);
            if (!blockLine) continue;
            for (const CTextBase* child : blockLine->m_lstChildren) {
                if (child->m_type != CTextBase::emTable) return true;
                const CLogicTable* table = dynamic_cast<const CLogicTable*>(child);
                if (!table) continue;
                for (const CLogicUnitCell* cell : table->m_vecCells)
                    if (cell && cell->m_pContent) return true;
            }
        }
    }
    return false;
}

std::wstring ConvertModule::pageImagePath(const TargetObj& job, int k) {
    static const wchar_t* const kExtensions[] = {L"png", L"jpg", L"gif", L"bmp", L"tiff"};
    int format = (job.imageFormat >= 1 && job.imageFormat <= 5) ? job.imageFormat : 1;
    return job.destFilePathName + L"/" + ConvertIntToWstring(k, 10) + L"." + kExtensions[format - 1];
}

// --- One job ----------------------------------------------------------------------
//
// The steps that need the PDF engine or a writer are the functions below; each
// writer's issue adds its member to ConvertModule and its case here.

namespace {

// Prints one diagnostic line about the job on standard error; the job keeps
// the words for its result report, so the window shows the same reason.
void Report(ConvertModule::TargetObj& job, const std::string& message) {
    job.failureReason = message;
    std::fprintf(stderr, "folvane: %s: %s\n", WideToUtf8(job.filePathName).c_str(), message.c_str());
}

ConvertModule::EConvertRetType Fail(ConvertModule::TargetObj& job, const std::string& message) {
    Report(job, message);
    return ConvertModule::crtFailed;
}

// Why the document did not open, in the words the command line uses for a
// file it refuses before its job starts.
std::string OpenFailure(int result, const std::string& lockedWith) {
    switch (result) {
        case CMuInterface::kPasswordRefused: return "the password was refused";
        case CMuInterface::kDamagedFile: return "it is damaged and cannot be read as a PDF";
        case CMuInterface::kLockedUnreadable: return CMuInterface::LockedUnreadableReason(lockedWith);
        default: return "the document could not be opened";
    }
}

// The cause of a failed write, " (...)" to follow the failure, naming the
// temporary folder when it is full (the writers fill it before the output
// moves to its folder); empty when nothing is known. The folder is looked
// at as well: a writer's errno may be lost on its way out, and a writer
// that removes its partial file frees what it had filled, so a folder
// nearly full counts as full.
std::string WriteFailureCause(int error, const std::wstring& tmp) {
    constexpr unsigned long long kNearlyFull = 1u << 20;
    bool full = error == ENOSPC || error == EDQUOT;
    struct statvfs space;
    if (!full && !tmp.empty() && ::statvfs(WideToUtf8(tmp).c_str(), &space) == 0)
        full = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < kNearlyFull ||
               (space.f_favail == 0 && space.f_files > 0);
    if (full) {
        // The folder the user knows: $TMPDIR, not the job's folder in it.
        std::string root = WideToUtf8(GetTemporaryFolder());
        const size_t slash = root.rfind('/');
        if (slash != std::string::npos) root = slash ? root.substr(0, slash) : "/";
        return " (no space left in the temporary folder " + root + ")";
    }
    if (error) return std::string(" (") + std::strerror(error) + ")";
    return std::string();
}

// EPUB and HTML have no writer, and a job without a destination writes
// nowhere: neither has an output to place.
bool WritesOutput(const ConvertModule::TargetObj& job) {
    return !job.destFilePathName.empty() && job.destType != ftEpub && job.destType != ftHtml;
}

// The last component of a path, without trailing separators.
std::wstring LastComponent(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The job's output on its way to the destination. The writers write into a
// working folder of the job's own, under the destination's name; only a
// complete output is moved onto the destination, where it replaces the
// job's placeholder. Every way out but a successful Commit removes the
// working folder and the placeholder, so a failed or cancelled job leaves
// nothing under its name.
class CJobOutput {
public:
    // Adopts the placeholder that the front end reserved for the job.
    explicit CJobOutput(const ConvertModule::TargetObj& job) : m_job(job) {
        if (WritesOutput(job))
            adoptPlaceholder(job.destFilePathName, ConvertModule::destinationIsFolder(job.destType), m_placeholder);
    }
    ~CJobOutput() {
        if (!m_stage.empty()) deletePathDir(m_stage);
        const COutputPlaceholder placeholder = m_placeholder;
        releasePlaceholder(m_placeholder);
        ForgetOutputPlaceholder(placeholder);
    }
    CJobOutput(const CJobOutput&) = delete;
    CJobOutput& operator=(const CJobOutput&) = delete;

    // Reserves the destination when no placeholder was found there, and makes
    // the working folder under tmp (ending in "/"). False with the reason.
    bool Claim(const std::wstring& tmp, std::string& error) {
        if (!WritesOutput(m_job)) return true;
        const bool folder = ConvertModule::destinationIsFolder(m_job.destType);
        if (!m_placeholder.held()) {
            switch (ReserveOutputPlaceholder(m_job.destFilePathName, folder, m_placeholder, error)) {
                case EReserveResult::Reserved: break;
                case EReserveResult::Taken: error = "something else is already there"; return false;
                case EReserveResult::Failed: return false;
            }
        }
        std::string stage = WideToUtf8(tmp) + "output-XXXXXX";
        if (!::mkdtemp(&stage[0])) {
            error = std::string("no working folder: ") + std::strerror(errno);
            return false;
        }
        m_stage = Utf8ToWide(stage);
        m_staged = m_stage + L"/" + LastComponent(m_job.destFilePathName);
        // The folder types write their files into a folder the job provides,
        // with the ordinary permissions of the user's folders.
        if (folder && ::mkdir(WideToUtf8(m_staged).c_str(), 0777) != 0) {
            error = std::string("no working folder for the pages: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    // The job as its writer sees it: writing into the working folder.
    ConvertModule::TargetObj WriterJob() const {
        ConvertModule::TargetObj job = m_job;
        if (!m_stage.empty()) {
            job.destFilePathName = m_staged;
            job.destDirectory = m_stage;
        }
        return job;
    }

    // Moves the finished output onto the placeholder. False with the reason.
    bool Commit(std::string& error) {
        if (m_stage.empty()) return true;
        const COutputPlaceholder placeholder = m_placeholder;
        if (!moveOntoPlaceholder(m_staged, m_placeholder, error)) return false;
        ForgetOutputPlaceholder(placeholder);
        return true;
    }

private:
    const ConvertModule::TargetObj& m_job;
    COutputPlaceholder m_placeholder;
    std::wstring m_stage;   // the job's working folder
    std::wstring m_staged;  // the output inside it, named as the destination
};

// Loads the font configuration beside the opening of the document and the
// reading of its first page, which need none of it: the first word measured
// waits for it (the service's construction is serialised) instead of paying
// for it alone. Reading every font configuration file is a large part of a
// short job. Image output measures nothing. Joined when the job ends, on
// every way out.
class CFontWarmUp {
public:
    explicit CFontWarmUp(bool wanted) {
        if (!wanted) return;
        try {
            m_thread = std::thread([] { nsPlatform::CFontService::Instance(); });
        } catch (const std::system_error&) {
            // No thread: the first measurement loads it, as without this.
        }
    }
    ~CFontWarmUp() {
        if (m_thread.joinable()) m_thread.join();
    }
    CFontWarmUp(const CFontWarmUp&) = delete;
    CFontWarmUp& operator=(const CFontWarmUp&) = delete;

private:
    std::thread m_thread;
};

// Sets the engine up for the job and opens the document: the page count, or
// -1 (no library context), -4 (password refused), -5 (any other error).
int OpenDocument(ConvertModule::TargetObj& job, ConvertModule* module) {
    CMuInterface& engine = module->m_muInterface;
    engine.setType(job.destType, job.wordOption);
    engine.setLayoutOptions(LayoutOptionsOf(job));
    engine.setUseOCR(job.useOCR);
    if (job.useOCR) {
        engine.setOCRLanguage(job.ocrLanguageCode);
        engine.SetGetStringWidthFunc(GetBBoxOfString);
        // The OCR step reads the next pages ahead and recognises them on
        // every core; it asks for their areas and rotation as ReadPage lends
        // them, and stops recognising when the user cancels.
        ConvertModule::Delegate* delegate = module->m_delegate;
        const int row = static_cast<int>(job.index) - 1;
        engine.setOcrPageSetup([delegate, row](int page) {
            CMuInterface::COcrPageSetup setup;
            if (!delegate) return setup;
            for (CGrid* grid : delegate->getGrids(row))
                if (grid && grid->m_pageNum == page && grid->m_gridType == 2) setup.imageAreas.push_back(grid);
            setup.rotation = delegate->getPageImageRotation(page, row);
            return setup;
        });
        engine.setOcrStopQuery([module] { return module->isCancelRequested(); });
    } else {
        engine.SetGetStringWidthFunc(GetWidthOfString);
    }
    if (job.imageDPI > 0) engine.setImageDPI(job.imageDPI);
    return static_cast<int>(engine.Open(job.filePathName, job.userPassword, job.ownerPassword));
}

void CloseDocument(ConvertModule* module) {
    CMuInterface& engine = module->m_muInterface;
    engine.Close();
    // They refer to the job's delegate and module.
    engine.setOcrPageSetup(CMuInterface::OcrPageSetupFunc());
    engine.setOcrStopQuery(std::function<bool()>());
}

// "2-5, 9" for the sorted page numbers, at most a few ranges spelt out; dash
// joins the ends of a range.
std::string PageRanges(const std::vector<int>& pages, const char* dash = "-") {
    const size_t kShown = 8;
    std::string text;
    size_t ranges = 0;
    for (size_t i = 0; i < pages.size();) {
        size_t j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
        if (ranges == kShown) {
            text += ", ...";
            break;
        }
        if (ranges) text += ", ";
        text += std::to_string(pages[i]);
        if (j > i) text += dash + std::to_string(pages[j]);
        ++ranges;
        i = j + 1;
    }
    return text;
}

// Drops from the selection every page whose page object was already selected
// at an earlier place, and says so: a page tree that lists one page object
// many times would otherwise repeat that page (or a heavy page) without
// bound, where a viewer's user sees one page copied.
void SkipRepeatedPages(ConvertModule::TargetObj& job, ConvertModule* module) {
    std::unordered_set<int> seen;
    std::vector<int> kept, repeated;
    kept.reserve(job.pages.size());
    // One walk of the tree for all of them: a look-up a page took as long
    // as the pages before it.
    const std::vector<int> objects = module->m_muInterface.PageObjectNumbers(job.pages);
    // Cancelled: the job ends at its next look at the cancel.
    if (objects.size() != job.pages.size()) return;
    for (size_t i = 0; i < job.pages.size(); ++i) {
        const int page = job.pages[i];
        const int object = objects[i];
        if (object < 0) {
            // The job fails on this page; what follows it is never read.
            kept.insert(kept.end(), job.pages.begin() + static_cast<long>(i), job.pages.end());
            break;
        }
        if (object > 0 && !seen.insert(object).second)
            repeated.push_back(page);
        else
            kept.push_back(page);
    }
    if (repeated.empty()) return;
    std::sort(repeated.begin(), repeated.end());
    Report(job, std::to_string(repeated.size()) + (repeated.size() == 1 ? " page is" : " pages are") +
                    " skipped because the page tree lists the same page object again: page" +
                    (repeated.size() == 1 ? " " : "s ") + PageRanges(repeated));
    job.pages.swap(kept);
}

// The selected pages whose content the file does not hold, and why the job
// fails on them: "pages 3–41 are damaged: their content is missing from the
// file". Empty when every page has its content. Looked at before any page
// is converted, so a cut-off copy fails at once, naming every such page.
std::string MissingContentReason(ConvertModule::TargetObj& job, ConvertModule* module) {
    std::vector<int> damaged;
    for (int page : job.pages)
        if (module->m_muInterface.PageContentMissing(page)) damaged.push_back(page);
    if (damaged.empty()) return std::string();
    std::sort(damaged.begin(), damaged.end());
    damaged.erase(std::unique(damaged.begin(), damaged.end()), damaged.end());
    if (damaged.size() == 1)
        return "page " + std::to_string(damaged[0]) + " is damaged: its content is missing from the file";
    return "pages " + PageRanges(damaged, "\u2013") + " are damaged: their content is missing from the file";
}

// The job's own working folder under the process's: the writers and the
// engine keep their files in it, and it goes, with whatever is left in it,
// when the job ends, however it ends. A cancelled or failed job would
// otherwise leave its page files until the next job or the end of the
// process.
class CJobFolder {
public:
    // Makes it under tmp (ending in "/"); Path() is empty when it cannot.
    explicit CJobFolder(const std::wstring& tmp) {
        std::string folder = WideToUtf8(tmp) + "job-XXXXXX";
        if (::mkdtemp(&folder[0])) m_path = Utf8ToWide(folder) + L"/";
    }
    ~CJobFolder() {
        if (!m_path.empty()) deletePathDir(m_path);
    }
    CJobFolder(const CJobFolder&) = delete;
    CJobFolder& operator=(const CJobFolder&) = delete;
    // Ends with "/".
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Lends the page's grids and reads it; null when the engine failed.
CTextPage* ReadPage(ConvertModule::TargetObj& job, ConvertModule* module, int page, bool detectTables,
                    const std::wstring& tmp) {
    CMuInterface& engine = module->m_muInterface;
    ConvertModule::Delegate* delegate = module->m_delegate;
    const int type = job.destType;
    const int row = static_cast<int>(job.index) - 1;
    std::list<CGrid*> grids;
    if (delegate) grids = delegate->getGrids(row);
    if (job.useOCR) {
        // The writers of these types refer to earlier pages until they finish.
        engine.setCanReleasePage(!(type == ftXlsx || type == ftCsv || type == ftNumbers));
        engine.ClearGrids();
        for (CGrid* grid : grids)
            if (grid && grid->m_pageNum == page) engine.AddGrid(grid);
        engine.SetTempFilePath(tmp);
        engine.setPageImageRotation(delegate ? delegate->getPageImageRotation(page, row) : 0);
    } else {
        // The spreadsheet writers keep of a page only what they write later.
        engine.setCanReleasePage(true);
        if (type == ftImage || type == ftPages || type == ftNumbers || type == ftKeynote) engine.SetTempFilePath(tmp);
        const bool autoDetect = delegate ? delegate->autoDetectTable(row, page) : true;
        engine.setCustomizedTable(!autoDetect);
        engine.ClearGrids();
        // Image areas always; table grids where the user chose them.
        for (CGrid* grid : grids)
            if (grid && grid->m_pageNum == page && (grid->m_gridType == 2 || (grid->m_gridType == 1 && !autoDetect)))
                engine.AddGrid(grid);
    }
    CTextPage* result = engine.Read(page, detectTables);
    engine.ClearGrids();  // lent for this one read
    // The page-image road has nothing to write without the page's rendering:
    // the page could not be read, as for every other type.
    if (result && type == ftImage && !job.useOCR && !engine.PageImage()) return nullptr;
    return result;
}

// The cancel check after reading, after writing and after finishing. A
// stop noticed inside the page's work counts even when the flag has been
// lowered since: what that work left is partial.
bool CancelJob(ConvertModule::TargetObj& job, ConvertModule* module, const WriterRoad* road, bool documentOpen) {
    if (!module->isCancelRequested() && !StopRequested()) return false;
    module->clearQueue();
    if (documentOpen) {
        if (road->abandon) road->abandon(job, module);
        CloseDocument(module);
    }
    return true;
}

// A job that stops early: the writer lets go of what it holds and the
// document is closed; the job's output goes with the CJobOutput. The reason
// goes on the job itself, not on the writer's copy, so the result report
// carries it.
ConvertModule::EConvertRetType Abandon(ConvertModule::TargetObj& job, ConvertModule::TargetObj& writerJob,
                                       ConvertModule* module, const WriterRoad* road, const std::string& message) {
    if (road->abandon) road->abandon(writerJob, module);
    CloseDocument(module);
    return Fail(job, message);
}

}  // namespace

ConvertModule::EConvertRetType ConvertModule::Convert(TargetObj& job, ConvertModule* module) {
    // The job's work on this thread looks at the cancel flag as it goes.
    const CJobStopScope stop(module->m_bCancel);
    CJobOutput output(job);
    const WriterRoad* road = FindWriterRoad(job);
    if (!road) return Fail(job, "output type not available in this build");
    if (job.useOCR && module->m_muInterface.OcrDataFolder(job.ocrLanguageCode).empty()) {
        // Without its language data every page would come out empty.
        const std::string& code = job.ocrLanguageCode;
        return Fail(job, COcrEngine::IsLanguage(code)
                             ? "OCR language data for " + code + " is not installed (package tesseract-ocr-" + code + ")"
                             : "unknown OCR language " + code);
    }
    std::string unavailable;
    if (job.useOCR && !COcrEngine::LoadRecogniser(&unavailable))
        return Fail(job, "text recognition is not available: " + unavailable);
    // A file gone since it was added, a folder, a device or a pipe: the
    // reason the command line gives, and no read that never ends.
    const std::string problem = SourceFileProblem(job.filePathName);
    if (!problem.empty()) return Fail(job, problem);
    std::wstring tmp = GetTemporaryFolder();
    if (tmp.empty()) return Fail(job, "no temporary folder could be made");
    const CJobFolder folder(tmp + L"/");
    if (folder.Path().empty())
        return Fail(job, "no temporary folder could be made" + WriteFailureCause(errno, tmp));
    tmp = folder.Path();
    std::string error;
    if (!output.Claim(tmp, error)) return Fail(job, "the output could not be written: " + error);

    const int type = job.destType;
    const CFontWarmUp fonts(type != ftImage);
    // Image output has no text to look for; OCR jobs always find some.
    bool looksScanned = !job.useOCR && type != ftImage;
    const bool detectTables = (type == ftXlsx || type == ftCsv) ? job.excelOption.m_detectMethod == 1 : true;

    const std::string name = WideToUtf8(job.filePathName);
    int pageCount = 0;
    {
        const nsPlatform::CLibraryMessageScope messages(name, 0);
        pageCount = OpenDocument(job, module);
        if (pageCount > 0) SkipRepeatedPages(job, module);
    }
    // Page jumps target positions in the selection as it is converted.
    module->m_muInterface.setPageSelection(job.pages);
    const size_t n = job.pages.size();
    TargetObj writerJob = output.WriterJob();
    // The writer's init runs whether or not the document opened.
    road->init(writerJob, module, static_cast<int>(n), tmp);
    if (pageCount < 0)
        return Abandon(job, writerJob, module, road, OpenFailure(pageCount, module->m_muInterface.LockedWith()));
    // An empty document is no scanned one: there is nothing to convert.
    if (pageCount == 0) return Abandon(job, writerJob, module, road, "it has no pages");
    const std::string missing = MissingContentReason(job, module);
    if (!missing.empty()) return Abandon(job, writerJob, module, road, missing);

    for (size_t i = 0; i < n; ++i) {
        const int number = job.pages[i];
        // What the library says about the page is printed, collapsed, when
        // the page is done.
        nsPlatform::CLibraryMessageScope messages(name, number);
        CTextPage* page = ReadPage(writerJob, module, number, detectTables, tmp);
        // Every writer needs the page; a job that cannot read one of its
        // pages fails, whatever the type, rather than leave it out. A page
        // whose reading a cancel cut short was not read either: the job is
        // cancelled, not failed.
        if (!page) {
            // One reason for the page: it could not be read, and the
            // library's messages follow as what it said.
            messages.PageLost();
            if (CancelJob(writerJob, module, road, true)) return crtCancelled;
            return Abandon(job, writerJob, module, road, "page " + std::to_string(number) + " could not be read");
        }
        if (looksScanned && pageShowsText(*page)) looksScanned = false;

        module->fileConvertedInfo(job.filePathName, crtProgress, pageProgress(i, n, false), job.index);
        if (CancelJob(writerJob, module, road, true)) return crtCancelled;
        errno = 0;
        if (!road->writePage(writerJob, module, *page, static_cast<int>(i + 1))) {
            const int why = errno;
            if (CancelJob(writerJob, module, road, true)) return crtCancelled;
            return Abandon(job, writerJob, module, road,
                           "page " + std::to_string(number) + " could not be written" + WriteFailureCause(why, tmp));
        }
        module->fileConvertedInfo(job.filePathName, crtProgress, pageProgress(i, n, true), job.index);
        if (CancelJob(writerJob, module, road, true)) return crtCancelled;
    }

    errno = 0;
    bool written = road->finish(writerJob, module);
    const int why = errno;
    CloseDocument(module);
    // A cancel noticed now still removes the output: it is not in place yet.
    if (CancelJob(writerJob, module, road, false)) return crtCancelled;
    // A job whose output was not written did not convert.
    if (!written) return Fail(job, "the output could not be written" + WriteFailureCause(why, tmp));
    // Converted or cancelled is decided once, as the output takes its name:
    // a cancel raised before that moment removes it, one raised after finds
    // the job done. The front end raises the flag under this lock.
    std::unique_lock<std::mutex> decision(module->m_cancelMutex);
    if (module->m_bCancel || StopRequested()) {
        decision.unlock();
        module->clearQueue();
        return crtCancelled;
    }
    const bool committed = output.Commit(error);
    decision.unlock();
    if (!committed) return Fail(job, "the output could not be written: " + error);
    if (looksScanned) module->m_vecScannedFiles.push_back(job.filePathName);
    return crtConverted;
}
