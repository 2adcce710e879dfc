#include "game/battle/Battle.h"

namespace game {

namespace {
// Set and read only on the game thread (the loading thread reaches no running battle).
IBattle* runningBattle = nullptr;
}  // namespace

IBattle* GetRunningBattle() {
    return runningBattle;
}

void SetRunningBattle(IBattle* battle) {
    runningBattle = battle;
}

}  // namespace game
