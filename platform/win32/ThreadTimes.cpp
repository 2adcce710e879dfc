#include "platform/win32/ThreadTimes.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

namespace {

// From /proc's line of the thread: the tick counts of user and kernel time and the start since boot.
struct TickCounts {
    unsigned long long user = 0;
    unsigned long long kernel = 0;
    unsigned long long start = 0;
};

TickCounts ReadTickCounts(pid_t tid) {
    TickCounts ticks;
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The name in parentheses may hold spaces and parentheses itself; the fields follow its last ')'.
    const std::size_t name = line.rfind(')');
    if (name == std::string::npos) return ticks;
    std::istringstream fields(line.substr(name + 1));
    std::string skipped;
    // Fields 3 to 13, then utime (14) and stime (15), then 16 to 21, then starttime (22).
    for (int field = 3; field <= 13; ++field) fields >> skipped;
    fields >> ticks.user >> ticks.kernel;
    for (int field = 16; field <= 21; ++field) fields >> skipped;
    fields >> ticks.start;
    return ticks;
}

CounterSteps ClockSteps(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::duration_cast<CounterSteps>(std::chrono::seconds(now.tv_sec) +
                                                    std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace

CounterSteps SystemTimeNow() {
    return ClockSteps(CLOCK_REALTIME) + kSystemTimeEpoch;
}

ThreadTimes SampleThreadTimes(clockid_t clock, pid_t tid) {
    ThreadTimes times;
    const CounterSteps total = ClockSteps(clock);
    const TickCounts ticks = ReadTickCounts(tid);
    const unsigned long long counted = ticks.user + ticks.kernel;
    if (counted != 0) {
        times.kernel = CounterSteps(static_cast<LONGLONG>(static_cast<long double>(total.count()) *
                                                          static_cast<long double>(ticks.kernel) /
                                                          static_cast<long double>(counted)));
    }
    times.user = total - times.kernel;
    const auto tick =
        std::chrono::duration_cast<CounterSteps>(std::chrono::seconds(1)) / sysconf(_SC_CLK_TCK);
    const CounterSteps sinceStart = ClockSteps(CLOCK_BOOTTIME) - tick * static_cast<LONGLONG>(ticks.start);
    times.creation = SystemTimeNow() - sinceStart;
    return times;
}

}  // namespace platform
