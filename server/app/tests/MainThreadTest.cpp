#include <gtest/gtest.h>

#include <atomic>

#include "platform/win32/tests/Waiting.h"
#include "server/app/MainThread.h"

namespace {

using game::MainThread;

TEST(MainThread, FrameWait_UsesTheSignedDifferenceAcrossTheWrap) {
    EXPECT_EQ(16u, MainThread::FrameWait(16666, 0));
    EXPECT_EQ(0u, MainThread::FrameWait(1000, 1000));
    EXPECT_EQ(0u, MainThread::FrameWait(1000, 50000));          // late: no wait
    EXPECT_EQ(16u, MainThread::FrameWait(16000, 0xFFFFFF00u));  // due just after the wrap
    EXPECT_EQ(0u, MainThread::FrameWait(0xFFFFFF00u, 100));     // due just before the wrap, now after
}

struct CountingApplication : gmlib::IApplication {
    int Initialize(HINSTANCE, HINSTANCE, LPSTR, int) override { return 0; }
    int Update() override { return ++updates >= stopAt ? 1 : 0; }
    std::atomic<int> updates{0};
    int stopAt = 1000000;
};

TEST(MainThread, Run_EndsWhenUpdateAnswersNonZero) {
    CountingApplication stopping;
    stopping.stopAt = 3;
    MainThread thread;
    thread.SetApplication(&stopping);
    thread.Start();
    EXPECT_TRUE(platform::test::WaitUntil([&] { return !thread.IsRunning(); }));
    EXPECT_EQ(3, stopping.updates);
}

}  // namespace
