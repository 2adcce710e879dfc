// A headless match for the battle's tests: the battle pair from a match description, two scripted
// characters, a flat stage, counting sounds, and a pad script stepped frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/testing/FlatField.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "graphics/SoundBuffer.h"

namespace game::testing {

// A sound that counts what is asked of it.
class CountingSound final : public dxlib::ISoundBuffer {
public:
    void Play(DWORD offset) override {
        ++plays;
        lastOffset = offset;
    }
    void PlayLoop(DWORD offset) override {
        ++loops;
        lastOffset = offset;
        playing = true;
    }
    dxlib::ISoundBuffer* Duplicate() override { return nullptr; }
    void Resume() override {}
    void Stop() override {
        ++stops;
        playing = false;
    }
    void SetVolume(int) override {}
    int GetVolume() override { return 0; }
    bool IsPlaying() override { return playing; }
    // 1 byte per millisecond keeps the arithmetic visible.
    DWORD MsecToBytes(DWORD milliseconds) override { return milliseconds; }

    int plays = 0;
    int loops = 0;
    int stops = 0;
    DWORD lastOffset = 0;
    bool playing = false;
};

// Pads of one frame: (side 0, side 1) as the scene gives them.
using PadScript = std::function<std::pair<std::uint32_t, std::uint32_t>(int frame)>;

class HeadlessMatch {
public:
    // Mode 2 (network play: no CPU thinkers), replays not written.
    static BattleInfo Description(int roundsToWin = 2) {
        BattleInfo info;
        info.mode = 2;
        info.characterId[0] = info.characterId[1] = ScriptedPlayer::kCharacterId;
        info.stageId = 0;
        info.localSide = 0;
        info.seed = 7;
        info.roundsToWin = roundsToWin;
        info.recordReplay = false;
        return info;
    }

    explicit HeadlessMatch(const BattleInfo& info = Description(), float damage0 = 100.0f,
                           float damage1 = 100.0f)
        : battle(CreateBattle(info)) {
        battle->SetField(gmlib::smart_ptr<IField>(new FlatField()));
        battle->SetCharacter(0, gmlib::smart_ptr<IPlayer>(new ScriptedPlayer(0, 1000, damage0)));
        battle->SetCharacter(1, gmlib::smart_ptr<IPlayer>(new ScriptedPlayer(1, 1000, damage1)));
        CBattle::Sounds sounds;
        sounds.countdown = Share(countdown);
        sounds.weaponError = Share(weaponError);
        sounds.winJingle = Share(winJingle);
        sounds.loseJingle = Share(loseJingle);
        sounds.bgm = Share(bgm);
        sounds.roundVoice = Share(roundVoice);
        sounds.fightVoice = Share(fightVoice);
        battle->SetSounds(sounds);
    }
    ~HeadlessMatch() {
        battle.reset();
        SetRunningBattle(nullptr);
    }

    ScriptedPlayer& Player(int side) { return *static_cast<ScriptedPlayer*>(battle->GetPlayer(side)); }
    ScriptedPlayer& MirrorPlayer(int side) {
        return *static_cast<ScriptedPlayer*>(battle->GetMirror()->GetPlayer(side));
    }

    void Begin() { battle->BeginMatch(); }
    // One Step with the script's pads for the next frame.
    void StepOnce(const PadScript& script) {
        const auto pads = script(frame++);
        battle->Step(pads.first, pads.second);
    }
    // Steps until `done` answers true (checked after each step) or `limit` steps; the steps taken.
    int StepUntil(const PadScript& script, const std::function<bool()>& done, int limit = 100000) {
        for (int i = 1; i <= limit; ++i) {
            StepOnce(script);
            if (done()) return i;
        }
        return -1;
    }

    CountingSound countdown, weaponError, winJingle, loseJingle, bgm, roundVoice, fightVoice;
    std::unique_ptr<CBattle> battle;
    int frame = 0;

private:
    static gmlib::smart_ptr<dxlib::ISoundBuffer> Share(CountingSound& sound) {
        return gmlib::smart_ptr<dxlib::ISoundBuffer>(&sound, false);
    }
};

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
