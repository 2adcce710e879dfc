// The settings the battle reads. The application fills them from its settings object; the
// defaults are those of a fresh one (the switches "config.ini" does not hold keep them).
#pragma once

namespace game {

struct BattleSettings {
    bool cpuEnabled = true;     // the CPU thinkers may drive their sides
    bool roundTimer = true;     // the round clock runs
    bool instantReplay = true;  // the mirror battle runs and the knock-out is replayed
    bool fixedCamera = false;   // the camera stays at one place over the stage
    bool chains = true;         // the characters' dangling chains move (only the drawing reads them)
    // The loading.
    int threadPriority = 0;      // below 2: the loading thread runs at the lowest priority
    bool replayModeBgm = false;  // replay playback loads the stage music too
    bool loadingPauses = true;   // the loading thread pauses between its steps for the loading screen
};
void SetBattleSettings(const BattleSettings& settings);
const BattleSettings& GetBattleSettings();

}  // namespace game
