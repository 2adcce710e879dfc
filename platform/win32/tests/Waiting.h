// Test helpers that wait for observable state instead of sleeping a guessed time: a condition polled
// until it holds, a thread that has gone to sleep inside the blocking call it announced, or threads
// that have started or ended.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "platform/win32/tests/TestTime.h"

namespace platform::test {

// Polls a condition every millisecond for up to `limit` (5 s in the Release build unless given; a
// limit given is this build's, see Scaled).
template <class F>
bool WaitUntil(F&& condition, std::chrono::milliseconds limit = Scaled(std::chrono::milliseconds(5000))) {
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

// The state letter (R, S, Z...) of the process or thread whose /proc "stat" file is `stat`; 0 when
// it has none, as one that is gone.
inline char StateIn(const std::string& stat) {
    std::ifstream in(stat);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The state follows the command name, which is in parentheses and may hold spaces.
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '\0';
}

// True while thread `id` of this process sleeps (state S). A thread that announced a blocking call
// and then sleeps is inside that call: nothing else between the two can put it to sleep.
inline bool IsAsleep(pid_t id) {
    return StateIn("/proc/self/task/" + std::to_string(id) + "/stat") == 'S';
}

inline bool WaitUntilAsleep(pid_t id) {
    return WaitUntil([id] { return IsAsleep(id); });
}

// The kernel's ids of this process's threads.
inline std::set<pid_t> ThreadIds() {
    std::set<pid_t> ids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec))
        ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return ids;
}

// Waits until a thread that is not among `known` sleeps: a thread started since, inside its first
// blocking call. Its id, or 0 on time-out.
inline pid_t WaitUntilNewThreadAsleep(const std::set<pid_t>& known) {
    pid_t found = 0;
    WaitUntil([&] {
        for (const pid_t id : ThreadIds()) {
            if (known.count(id) == 0 && IsAsleep(id)) found = id;
        }
        return found != 0;
    });
    return found;
}

// Waits until every thread not among `known` has ended.
inline bool WaitUntilOnlyThreads(const std::set<pid_t>& known) {
    return WaitUntil([&] {
        for (const pid_t id : ThreadIds()) {
            if (known.count(id) == 0) return false;
        }
        return true;
    });
}

}  // namespace platform::test
