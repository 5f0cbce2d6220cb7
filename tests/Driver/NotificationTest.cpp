/*
 * Exercises the notification centre by posting under a name and checking which observers run, on
 * which thread, and when they stop. Observers come in two forms: a CNotificationObserver object
 * tied to a centre, and a callback given to addObserver, whose token later goes to removeObserver.
 * The last two tests cover removal during a delivery, from inside the callback and from another
 * thread.
 */
#include "Platform/Notification.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(CNotificationCenterTest, DeliversToObserversOfTheNameOnThePostingThread) {
    CNotificationCenter center;
    // Declared before the observers that capture these variables by reference, so they outlive
    // them.
    std::thread::id seenOn;
    std::string fileName;
    int otherCalls = 0;
    CNotificationObserver observer(&center, "notifyConvertState", [&](const std::string&, const CNotificationInfo& info) {
        seenOn = std::this_thread::get_id();
        fileName = info.GetString("FileName");
    });
    CNotificationObserver other(&center, "somethingElse", [&](const std::string&, const CNotificationInfo&) { ++otherCalls; });
    CNotificationInfo info;
    info.Set("FileName", std::string("/a/\xC3\xA9.pdf"));
    std::thread poster([&] { center.postNotification("notifyConvertState", info); });
    // Taken before join, since a joined std::thread reports the empty id. The join also makes the
    // plain variables written by the callback readable here without a lock.
    std::thread::id posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(seenOn, posterId);
    EXPECT_EQ(fileName, "/a/\xC3\xA9.pdf");
    EXPECT_EQ(otherCalls, 0);
}

TEST(CNotificationCenterTest, InfoKeepsEachKindOfValue) {
    CNotificationInfo info;
    info.Set("Type", 3);
    info.Set("Index", 7u);
    info.Set("Value", 0.25);
    info.Set("FileName", std::string("x"));
    EXPECT_EQ(info.Size(), 4u);
    EXPECT_EQ(info.GetInt("Type"), 3);
    // Stored as unsigned, yet read back through the same getter as a signed value.
    EXPECT_EQ(info.GetInt("Index"), 7);
    EXPECT_EQ(info.GetDouble("Value"), 0.25);
    EXPECT_EQ(info.GetString("FileName"), "x");
    // A key of another kind, or a missing key, gives the fallback.
    EXPECT_EQ(info.GetInt("Value", -1), -1);
    EXPECT_EQ(info.GetDouble("Missing", -2), -2);
}

TEST(CNotificationCenterTest, RemovedObserverRunsNoMore) {
    CNotificationCenter center;
    int calls = 0;
    CNotificationCenter::Token token =
        center.addObserver("n", [&](const std::string&, const CNotificationInfo&) { ++calls; });
    center.postNotification("n", CNotificationInfo());
    center.removeObserver(token);
    center.postNotification("n", CNotificationInfo());
    EXPECT_EQ(calls, 1);
}

TEST(CNotificationCenterTest, ObserverMayRemoveItselfWhileRunning) {
    CNotificationCenter center;
    int calls = 0;
    // The callback reads token by reference when it runs, so it must be assigned before the first
    // post.
    CNotificationCenter::Token token = 0;
    token = center.addObserver("n", [&](const std::string&, const CNotificationInfo&) {
        ++calls;
        center.removeObserver(token);
    });
    // Removal must not wait for the delivery it is called from, or this post would hang.
    center.postNotification("n", CNotificationInfo());
    center.postNotification("n", CNotificationInfo());
    EXPECT_EQ(calls, 1);
}

TEST(CNotificationCenterTest, RemovalWaitsForADeliveryOnAnotherThread) {
    CNotificationCenter center;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    CNotificationCenter::Token token = center.addObserver("n", [&](const std::string&, const CNotificationInfo&) {
        inside = true;
        while (!release) std::this_thread::yield();
        finished = true;
    });
    std::thread poster([&] { center.postNotification("n", CNotificationInfo()); });
    while (!inside) std::this_thread::yield();
    // Started before the removal because that call blocks this thread. The 50 ms let
    // removeObserver begin while the callback still spins; a removal that did not wait would
    // return with finished still false.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    center.removeObserver(token);
    // The state the observer uses may go now: its delivery has ended.
    EXPECT_TRUE(finished);
    poster.join();
    releaser.join();
}
