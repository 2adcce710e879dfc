/*
 * Checks that the performance counter runs at 10 MHz and advances in step with the steady clock:
 * across a 5 ms sleep it must move at least the elapsed time expressed in platform::CounterSteps,
 * and less than ten seconds' worth.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/PerformanceCounter.h"
#include "platform/win32/Sync.h"

namespace {

TEST(PerformanceCounter, CountsAtItsFrequency) {
    LARGE_INTEGER frequency, before, after;
    ASSERT_EQ(TRUE, QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(10000000, frequency.QuadPart);
    ASSERT_EQ(TRUE, QueryPerformanceCounter(&before));
    const auto start = std::chrono::steady_clock::now();
    Sleep(5);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(TRUE, QueryPerformanceCounter(&after));
    EXPECT_GE(after.QuadPart - before.QuadPart,
              std::chrono::duration_cast<platform::CounterSteps>(elapsed).count());
    EXPECT_LT(after.QuadPart - before.QuadPart, 10 * frequency.QuadPart);
}

}  // namespace
