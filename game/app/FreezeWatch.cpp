#include "game/app/FreezeWatch.h"

namespace game {

FreezeWatch::Verdict FreezeWatch::Check(DWORD now, DWORD stamp, DWORD giveUpMs) {
    if (reported) {
        // Any new stamp means a frame pass ended and the next began.
        if (stamp != reportedStamp) {
            reported = false;
            return Verdict::Back;
        }
        return Exceeds(now, restartedAt, giveUpMs) ? Verdict::GiveUp : Verdict::Frozen;
    }
    if (stamp == 0) return Verdict::Running;
    const bool restartedLater = restartedAt != 0 && static_cast<std::int32_t>(restartedAt - stamp) > 0;
    if (!IsFrozen(now, restartedLater ? restartedAt : stamp)) return Verdict::Running;
    reported = true;
    reportedStamp = stamp;
    restartedAt = now;
    return Verdict::Freeze;
}

}  // namespace game
