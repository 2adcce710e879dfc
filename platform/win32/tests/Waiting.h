// Test helpers that wait for observable state instead of sleeping a guessed time: a condition polled
// until it holds, or a thread that has gone to sleep inside the blocking call it announced.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace platform::test {

// Polls a condition every millisecond for up to `limit`.
template <class F>
bool WaitUntil(F&& condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The kernel's id of the calling thread, for IsAsleep.
inline pid_t CurrentThreadId() {
    return gettid();
}

// True while thread `id` of this process sleeps (state S). A thread that announced a blocking call
// and then sleeps is inside that call: nothing else between the two can put it to sleep.
inline bool IsAsleep(pid_t id) {
    std::ifstream in("/proc/self/task/" + std::to_string(id) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The state follows the command name, which is in parentheses and may hold spaces.
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'S';
}

inline bool WaitUntilAsleep(pid_t id) {
    return WaitUntil([id] { return IsAsleep(id); });
}

}  // namespace platform::test
