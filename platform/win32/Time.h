// The multimedia timer calls: a millisecond clock and the timer period.
#pragma once

#include <atomic>

#include "platform/win32/WinTypes.h"

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// Milliseconds of a monotonic clock, as 32 bits that wrap every 49.7 days: compare two readings only
// through their unsigned difference (`later - earlier`), which stays right across the wrap.
DWORD timeGetTime();

// Linux timers and sleeps already have millisecond resolution, so these only check the period:
// TIMERR_NOERROR for 1 and above, TIMERR_NOCANDO for 0.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

namespace platform {

// Where timeGetTime reads its milliseconds.
class ITimeSource {
public:
    virtual ~ITimeSource() = default;
    virtual DWORD Now() = 0;
};

// Makes `source` the clock of timeGetTime for every thread; null restores the monotonic clock.
// Returns the source that was in place (null for the monotonic clock). The caller keeps `source`
// alive while it is installed.
ITimeSource* SetTimeSource(ITimeSource* source);

// A clock for tests: installed for its lifetime, it stands still until the test sets or advances it.
class ScopedFakeClock : public ITimeSource {
public:
    explicit ScopedFakeClock(DWORD start) : now(start) { previous = SetTimeSource(this); }
    ~ScopedFakeClock() override { SetTimeSource(previous); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    DWORD Now() override { return now.load(); }
    void Set(DWORD milliseconds) { now.store(milliseconds); }
    // Moves the clock on, wrapping past 0xFFFFFFFF as the real one does.
    void Advance(DWORD milliseconds) { now.fetch_add(milliseconds); }

private:
    std::atomic<DWORD> now;
    ITimeSource* previous;
};

}  // namespace platform
