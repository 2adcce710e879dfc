// A headless match for tests: the battle pair from a match description, either with two scripted
// characters, a flat stage and counting sounds, or as the battle's own loading thread filled it;
// and a pad script stepped frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "game/battle/BattleObject.h"
#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/ScriptedPlayer.h"

namespace game::testing {

// Pads of one frame: (side 0, side 1) as the scene gives them.
using PadScript = std::function<std::pair<std::uint32_t, std::uint32_t>(int frame)>;

// A new battle for `info`, loaded by its own loading thread (through the installed battle files and
// character table) and returned once that thread has ended.
std::unique_ptr<CBattle> LoadBattle(const BattleInfo& info);

class HeadlessMatch {
public:
    // Mode 2 (network play: no CPU thinkers), replays not written.
    static BattleInfo Description(int roundsToWin = 2);

    // The scripted characters (each attack dealing damage0 / damage1) on a flat stage.
    explicit HeadlessMatch(const BattleInfo& info = Description(), float damage0 = 100.0f,
                           float damage1 = 100.0f);
    // A battle made elsewhere (LoadBattle), with the sounds its loading gave it.
    explicit HeadlessMatch(std::unique_ptr<CBattle> loaded);
    ~HeadlessMatch();
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    // The scripted characters of the first constructor.
    ScriptedPlayer& Player(int side) { return *static_cast<ScriptedPlayer*>(battle->GetPlayer(side)); }
    ScriptedPlayer& MirrorPlayer(int side) {
        return *static_cast<ScriptedPlayer*>(battle->GetMirror()->GetPlayer(side));
    }

    void Begin() { battle->BeginMatch(); }
    // One Step with the script's pads for the next frame.
    void StepOnce(const PadScript& script);
    // Steps until `done` answers true (checked after each step) or `limit` steps; the steps taken.
    int StepUntil(const PadScript& script, const std::function<bool()>& done, int limit = 100000);

    CountingSound countdown, weaponError, winJingle, loseJingle, bgm, roundVoice, fightVoice;
    std::unique_ptr<CBattle> battle;
    int frame = 0;
};

}  // namespace game::testing
