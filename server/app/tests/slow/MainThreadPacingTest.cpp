#include <gtest/gtest.h>

#include <atomic>

#include "platform/win32/Sync.h"
#include "server/app/MainThread.h"

namespace {

struct CountingApplication : gmlib::IApplication {
    int Initialize(HINSTANCE, HINSTANCE, LPSTR, int) override { return 0; }
    int Update() override {
        ++updates;
        return 0;
    }
    std::atomic<int> updates{0};
};

// Real time: half a second of the 60 Hz schedule. Kept out of the default run, where a loaded
// machine could starve the thread.
TEST(MainThread, Run_CallsUpdateAboutSixtyTimesASecond) {
    CountingApplication application;
    {
        game::MainThread thread;
        thread.SetApplication(&application);
        thread.Start();
        Sleep(500);
        thread.Stop();
    }
    EXPECT_GE(application.updates, 25);
    EXPECT_LE(application.updates, 40);
}

}  // namespace
