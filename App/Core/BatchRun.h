#pragma once
// A batch: the list's files converted one after another, one job at a time
// through the driver. The batch names each destination, builds each job,
// follows the driver's reports (which the window hands over on the main
// thread), lets the user cancel and ends with the list of documents that
// look scanned. The list is frozen from the start to the end of a run.

#include <functional>
#include <string>
#include <vector>

#include "App/Core/FileList.h"
#include "Convert/ConvertModule.h"

// What the window does for the batch; all called on the main thread.
class BatchHooks {
public:
    virtual ~BatchHooks() = default;
    virtual void listChanged() = 0;
    virtual void progressChanged(int percent) = 0;
    // The window's converting look on (true) or its idle look (false).
    virtual void convertingLook(bool converting) = 0;
    // The row being converted (or the last, skipped one) becomes the only
    // selected row.
    virtual void showRow(int row) = 0;
    // The run has ended; scannedText is the informative text of the
    // "looks scanned" sheet, empty when no document looked scanned.
    virtual void runEnded(const std::wstring& scannedText) = 0;
};

// The job of record for dest, its fields taken as the output type needs.
ConvertModule::TargetObj buildJob(const PDFFileInfo& record, const std::wstring& dest);

class BatchRun {
public:
    enum class Start { Started, InvalidRange, EmptyFolder, UnwritableFolder, EmptyList };

    BatchRun(FileList& list, ConvertModule& module, BatchHooks& hooks) : m_list(list), m_module(module), m_hooks(hooks) {}

    // The output mode and folder (the window's choice).
    bool m_bCustomizedOutputPath = true;
    std::wstring m_outputFolderPath;
    // The file-system questions, replaceable by tests: exists marks names
    // as taken besides those that are (the batch reserves each destination
    // on disk as it chooses it).
    std::function<bool(const std::wstring&)> exists;
    std::function<bool(const std::wstring&)> writable;

    // Checks and starts a run; folderText is the output-folder field.
    Start start(bool rangeMarkVisible, const std::wstring& folderText);
    // Cancel: the running file shows that it is stopping at once; a second
    // call while one is pending does nothing. When the run ends, the files
    // it stopped, running or waiting, show that they were cancelled.
    void cancel();

    // The driver's reports, on the main thread; reason is the failed job's
    // own (UTF-8, empty when it gave none).
    void progress(double value);
    void converted(long long index);
    void failed(long long index, const std::string& reason = std::string());
    void cancelled();

    bool isConverting() const { return m_bConverting; }
    bool cancelPending() const { return m_cancelPending; }
    bool jobOutstanding() const { return m_jobOutstanding; }
    int convertIndex() const { return m_convertIndex; }
    const std::vector<std::wstring>& succeedFiles() const { return m_succeedFiles; }
    const std::vector<std::wstring>& skippedFiles() const { return m_skippedFiles; }
    const std::vector<std::wstring>& failedFiles() const { return m_failedFiles; }

    // The informative text of the "looks scanned" sheet for paths.
    static std::wstring scannedText(const std::vector<std::wstring>& paths);

private:
    void convertFileWithIndex();
    void jobEnded();
    void finishCancel();
    void showConvertResult();
    bool folderWritable(const std::wstring& path) const;

    FileList& m_list;
    ConvertModule& m_module;
    BatchHooks& m_hooks;
    bool m_bConverting = false;
    bool m_jobOutstanding = false;
    bool m_cancelPending = false;
    int m_convertIndex = 1;
    std::vector<std::wstring> m_succeedFiles, m_skippedFiles, m_failedFiles;
};
