#pragma once
// Shared by the driver's tests: an observer that records every
// "notifyConvertState", and stand-in jobs that follow the driver's per-page
// protocol on a made-up document, writing a real destination file.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Convert/ConvertModule.h"
#include "Platform/Notification.h"

struct RecordedReport {
    std::string fileName;
    int type;
    long long index;
    double value;
};

class ReportRecorder {
public:
    ReportRecorder()
        : m_observer(CNotificationCenter::defaultCenter(), ConvertModule::kNotifyConvertState,
                     [this](const std::string&, const CNotificationInfo& info) { Record(info); }) {}

    // Called on the worker for each report before it is recorded.
    std::function<void(const RecordedReport&)> m_onReport;

    // Waits until count results (types 0..2) have arrived; false on time-out.
    bool WaitForResults(size_t count, std::chrono::seconds timeout = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_results >= count; });
    }
    std::vector<RecordedReport> Reports() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    std::vector<RecordedReport> Results() {
        std::vector<RecordedReport> results;
        for (const RecordedReport& report : Reports())
            if (report.type != ConvertModule::crtProgress) results.push_back(report);
        return results;
    }

private:
    void Record(const CNotificationInfo& info) {
        RecordedReport report{info.GetString(ConvertModule::kFileName),
                              static_cast<int>(info.GetInt(ConvertModule::kType, -1)),
                              info.GetInt(ConvertModule::kIndex, -1), info.GetDouble(ConvertModule::kValue, -1)};
        if (m_onReport) m_onReport(report);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
        if (report.type != ConvertModule::crtProgress) ++m_results;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<RecordedReport> m_reports;
    size_t m_results = 0;
    CNotificationObserver m_observer;  // last: removed first, before the state it feeds
};

// A stand-in job: the document "opens" when userPassword is empty or
// "secret"; each page written appends a line to the destination file (or a
// file in the destination folder for CSV and images); the finishing call
// appends "end". Progress and cancel checks follow the driver's order.
inline ConvertModule::EConvertRetType FakeConvert(ConvertModule::TargetObj& job, ConvertModule* module) {
    if (!job.userPassword.empty() && job.userPassword != "secret") return ConvertModule::crtFailed;
    const size_t n = job.pages.size();
    auto cancelled = [&] {
        if (!module->isCancelRequested()) return false;
        module->clearQueue();
        ConvertModule::removeJobOutput(job);
        return true;
    };
    const bool folder = job.destType == nsPDFData::ftCsv || job.destType == nsPDFData::ftImage;
    const std::wstring file = folder ? job.destFilePathName + L"/pages.txt" : job.destFilePathName;
    for (size_t i = 0; i < n; ++i) {
        module->fileConvertedInfo(job.filePathName, ConvertModule::crtProgress, ConvertModule::pageProgress(i, n, false),
                                  job.index);
        if (cancelled()) return ConvertModule::crtCancelled;
        textfileFromString(file, L"page " + ConvertIntToWstring(job.pages[i], 10) + L"\n");
        module->fileConvertedInfo(job.filePathName, ConvertModule::crtProgress, ConvertModule::pageProgress(i, n, true),
                                  job.index);
        if (cancelled()) return ConvertModule::crtCancelled;
    }
    textfileFromString(file, L"end\n");
    if (cancelled()) return ConvertModule::crtCancelled;
    return ConvertModule::crtConverted;
}
