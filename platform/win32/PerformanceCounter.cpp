/*
 * Reads steady_clock in 100 ns steps; the frequency is that step's denominator, 10000000 per
 * second.
 */
#include "platform/win32/PerformanceCounter.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    count->QuadPart = std::chrono::duration_cast<platform::CounterSteps>(sinceBoot).count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = platform::CounterSteps::period::den;
    return TRUE;
}
