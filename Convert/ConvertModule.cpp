#include "Convert/ConvertModule.h"

#include <cstdio>

#include <unistd.h>

#include "Common/CommonFunction.h"
#include "Convert/PDFCreator.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/OcrEngine.h"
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

namespace {

bool DestinationIsFolder(int type) { return type == ftCsv || type == ftImage; }

}  // namespace

void ConvertModule::removeJobOutput(const TargetObj& job) {
    if (job.destFilePathName.empty()) return;
    if (DestinationIsFolder(job.destType))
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

// Sets the engine up for the job and opens the document: the page count, or
// -1 (no library context), -4 (password refused), -5 (any other error).
int OpenDocument(ConvertModule::TargetObj& job, ConvertModule* module) {
    CMuInterface& engine = module->m_muInterface;
    engine.setType(job.destType, job.wordOption);
    engine.setUseOCR(job.useOCR);
    if (job.useOCR) {
        engine.setOCRLanguage(job.ocrLanguageCode);
        engine.SetGetStringWidthFunc(GetBBoxOfString);
    } else {
        engine.SetGetStringWidthFunc(GetWidthOfString);
    }
    if (job.imageDPI > 0) engine.setImageDPI(job.imageDPI);
    engine.setPageSelection(job.pages);
    return static_cast<int>(engine.Open(job.filePathName, job.userPassword, job.ownerPassword));
}

void CloseDocument(ConvertModule* module) { module->m_muInterface.Close(); }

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
        engine.setCanReleasePage(!(type == ftXlsx || type == ftCsv));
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
    return result;
}

// The cancel check after reading, after writing and after finishing.
bool CancelJob(ConvertModule::TargetObj& job, ConvertModule* module, const WriterRoad* road, bool documentOpen) {
    if (!module->isCancelRequested()) return false;
    module->clearQueue();
    if (documentOpen) {
        if (road->abandon) road->abandon(job, module);
        CloseDocument(module);
    }
    ConvertModule::removeJobOutput(job);
    return true;
}

// A folder destination that a failed open leaves empty is removed again.
void RemoveEmptyDestinationFolder(const ConvertModule::TargetObj& job) {
    if (DestinationIsFolder(job.destType) && !job.destFilePathName.empty())
        ::rmdir(WideToUtf8(job.destFilePathName).c_str());
}

}  // namespace

ConvertModule::EConvertRetType ConvertModule::Convert(TargetObj& job, ConvertModule* module) {
    const WriterRoad* road = FindWriterRoad(job);
    if (!road) {
        Report(job, "output type not available in this build");
        RemoveEmptyDestinationFolder(job);
        return crtFailed;
    }
    if (job.useOCR && module->m_muInterface.OcrDataFolder(job.ocrLanguageCode).empty()) {
        // Without its language data every page would come out empty.
        const std::string& code = job.ocrLanguageCode;
        Report(job, COcrEngine::IsLanguage(code)
                        ? "OCR language data for " + code + " is not installed (package tesseract-ocr-" + code + ")"
                        : "unknown OCR language " + code);
        RemoveEmptyDestinationFolder(job);
        return crtFailed;
    }
    std::wstring tmp = GetTemporaryFolder();
    if (tmp.empty()) {
        Report(job, "no temporary folder could be made");
        RemoveEmptyDestinationFolder(job);
        return crtFailed;
    }
    tmp += L"/";

    const int type = job.destType;
    const size_t n = job.pages.size();
    // Image output has no text to look for; OCR jobs always find some.
    bool looksScanned = !job.useOCR && type != ftImage;
    const bool detectTables = (type == ftXlsx || type == ftCsv) ? job.excelOption.m_detectMethod == 1 : true;

    int pageCount = OpenDocument(job, module);
    // The writer's init runs whether or not the document opened.
    road->init(job, module, static_cast<int>(n), tmp);
    if (pageCount < 0) {
        Report(job, pageCount == -4 ? "the password was refused" : "the document could not be opened");
        if (road->abandon) road->abandon(job, module);
        CloseDocument(module);
        RemoveEmptyDestinationFolder(job);
        return crtFailed;
    }

    for (size_t i = 0; i < n; ++i) {
        CTextPage* page = ReadPage(job, module, job.pages[i], detectTables, tmp);
        if (!page) {
            // Every writer needs the page; a document the library gives up on
            // half-way is a failed job, and what it wrote so far goes.
            Report(job, "page " + std::to_string(job.pages[i]) + " could not be read");
            if (road->abandon) road->abandon(job, module);
            CloseDocument(module);
            removeJobOutput(job);
            return crtFailed;
        }
        if (looksScanned && pageShowsText(*page)) looksScanned = false;

        module->fileConvertedInfo(job.filePathName, crtProgress, pageProgress(i, n, false), job.index);
        if (CancelJob(job, module, road, true)) return crtCancelled;
        road->writePage(job, module, *page, static_cast<int>(i + 1));
        module->fileConvertedInfo(job.filePathName, crtProgress, pageProgress(i, n, true), job.index);
        if (CancelJob(job, module, road, true)) return crtCancelled;
    }

    bool written = road->finish(job, module);
    CloseDocument(module);
    if (CancelJob(job, module, road, false)) return crtCancelled;
    if (!written) {
        // A job whose output was not written did not convert.
        Report(job, "the output could not be written");
        removeJobOutput(job);
        return crtFailed;
    }
    if (looksScanned) module->m_vecScannedFiles.push_back(job.filePathName);
    return crtConverted;
}
