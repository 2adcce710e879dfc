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

// Runs the thread until `application` ends it; false when it did not within 5 s.
bool RunToItsEnd(CountingApplication& application, int updates) {
    application.stopAt = updates;
    MainThread thread;
    thread.SetApplication(&application);
    thread.Start();
    return platform::test::WaitUntil([&] { return !thread.IsRunning(); });
}

TEST(MainThread, Run_EndsWhenUpdateAnswersNonZero) {
    CountingApplication stopping;
    EXPECT_TRUE(RunToItsEnd(stopping, 3));
    EXPECT_EQ(3, stopping.updates);
}

// The schedule's frames may start late on a busy machine, but never before their tick: frame k
// (from 0; the first two run back to back) is due k - 1 periods after the first. A millisecond clock
// started them up to a millisecond early.
TEST(MainThread, Run_StartsNoFrameBeforeItsTick) {
    CountingApplication application;
    ASSERT_TRUE(RunToItsEnd(application, 12));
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
