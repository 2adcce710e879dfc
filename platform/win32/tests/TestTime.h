// The limits of the tests' own waits, scaled as CTest's time limits are (tornelix_test_time_limit in
// cmake/Tornelix.cmake): a sanitizer build does the same work several times slower, and a limit sized
// for the Release build would fail it for being slow instead of for hanging. The build gives every test
// program its factor (tornelix_test_time_factor).
#pragma once

#include <chrono>
#include <concepts>

#ifndef TORNELIX_TEST_TIME_FACTOR
#error "TORNELIX_TEST_TIME_FACTOR is not defined: give the target the factor (tornelix_test_time_factor)"
#endif

namespace platform::test {

// 1 in the Release build, more in the slower sanitizer builds.
inline constexpr int kTestTimeFactor = TORNELIX_TEST_TIME_FACTOR;
static_assert(kTestTimeFactor >= 1, "a test's limits are never shorter than the Release build's");

// In this build, a limit sized for the Release build: how long to wait for something that must happen
// before giving up. Poll steps and times within which something must not happen stay as they are.
template <class Rep, class Period>
constexpr std::chrono::duration<Rep, Period> Scaled(std::chrono::duration<Rep, Period> limit) {
    return std::chrono::duration<Rep, Period>(limit.count() * kTestTimeFactor);
}

// The same for a count of milliseconds or seconds, as the system's waits take it.
template <std::integral T>
constexpr T Scaled(T limit) {
    return static_cast<T>(limit * kTestTimeFactor);
}

}  // namespace platform::test
