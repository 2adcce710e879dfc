// The high-resolution performance counter, for schedules finer than the millisecond of timeGetTime.
#pragma once

#include <chrono>

#include "platform/win32/WinTypes.h"

// A 64-bit value that also reads as its two 32-bit halves.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// A monotonic clock in steps of 1 / frequency seconds, read as 64 bits that do not wrap. The
// frequency is fixed for the process's life: 10 MHz here (100 ns steps, the unit of waitable timers).
// Both always succeed; the fake clocks of Time.h do not drive them.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

namespace platform {

// The performance counter's step, which is also the waitable timers' unit.
using CounterSteps = std::chrono::duration<LONGLONG, std::ratio<1, 10000000>>;

// Between 1601-01-01 and 1970-01-01, the epochs of the system time and of the system clock.
constexpr CounterSteps kSystemTimeEpoch{116444736000000000LL};

}  // namespace platform
