// The cancel flag as the job's thread and the library's runs see it.

#include "Common/JobStop.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CJobStopTest, OnlyTheJobsThreadSeesItsFlag) {
    CCancelFlag flag;
    flag = true;
    EXPECT_TRUE(flag);
    // Without a job (the window's own engine) nothing ever stops.
    EXPECT_FALSE(StopRequested());
    const CJobStopScope job(flag);
    EXPECT_TRUE(StopRequested());
    bool elsewhere = true;
    std::thread([&] { elsewhere = StopRequested(); }).join();
    EXPECT_FALSE(elsewhere);
}

TEST(CJobStopTest, AStopOnceSeenLastsUntilTheJobEnds) {
    CCancelFlag flag;
    {
        const CJobStopScope job(flag);
        EXPECT_FALSE(StopRequested());
        flag = true;
        EXPECT_TRUE(StopRequested());
        // Lowered for the next batch: the work cut short stays cut short.
        flag = false;
        EXPECT_FALSE(flag);
        EXPECT_TRUE(StopRequested());
    }
    const CJobStopScope next(flag);
    EXPECT_FALSE(StopRequested());
}

TEST(CJobStopTest, TheRaiseAbortsTheRunsOfTheJob) {
    CCancelFlag flag;
    const CJobStopScope job(flag);
    int before = 0;
    const CAbortLink running(&before);
    int detached = 0;
    { const CAbortLink ended(&detached); }
    EXPECT_FALSE(running.Fired());
    std::thread([&] { flag = true; }).join();
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(running.Fired());
    EXPECT_EQ(detached, 0);
    // A run that starts after the cancel stops at its first step.
    int after = 0;
    const CAbortLink late(&after);
    EXPECT_EQ(after, 1);
}

TEST(CJobStopTest, ARunWithoutAJobIsNeverAborted) {
    CCancelFlag flag;
    int word = 0;
    const CAbortLink run(&word);
    flag = true;
    EXPECT_EQ(word, 0);
    EXPECT_FALSE(run.Fired());
}
