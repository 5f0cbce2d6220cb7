/*
 * Drives a run over the list through m_convertIndex, which counts from 1, so the current record is
 * at row m_convertIndex - 1. start checks the input, freezes the list and calls
 * convertFileWithIndex, which skips locked files and hands one job to the module. Nothing more
 * happens until converted, failed or cancelled reports back; the first two go through jobEnded,
 * which moves the index on and either takes the next file or ends a pending cancel. A run ends in
 * showConvertResult, which puts the state back for the next start.
 */
#include "App/Core/BatchRun.h"

#include <cmath>
#include <thread>

#include "App/Core/DestinationName.h"
#include "App/Core/OutputFolder.h"
#include "App/Core/Texts.h"
#include "Common/CommonFunction.h"

using namespace nsPDFData;

// Fields that the output type has no use for are left as TargetObj creates them, so a new option
// needs its own type test here.
ConvertModule::TargetObj buildJob(const PDFFileInfo& record, const std::wstring& dest) {
    ConvertModule::TargetObj job;
    const int type = record.destType();
    job.filePathName = record.filePathName();
    job.destFilePathName = dest;
    // The folder is cut from dest itself, so the two cannot disagree: "/out/a.docx" gives "/out".
    job.destDirectory = deleteLastPathComponent(dest);
    record.getConvertPagesIndex(job.pages);
    job.userPassword = record.userPassword();
    job.ownerPassword = record.ownerPassword();
    job.destType = static_cast<EFileType>(type);
    if (type == ftDocx || type == ftRtf || type == ftDoc) job.wordOption = static_cast<EWordOption>(record.wordOption());
    if (type == ftTxt) job.showPageNumber = record.showPageNumber();
    if (type == ftImage) {
        job.imageDPI = record.imageDPI();
        job.imageFormat = record.imageFormat();
        job.imageQuality = record.imageQuality();
    }
    job.index = record.index();
    if (type == ftXlsx || type == ftCsv) job.excelOption = record.excelOption();
    if (type == ftPages) job.pagesUseTextbox = record.pagesUseTextbox();
    if (type == ftNumbers) job.numbersOption = record.numbersOption();
    // A page-image file keeps its OCR choice, but its job runs without it.
    if (type != ftImage) {
        job.useOCR = record.useOCR();
        if (job.useOCR) job.ocrLanguageCode = record.ocrLanguageString();
    }
    return job;
}

std::wstring BatchRun::scannedText(const std::vector<std::wstring>& paths) {
    // Joined piece by piece: a file name is never read as a format.
    std::wstring text = Utf8ToWide(localizedString("tipScannedDocument"));
    // Each document takes a line of its own, indented by four spaces, and shows its file name
    // without the folder.
    for (const std::wstring& path : paths) text += L"\r\n    " + lastPathComponent(path);
    return text;
}

bool BatchRun::folderWritable(const std::wstring& path) const {
    return writable ? writable(path) : isWritableFolder(path);
}

// The checks run in a fixed order and the first failure is the answer. A call during a run returns
// Started and changes nothing. The folder text is stored before it is checked, so a refused start
// still leaves it in m_outputFolderPath.
BatchRun::Start BatchRun::start(bool rangeMarkVisible, const std::wstring& folderText) {
    if (m_bConverting) return Start::Started;
    if (rangeMarkVisible) return Start::InvalidRange;
    m_outputFolderPath = folderText;
    if (m_outputFolderPath.empty()) return Start::EmptyFolder;
    // The folder is refused only when two tests in a row fail, with a yield between them.
    if (!folderWritable(m_outputFolderPath)) {
        std::this_thread::yield();
        if (!folderWritable(m_outputFolderPath)) return Start::UnwritableFolder;
    }
    if (m_list.empty()) return Start::EmptyList;
    m_bConverting = true;
    // Freezing stops rows from being added, removed or sorted; the records' own states can still
    // change, as the next step does.
    m_list.setFrozen(true);
    for (size_t i = 0; i < m_list.size(); ++i) m_list.at(static_cast<int>(i))->setStateIndex(2);
    m_hooks.listChanged();
    // No job runs now, so the worker does not touch the list.
    m_module.m_vecScannedFiles.clear();
    m_hooks.progressChanged(0);
    m_hooks.convertingLook(true);
    // When every file is locked, the run ends inside this call, and runEnded has been called
    // before start returns.
    convertFileWithIndex();
    return Start::Started;
}

void BatchRun::convertFileWithIndex() {
    PDFFileInfo* record = nullptr;
    for (;;) {
        // jobEnded leaves the index one past the end after the last file: with 3 files, index 4
        // ends the run.
        if (static_cast<size_t>(m_convertIndex) > m_list.size()) {
            showConvertResult();
            return;
        }
        record = m_list.at(m_convertIndex - 1);
        if (!record->isLocked()) break;
        m_skippedFiles.push_back(record->filePathName());
        record->setStateIndex(3);
        m_hooks.listChanged();
        // A locked last file ends the run here, after its row is shown. A locked file further up
        // only moves the index on: with file 2 of 3 locked, the loop goes from 2 to 3 and converts
        // that one.
        if (static_cast<size_t>(m_convertIndex) == m_list.size()) {
            m_hooks.showRow(m_convertIndex - 1);
            showConvertResult();
            return;
        }
        ++m_convertIndex;
    }
    // Reserved as it is chosen, so that no other job, of this window or of
    // another process, can pick the same name before this one has finished.
    const std::wstring dest = reserveDestinationPath(record->filePathName(), record->destType(),
                                                     m_bCustomizedOutputPath ? m_outputFolderPath : std::wstring(),
                                                     exists);
    // Must be set before the record reaches state 6, whose text is made from the destination's
    // file name.
    record->setDestFilePathName(dest);
    ConvertModule::TargetObj job = buildJob(*record, dest);
    record->setStateIndex(5);
    m_hooks.listChanged();
    // Raised before the job is handed over, so that a cancel from now on waits for the job's
    // report instead of ending the run at once.
    m_jobOutstanding = true;
    m_module.pushTargets({job});
    m_hooks.showRow(m_convertIndex - 1);
}

void BatchRun::progress(double value) {
    if (!m_bConverting) return;
    // Turns a fraction into a whole percentage, halves rounded up: 0.125 becomes 13.
    m_hooks.progressChanged(static_cast<int>(std::lround(value * 100)));
}

// A report counts only when its index belongs to the current record. A file that finishes while a
// cancel is pending still counts as converted, and jobEnded then ends the run.
void BatchRun::converted(long long index) {
    if (!m_bConverting) return;
    PDFFileInfo* current = m_list.at(m_convertIndex - 1);
    PDFFileInfo* record = m_list.findFileInfoByIndex(index);
    if (!record || !current || static_cast<long long>(current->index()) != index) return;  // stale
    record->setStateIndex(6);
    m_hooks.listChanged();
    m_succeedFiles.push_back(record->filePathName());
    jobEnded();
}

void BatchRun::failed(long long index, const std::string& reason) {
    if (!m_bConverting) return;
    PDFFileInfo* record = m_list.findFileInfoByIndex(index);
    if (record) {
        m_failedFiles.push_back(record->filePathName());
        record->setStateIndex(7);
        // Set after the state, because setStateIndex(7) fills in the general reason and would
        // overwrite this one.
        if (!reason.empty()) record->setStateReason(reason);
    }
    m_hooks.listChanged();
    jobEnded();
}

void BatchRun::cancelled() {
    if (!m_bConverting || !m_cancelPending) return;
    m_jobOutstanding = false;
    finishCancel();
}

// The index moves on first, so that convertFileWithIndex finds the next file and not the one just
// finished.
void BatchRun::jobEnded() {
    m_jobOutstanding = false;
    ++m_convertIndex;
    if (m_cancelPending) finishCancel();
    else convertFileWithIndex();
}

void BatchRun::cancel() {
    if (!m_bConverting || m_cancelPending) return;
    // Without an outstanding job no report would come to complete the cancel, so the run ends
    // here.
    if (!m_jobOutstanding) {
        finishCancel();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_module.m_cancelMutex);
        m_module.m_bCancel = true;
    }
    m_cancelPending = true;
    // The job stops within moments, even inside a long page, but its report
    // comes back through the queue: the row says at once that the cancel
    // was taken.
    if (PDFFileInfo* current = m_list.at(m_convertIndex - 1); current && current->stateIndex() == 5) {
        current->setStateIndex(9);
        m_hooks.listChanged();
    }
}

void BatchRun::finishCancel() {
    m_cancelPending = false;
    for (size_t i = 0; i < m_list.size(); ++i) {
        PDFFileInfo* record = m_list.at(static_cast<int>(i));
        const int state = record->stateIndex();
        // Only waiting, running and stopping files become cancelled; finished ones keep their
        // result. With states 6, 3, 9, 2 the list ends as 6, 3, 8, 8.
        if (state == 2 || state == 5 || state == 9) record->setStateIndex(8);
    }
    m_hooks.listChanged();
    showConvertResult();
}

// The run's state is reset and the list unfrozen before the hooks are called, so the window may
// change the list or start again from them. The three result lists are already empty by then.
void BatchRun::showConvertResult() {
    m_bConverting = false;
    m_list.setFrozen(false);
    m_convertIndex = 1;
    m_succeedFiles.clear();
    m_skippedFiles.clear();
    m_failedFiles.clear();
    m_hooks.convertingLook(false);
    // No job is outstanding: the worker adds to the list only inside a job.
    const std::vector<std::wstring>& scanned = m_module.m_vecScannedFiles;
    m_hooks.runEnded(scanned.empty() ? std::wstring() : scannedText(scanned));
}
