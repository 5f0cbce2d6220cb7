// Jobs queued from another thread in a tight loop: a wake-up lost between the
// worker's test of the queue and its wait would hang these tests (and a data
// race shows under ThreadSanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DriverTestSupport.h"

namespace {

ConvertModule::TargetObj QuickJob(unsigned index) {
    ConvertModule::TargetObj job;
    job.filePathName = L"/docs/stress.pdf";
    job.destType = nsPDFData::ftEpub;  // the stand-in writes nothing without a destination
    job.index = index;
    return job;
}

ConvertModule::EConvertRetType QuickConvert(ConvertModule::TargetObj& job, ConvertModule* module) {
    if (job.index % 3 == 0) {
        module->fileConvertedInfo(job.filePathName, ConvertModule::crtProgress, 1.0f, job.index);
        if (module->isCancelRequested()) return ConvertModule::crtCancelled;
    }
    return ConvertModule::crtConverted;
}

}  // namespace

TEST(ConvertModuleStressTest, EveryJobPushedAfterTheLastResultRuns) {
    ReportRecorder recorder;
    ConvertModule module;
    module.setConvertJobFunc(&QuickConvert);
    module.initModule(L"/", nullptr);
    const unsigned kJobs = 2000;
    std::thread front([&] {
        // Push the next job the moment the previous result is in: the worker
        // is then about to wait again, the window a lost signal needs.
        for (unsigned i = 1; i <= kJobs; ++i) {
            module.pushTargets({QuickJob(i)});
            ASSERT_TRUE(recorder.WaitForResults(i, std::chrono::seconds(20))) << "job " << i << " never ran";
        }
    });
    front.join();
    std::vector<RecordedReport> results = recorder.Results();
    ASSERT_EQ(results.size(), kJobs);
    for (unsigned i = 0; i < kJobs; ++i) EXPECT_EQ(results[i].index, i + 1);
}

TEST(ConvertModuleStressTest, QueueReplacedInATightLoopStillRunsTheLastJob) {
    ReportRecorder recorder;
    ConvertModule module;
    module.setConvertJobFunc(&QuickConvert);
    module.initModule(L"/", nullptr);
    const unsigned kPushes = 5000;
    std::atomic<bool> cancelling{true};
    std::thread canceller([&] {
        while (cancelling) {
            std::lock_guard<std::mutex> lock(module.m_cancelMutex);
            module.m_bCancel = true;
        }
    });
    std::thread front([&] {
        for (unsigned i = 1; i <= kPushes; ++i) module.pushTargets({QuickJob(i), QuickJob(i)});
    });
    front.join();
    cancelling = false;
    canceller.join();
    // The last push replaced whatever was queued; its jobs must run. Jobs
    // that were replaced before the worker took them report nothing.
    bool lastRan = false;
    for (int attempt = 0; attempt < 400 && !lastRan; ++attempt) {
        for (const RecordedReport& result : recorder.Results())
            if (result.index == kPushes) lastRan = true;
        if (!lastRan) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(lastRan);
    // One result per job taken, in queue order: indexes never go down.
    long long previous = 0;
    for (const RecordedReport& result : recorder.Results()) {
        EXPECT_GE(result.index, previous);
        previous = result.index;
    }
}
