#include "game/battle/Battle.h"

#include <atomic>

namespace game {

namespace {
// Set by the loading thread before it builds the stage and the characters, then by the game thread:
// the hand-over between the two threads is ordered by the atomic.
std::atomic<IBattle*> runningBattle{nullptr};
}  // namespace

IBattle* GetRunningBattle() {
    return runningBattle.load(std::memory_order_acquire);
}

void SetRunningBattle(IBattle* battle) {
    runningBattle.store(battle, std::memory_order_release);
}

}  // namespace game
