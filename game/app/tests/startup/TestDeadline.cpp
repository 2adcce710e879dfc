// A deadline for each test of this program, below CTest's time limit: a test that waits on the game's
// frames would otherwise wait for as long as they stop, and the hang would show only as CTest's
// time-out. At the deadline the process ends with a failure status and the test's name, and the
// programs its tests started end with it (platform/win32/tests/ChildProcess.h).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

class Deadline : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        ended = false;
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        watcher = std::thread([this, name] {
            std::unique_lock lock(mutex);
            if (wake.wait_for(lock, std::chrono::seconds(TEST_DEADLINE_SECONDS), [this] { return ended; }))
                return;
            std::fflush(stdout);
            std::fprintf(stderr, "%s: still running at its deadline of %d s: it hangs\n", name.c_str(),
                         TEST_DEADLINE_SECONDS);
            std::_Exit(EXIT_FAILURE);
        });
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        wake.notify_one();
        watcher.join();
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool ended = false;
    std::thread watcher;
};

// Before main, so that the tests run with it.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Deadline);
    return true;
}();

}  // namespace
