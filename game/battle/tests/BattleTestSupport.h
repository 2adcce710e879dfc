// The battle's tests' pad scripts for the headless match (game/battle/testing/HeadlessMatch.h).
#pragma once

#include <cstdint>
#include <utility>

#include "game/battle/BattleSettings.h"
#include "game/battle/testing/FlatField.h"
#include "game/battle/testing/HeadlessMatch.h"

namespace game::testing {

// Nobody presses anything.
inline std::pair<std::uint32_t, std::uint32_t> Idle(int) {
    return {0u, 0u};
}

// Side 0 walks at side 1 and attacks; side 1 stands.
inline std::pair<std::uint32_t, std::uint32_t> SideZeroAttacks(int) {
    return {ScriptedPlayer::kUp | ScriptedPlayer::kAttack, 0u};
}

// Both walk at each other and attack.
inline std::pair<std::uint32_t, std::uint32_t> BothAttack(int) {
    return {ScriptedPlayer::kUp | ScriptedPlayer::kAttack, ScriptedPlayer::kDown | ScriptedPlayer::kAttack};
}

}  // namespace game::testing
