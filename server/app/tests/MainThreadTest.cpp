#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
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

// The main thread with the counter read as its body begins, before anything of the schedule: an
// instant no later than the schedule's start, however long the thread is held up in between.
class TimedMainThread : public MainThread {
public:
    ~TimedMainThread() override { Stop(); }
    LONGLONG entered = 0;  // written by the body, read once it has ended

protected:
    void Run() override {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        entered = now.QuadPart;
        MainThread::Run();
    }
};

// Runs the thread until `application` ends it; the counter as its body began, none when it did not
// end within 5 s.
std::optional<LONGLONG> RunToItsEnd(CountingApplication& application, int updates) {
    application.stopAt = updates;
    TimedMainThread thread;
    thread.SetApplication(&application);
    thread.Start();
    if (!platform::test::WaitUntil([&] { return !thread.IsRunning(); })) return std::nullopt;
    return thread.entered;
}

TEST(MainThread, Run_EndsWhenUpdateAnswersNonZero) {
    CountingApplication stopping;
    EXPECT_TRUE(RunToItsEnd(stopping, 3).has_value());
    EXPECT_EQ(3, stopping.updates);
}

// The schedule's frames may start late on a busy machine, but never before their tick: frame k
// (from 0; the first two run back to back) is due k - 1 periods after the schedule's start. They are
// measured from an instant before that start, so a thread held up before its first frame cannot make
// them look early. A millisecond clock started them up to a millisecond early.
TEST(MainThread, Run_StartsNoFrameBeforeItsTick) {
    CountingApplication application;
    const std::optional<LONGLONG> entered = RunToItsEnd(application, 12);
    ASSERT_TRUE(entered.has_value());
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const LONGLONG period = frequency.QuadPart * MainThread::kFrameMicroseconds / 1000000;
    ASSERT_EQ(12u, application.starts.size());
    for (std::size_t k = 0; k < application.starts.size(); ++k) {
        SCOPED_TRACE(k);
        const LONGLONG due = std::max<LONGLONG>(0, static_cast<LONGLONG>(k) - 1) * period;
        EXPECT_GE(application.starts[k] - *entered, due);
    }
}

}  // namespace
