#include "platform/win32/WaitableTimer.h"

#include <algorithm>
#include <chrono>

#include "platform/win32/PerformanceCounter.h"
#include "platform/win32/Signal.h"

namespace {

class TimerObject : public platform::KernelObject {
public:
    explicit TimerObject(bool manualReset) : signal(manualReset, false) {}
    platform::Signal* WaitSignal() override { return &signal; }

    platform::Signal signal;
};

TimerObject* TimerFromHandle(HANDLE handle) {
    auto* timer = dynamic_cast<TimerObject*>(platform::FromHandle(handle));
    if (timer == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return timer;
}

using platform::CounterSteps;

using platform::kSystemTimeEpoch;
constexpr CounterSteps kLongestWait =
    std::chrono::duration_cast<CounterSteps>(std::chrono::hours(24 * 365 * 100));

}  // namespace

HANDLE CreateWaitableTimerExW(LPSECURITY_ATTRIBUTES, LPCWSTR name, DWORD flags, DWORD) {
    if (name != nullptr ||
        (flags & ~(CREATE_WAITABLE_TIMER_MANUAL_RESET | CREATE_WAITABLE_TIMER_HIGH_RESOLUTION)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::MakeHandle(new TimerObject((flags & CREATE_WAITABLE_TIMER_MANUAL_RESET) != 0));
}

BOOL SetWaitableTimer(HANDLE handle, const LARGE_INTEGER* dueTime, LONG period,
                      PTIMERAPCROUTINE completionRoutine, LPVOID, BOOL) {
    TimerObject* timer = TimerFromHandle(handle);
    if (timer == nullptr) return FALSE;
    if (dueTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (period != 0 || completionRoutine != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    CounterSteps fromNow(-std::max(dueTime->QuadPart, -kLongestWait.count()));
    if (dueTime->QuadPart >= 0) {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        fromNow = CounterSteps(dueTime->QuadPart) - kSystemTimeEpoch -
                  std::chrono::duration_cast<CounterSteps>(sinceEpoch);
    }
    // A time in the past is due now; the clock's nanoseconds hold a few centuries at most.
    const auto due = platform::Signal::Clock::now() + std::clamp(fromNow, CounterSteps(0), kLongestWait);
    timer->signal.SetAt(due);
    return TRUE;
}

BOOL CancelWaitableTimer(HANDLE handle) {
    TimerObject* timer = TimerFromHandle(handle);
    if (timer == nullptr) return FALSE;
    timer->signal.CancelDue();
    return TRUE;
}
