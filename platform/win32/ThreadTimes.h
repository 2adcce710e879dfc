// Platform-only: what GetThreadTimes reports of one Linux thread, in 100 ns steps.
#pragma once

#include <sys/types.h>
#include <time.h>

#include "platform/win32/PerformanceCounter.h"

namespace platform {

struct ThreadTimes {
    CounterSteps creation{0};  // since 1601-01-01 UTC
    CounterSteps exit{0};      // 0 while the thread runs
    CounterSteps kernel{0};
    CounterSteps user{0};
};

// The thread `tid` of this process, whose processor clock is `clock`: its creation time and its
// processor time, split between kernel and user mode. The total is the clock's; the split follows the
// system's tick counts of the two, which are far coarser.
ThreadTimes SampleThreadTimes(clockid_t clock, pid_t tid);

// The system time now, since 1601-01-01 UTC.
CounterSteps SystemTimeNow();

}  // namespace platform
