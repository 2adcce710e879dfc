/*
 * Keeps one process-wide BattleSettings: SetBattleSettings replaces it whole, and
 * GetBattleSettings returns a reference to it.
 */
#include "game/battle/BattleSettings.h"

namespace game {

namespace {
BattleSettings battleSettings;
}  // namespace

void SetBattleSettings(const BattleSettings& settings) {
    battleSettings = settings;
}

const BattleSettings& GetBattleSettings() {
    return battleSettings;
}

}  // namespace game
