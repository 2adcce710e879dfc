// The input thread's watch over the game thread. A frame stamp older than kFreezeMs is a freeze,
// reported once. Time in which the whole process stood still (stopped, suspended, held in a debugger)
// or in which a report was on screen is not counted against the game thread. After a report the game
// thread is either back (it stamped a new frame) or, once it has stood still the give-up's limit more
// (kGiveUpMs unless the check is given another), given up.
#pragma once

#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace game {

class FreezeWatch {
public:
    static constexpr DWORD kFreezeMs = 5000;
    static constexpr DWORD kGiveUpMs = 30000;

    enum class Verdict {
        Running,  // nothing to do
        Freeze,   // a freeze to report now
        Frozen,   // reported, and the game thread has not come back yet
        Back,     // the game thread came back after a report
        GiveUp,   // reported, and it has stood still the give-up's limit since
    };

    // Whether a game thread whose last frame began at `stamp` (0: none yet) has stood still for more
    // than kFreezeMs at `now`. A stamp taken after `now` was read is no freeze; the clock may wrap.
    static bool IsFrozen(DWORD now, DWORD stamp) { return stamp != 0 && Exceeds(now, stamp, kFreezeMs); }

    // One look at `now` (timeGetTime) with the game thread's frame stamp; `giveUpMs`: the give-up's
    // limit.
    Verdict Check(DWORD now, DWORD stamp, DWORD giveUpMs = kGiveUpMs);
    // The time before `now` does not count as the game thread's standing still.
    void RestartFrom(DWORD now) { restartedAt = now; }

private:
    static bool Exceeds(DWORD now, DWORD since, DWORD limit) {
        return static_cast<std::int32_t>(now - since) > static_cast<std::int32_t>(limit);
    }

    bool reported = false;
    DWORD reportedStamp = 0;
    DWORD restartedAt = 0;  // 0: never
};

}  // namespace game
