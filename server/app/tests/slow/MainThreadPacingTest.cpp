#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "platform/win32/Time.h"
#include "platform/win32/tests/Waiting.h"
#include "server/app/MainThread.h"

namespace {

struct CountingApplication : gmlib::IApplication {
    int Initialize(HINSTANCE, HINSTANCE, LPSTR, int) override { return 0; }
    int Update() override {
        if (updates == 0) onFirst();
        ++updates;
        return 0;
    }
    std::atomic<int> updates{0};
    std::function<void()> onFirst;
};

// Real time: 30 periods of the 60 Hz schedule take about half a second. Kept out of the default
// run, where a loaded machine could starve the thread.
TEST(MainThread, Run_CallsUpdateAboutSixtyTimesASecond) {
    CountingApplication application;
    game::MainThread thread;
    thread.SetApplication(&application);
    DWORD first = 0;
    application.onFirst = [&] { first = timeGetTime(); };
    thread.Start();
    EXPECT_TRUE(platform::test::WaitUntil([&] { return application.updates >= 31; }));
    const DWORD elapsed = timeGetTime() - first;
    thread.Stop();
    // As 25 to 40 updates in 500 ms: 30 periods in 375 to 600 ms.
    EXPECT_GE(elapsed, 375u);
    EXPECT_LE(elapsed, 600u);
}

}  // namespace
