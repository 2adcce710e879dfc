/*
 * Builds a headless match either from a description, with two ScriptedPlayers, a FlatField and the
 * match's own CountingSounds handed to the battle, or by adopting a battle LoadBattle produced.
 * StepOnce then feeds the pad script one frame at a time, and StepUntil repeats it until a
 * condition holds or a step limit runs out.
 */
#include "game/battle/testing/HeadlessMatch.h"

#include <thread>

#include "game/battle/testing/FlatField.h"

namespace game::testing {

namespace {
gmlib::smart_ptr<dxlib::ISoundBuffer> Share(CountingSound& sound) {
    return gmlib::smart_ptr<dxlib::ISoundBuffer>(&sound, false);
}
}  // namespace

std::unique_ptr<CBattle> LoadBattle(const BattleInfo& info) {
    std::unique_ptr<CBattle> battle(CreateBattle(info));
    // A null battle is returned unloaded for the caller to check.
    if (battle == nullptr) return battle;
    battle->StartLoading();
    while (battle->IsLoading()) std::this_thread::yield();
    return battle;
}

BattleInfo HeadlessMatch::Description(int roundsToWin) {
    BattleInfo info;
    info.mode = kNetworkMode;
    info.characterId[0] = info.characterId[1] = ScriptedPlayer::kCharacterId;
    info.stageId = 0;
    info.localSide = 0;
    info.seed = 7;
    info.roundsToWin = roundsToWin;
    info.recordReplay = false;
    return info;
}

HeadlessMatch::HeadlessMatch(const BattleInfo& info, float damage0, float damage1)
    : battle(CreateBattle(info)) {
    battle->SetField(gmlib::smart_ptr<IField>(new FlatField()));
    battle->SetCharacter(0, gmlib::smart_ptr<IPlayer>(new ScriptedPlayer(0, 1000, damage0)));
    battle->SetCharacter(1, gmlib::smart_ptr<IPlayer>(new ScriptedPlayer(1, 1000, damage1)));
    CBattle::Sounds sounds;
    // The battle receives pointers to the match's own CountingSound members, so tests can read the
    // counts it caused.
    sounds.countdown = Share(countdown);
    sounds.weaponError = Share(weaponError);
    sounds.winJingle = Share(winJingle);
    sounds.loseJingle = Share(loseJingle);
    sounds.bgm = Share(bgm);
    sounds.roundVoice = Share(roundVoice);
    sounds.fightVoice = Share(fightVoice);
    battle->SetSounds(sounds);
}

HeadlessMatch::HeadlessMatch(std::unique_ptr<CBattle> loaded) : battle(std::move(loaded)) {}

HeadlessMatch::~HeadlessMatch() {
    // The battle is destroyed first, before the counting sounds it refers to, and then no battle
    // is left registered as running.
    battle.reset();
    SetRunningBattle(nullptr);
}

void HeadlessMatch::StepOnce(const PadScript& script) {
    // `frame` counts script calls across every StepOnce and StepUntil, so the script sees 0, 1, 2
    // and onward.
    const auto pads = script(frame++);
    battle->Step(pads.first, pads.second);
}

int HeadlessMatch::StepUntil(const PadScript& script, const std::function<bool()>& done, int limit) {
    // Counting from 1 makes the result the number of steps taken: done true after the first step
    // returns 1, and -1 means the limit was reached.
    for (int i = 1; i <= limit; ++i) {
        StepOnce(script);
        if (done()) return i;
    }
    return -1;
}

}  // namespace game::testing
