#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/win32/PerformanceCounter.h"
#include "platform/win32/tests/Waiting.h"
#include "server/app/MainThread.h"

namespace {

using game::MainThread;

struct CountingApplication : gmlib::IApplication {
    int Initialize(HINSTANCE, HINSTANCE, LPSTR, int) override { return 0; }
    int Update() override {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        starts.push_back(now.QuadPart);
        return ++updates >= stopAt ? 1 : 0;
    }
    std::atomic<int> updates{0};
    int stopAt = 1000000;
    std::vector<LONGLONG> starts;  // written by the thread, read once it has ended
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

// The schedule's frames may start late on a busy machine, but never before their tick: frame k
// (from 0; the first two run back to back) is due k - 1 periods after the first. A millisecond clock
// started them up to a millisecond early.
TEST(MainThread, Run_StartsNoFrameBeforeItsTick) {
    CountingApplication application;
    application.stopAt = 12;
    MainThread thread;
    thread.SetApplication(&application);
    thread.Start();
    ASSERT_TRUE(platform::test::WaitUntil([&] { return !thread.IsRunning(); }));
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const LONGLONG period = frequency.QuadPart * MainThread::kFrameMicroseconds / 1000000;
    // The schedule starts a little before the first Update does.
    const LONGLONG allowance = frequency.QuadPart / 10000;  // 100 us
    ASSERT_EQ(12u, application.starts.size());
    for (std::size_t k = 2; k < application.starts.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(application.starts[k] - application.starts[0],
                  static_cast<LONGLONG>(k - 1) * period - allowance);
    }
}

}  // namespace
