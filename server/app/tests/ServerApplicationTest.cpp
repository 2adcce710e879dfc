// The application object in this process, for what a separate server process cannot show: the
// order of events between the user-interface thread and the main thread at shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/win32/tests/Waiting.h"
#include "server/app/ServerApplication.h"
#include "server/diag/DebugThread.h"
#include "server/diag/tests/WorkDir.h"

namespace {

// A frame that faults once `faultNext` is set; otherwise an idle frame.
class FaultingServer : public game::CServerApplication {
public:
    using CServerApplication::CServerApplication;
    int Update() override {
        if (faultNext.exchange(false)) ReportUpdateFault("RunningError:20404:7,9");
        return 0;
    }
    std::atomic<bool> faultNext{false};
};

// Ends the test program when `done` is not set within five seconds: a deadlock would otherwise
// hang it until the runner's time-out.
class DeadlockGuard {
public:
    explicit DeadlockGuard(const char* what) {
        guard = std::thread([this, what] {
            if (platform::test::WaitUntil([this] { return done.load(); })) return;
            std::fprintf(stderr, "deadlock: %s\n", what);
            std::_Exit(1);
        });
    }
    ~DeadlockGuard() {
        done = true;
        guard.join();
    }

private:
    std::atomic<bool> done{false};
    std::thread guard;
};

TEST(ServerApplication, StopMainThread_HandlesAFaultOfTheLastFrame) {
    servertest::WorkDir dir;
    dir.Write("server.ini", "[CONNECT]\nAutoStart=0\n[ERROR]\nAutoReport=0\n");
    std::filesystem::create_directories(dir.Host("lang"));
    std::filesystem::copy_file(SERVER_DATA_DIR "/lang/server_lang.ini", dir.Host("lang/server_lang.ini"));
    std::mutex linesLock;
    std::vector<std::string> lines;
    game::ServerOptions options;
    options.programDir = dir.Win() + L"\\";
    {
        FaultingServer app(options, [&](const std::string& line) {
            std::lock_guard guard(linesLock);
            lines.push_back(line);
        });
        ASSERT_EQ(0, app.Initialize(nullptr, nullptr, nullptr, 0));
        // This thread pumps no messages here, so the fault's call to it is answered, if at all,
        // only while it waits for the main thread to end.
        app.faultNext = true;
        EXPECT_TRUE(platform::test::WaitUntil([&] { return !app.faultNext; }));
        {
            DeadlockGuard guard("the main thread's fault waits for the thread that stops it");
            app.StopMainThread();
        }
        GetDebugThread().Stop();
    }
    EXPECT_NE(std::string::npos, dir.Read("ErrorLog.txt").find("\nRunningError:20404:7,9\n"));
    std::lock_guard guard(linesLock);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "log The server stopped after an error."));
}

}  // namespace
