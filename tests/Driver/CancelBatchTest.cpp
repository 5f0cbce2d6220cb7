// The window's road to a cancel in the middle of a page made slow on
// purpose: the batch queues the real job, and its cancel raises the driver's
// flag under its lock while the job is inside the page. scripts/test.sh runs
// it again under ThreadSanitizer.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "App/Core/BatchRun.h"
#include "CancelSupport.h"
#include "Common/CommonFunction.h"
#include "Platform/Notification.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TempDir.h"

using cancel::FilesUnder;
using cancel::kSlowPage;

namespace {

class QuietHooks : public BatchHooks {
public:
    void listChanged() override {}
    void progressChanged(int) override {}
    void convertingLook(bool) override {}
    void showRow(int) override {}
    void runEnded(const std::wstring&) override { ++ends; }
    int ends = 0;
};

struct QueuedReport {
    int type;
    long long index;
    double value;
};

}  // namespace

// The reports come back on the worker and are handed to the batch on this
// thread, as the window does on its main thread.
TEST(CCancelBatchTest, CancelEndsTheJobInsideItsPage) {
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<QueuedReport> queue;
    std::vector<QueuedReport> seen;
    CNotificationObserver observer(CNotificationCenter::defaultCenter(), ConvertModule::kNotifyConvertState,
                                   [&](const std::string&, const CNotificationInfo& info) {
                                       std::lock_guard<std::mutex> lock(mutex);
                                       queue.push_back({static_cast<int>(info.GetInt(ConvertModule::kType, -1)),
                                                        info.GetInt(ConvertModule::kIndex, -1),
                                                        info.GetDouble(ConvertModule::kValue, 0)});
                                       queued.notify_all();
                                   });
    TempDir dir;
    FileList list;
    QuietHooks hooks;
    ConvertModule module;  // ends its worker before the list and hooks go
    BatchRun batch{list, module, hooks};
    module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), &list);
    std::vector<std::unique_ptr<PDFFileInfo>> records;
    records.push_back(std::make_unique<PDFFileInfo>());
    records.back()->setFilePathName(Utf8ToWide(kSlowPage));
    records.back()->setPageCount(1);
    records.back()->setDestType(nsPDFData::ftPptx);
    list.insert(-1, std::move(records));
    list.reindexFiles();
    batch.m_outputFolderPath = dir.wpath();

    ASSERT_EQ(batch.start(false, dir.wpath()), BatchRun::Start::Started);
    // The page alone takes seconds even in a release build.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    batch.cancel();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (batch.isConverting()) {
        QueuedReport report;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(queued.wait_until(lock, deadline, [&] { return !queue.empty(); }));
            report = queue.front();
            queue.pop_front();
        }
        seen.push_back(report);
        switch (report.type) {
            case ConvertModule::crtConverted: batch.converted(report.index); break;
            case ConvertModule::crtFailed: batch.failed(report.index); break;
            case ConvertModule::crtCancelled: batch.cancelled(); break;
            case ConvertModule::crtProgress: batch.progress(report.value); break;
        }
    }
    ASSERT_EQ(seen.size(), 1u) << "the page was read before the cancel";
    EXPECT_EQ(seen[0].type, ConvertModule::crtCancelled);
    EXPECT_EQ(hooks.ends, 1);
    EXPECT_EQ(list.at(0)->stateIndex(), 8);  // cancelled
    EXPECT_EQ(FilesUnder(dir.path()), std::vector<std::string>());
    // The job's working files went with it; the process's own folder stays,
    // with its lock and its journal of reserved names.
    const std::string folder = WideToUtf8(GetTemporaryFolder());
    std::vector<std::string> left;
    for (const std::string& file : FilesUnder(folder))
        if (file != folder + "/.owner" && file != folder + "/placeholders") left.push_back(file);
    EXPECT_EQ(left, std::vector<std::string>());
}
