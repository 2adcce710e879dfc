// The frame step: the order in which the stage, the characters, the weapons and the effects run
// in one frame, and where the round rules and the mirror come in.
#include <utility>

#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/BattleStepHook.h"
#include "game/battle/Extra.h"
#include "game/battle/MirrorChains.h"
#include "game/characters/ChainPhysics.h"
#include "game/characters/Player.h"
#include "game/characters/Weapon.h"
#include "game/services/PadBits.h"

namespace game {

namespace {

// Opposite directions held together cancel out.
std::uint32_t SanitizePad(std::uint32_t pad) {
    // When both horizontal directions are held, both bits are cleared, and likewise for vertical:
    // left|right|up becomes up alone, and a single direction passes unchanged.
    if ((pad & (kPadLeft | kPadRight)) == (kPadLeft | kPadRight)) pad &= ~(kPadLeft | kPadRight);
    if ((pad & (kPadUp | kPadDown)) == (kPadUp | kPadDown)) pad &= ~(kPadUp | kPadDown);
    return pad;
}

// A function-local static, so the hook exists on first use; SetBattleStepHookForTests overwrites
// it, and Step calls it only when it is non-empty.
BattleStepHook& StepHook() {
    static BattleStepHook hook;
    return hook;
}

}  // namespace

void SetBattleStepHookForTests(BattleStepHook hook) {
    StepHook() = std::move(hook);
}

// Runs the mirror's whole step with the given pads while the running battle points at the mirror,
// then points it back at this battle. With holdChainSteps set, the mirror's StepChains returns
// early and its chain steps stay in its list until this battle's StepChains merges them.
void CBattle::StepMirror(std::uint32_t pad0, std::uint32_t pad1) {
    if (mirror == nullptr) return;
    // Its chains step beside this battle's own at the end of this step (nothing reads them before).
    mirror->holdChainSteps = true;
    SetRunningBattle(mirror);
    mirror->Step(pad0, pad1);
    SetRunningBattle(this);
    mirror->holdChainSteps = false;
}

void CBattle::Step(std::uint32_t pad0, std::uint32_t pad1) {
    // The pads as received, before the side swap, are what the test hook sees.
    const std::uint32_t given[2] = {pad0, pad1};
    if (sidesSwapped) std::swap(pad0, pad1);
    ++stepCounter;
    frameSounds.clear();
    playedSounds.clear();
    // A mirror with instant replay off only clears its counters and sound sets, so a replay's
    // FlushSounds finds no mirror sounds to play.
    if (IsMirror() && !GetBattleSettings().instantReplay) return;
    // The frame's chain steps, this battle's and its mirror's, wait for the end of the step.
    if (!IsMirror()) holdChainSteps = true;

    bool skipped = false;
    if (state == kFight) {
        if (!IsMirror()) {
            // Game-speed frame skipping, for the main battle during the fight only. Of each 60
            // steps, step r runs when speed·r/60 moves past speed·(r−1)/60 in integer division,
            // and r = 0 always runs. At speed 30, r = 1 gives 0 and 0 (skipped) and r = 2 gives 0
            // and 1 (runs), so every other step runs; at speed 60 or more no step is skipped.
            const std::uint32_t r = stepCounter % 60u;
            const auto speed = static_cast<std::uint32_t>(GetGameSpeed());
            skipped = r != 0 && speed * (r - 1) / 60u == speed * r / 60u;
        }
        if (!skipped) {
            if (!IsMirror()) {
                std::uint32_t* pads[2] = {&pad0, &pad1};
                // The CPU thinkers may rewrite the pads first; a queued input then overrides
                // whatever the side had, one entry per running step.
                ApplyCpuThinkers(pads);
                for (int side = 0; side < 2; ++side) {
                    if (inputQueue[side].empty()) continue;
                    *pads[side] = inputQueue[side].front();
                    inputQueue[side].pop_front();
                }
            }
            if (!endlessMode) {
                const int before = state;
                RunRoundClock(pad0, pad1);
                // When the round clock has changed the state, the main battle keeps a record of
                // the round, and both battles add the pending wins.
                if (state != before) {
                    if (!IsMirror()) roundRecords.push_back(TakeRoundRecord());
                    AddPendingWins();
                }
            }
        }
    } else if (state == kIntro && !IsMirror()) {
        // During the intro, each queue loses one entry per step without it being used.
        for (std::deque<std::uint32_t>& queue : inputQueue)
            if (!queue.empty()) queue.pop_front();
    }

    if (!skipped) {
        bool simulate = false;
        switch (state) {
            case kIntro:
                RunIntroFrame();
                break;
            case kFight:
                ++stateFrame;
                // The mirror runs kMirrorDelay steps behind: with N pad pairs in the history it is
                // fed entry N − kMirrorDelay, and it is not stepped at all until the history is
                // that long.
                if (!IsMirror() && padHistory.size() >= kMirrorDelay) {
                    const auto& pair = padHistory[padHistory.size() - kMirrorDelay];
                    StepMirror(pair.first, pair.second);
                }
                simulate = true;
                break;
            case kKnockOut:
                ++stateFrame;
                // The knock-out is simulated with no input; the switch to replay happens on the
                // step where stateFrame reaches kKnockOutFrames.
                if (stateFrame >= kKnockOutFrames) SetState(kReplay);
                pad0 = pad1 = 0;
                simulate = true;
                break;
            case kReplay: {
                if (!IsMirror()) {
                    // Replay feeds the mirror the history from where it lags. With N entries and
                    // delay D, replay frame f reads entry N − D + f, and from f = D on, beyond the
                    // history, it gets zero pads; a history shorter than D starts at entry 0. The
                    // main battle itself is not simulated here.
                    const std::size_t base =
                        padHistory.size() >= kMirrorDelay ? padHistory.size() - kMirrorDelay : 0;
                    const std::size_t k = base + static_cast<std::size_t>(stateFrame);
                    if (k < padHistory.size())
                        StepMirror(padHistory[k].first, padHistory[k].second);
                    else
                        StepMirror(0, 0);
                }
                ++stateFrame;
                if (stateFrame < kReplayFrames) break;
                // When the replay ends, the same step falls into the round-end case and simulates
                // its first frame.
                SetState(kRoundEnd);
                [[fallthrough]];
            }
            case kRoundEnd: {
                pad0 = pad1 = 0;
                // RunRoundEnd runs once, on the step where stateFrame is 0.
                if (stateFrame == 0) RunRoundEnd();
                ++stateFrame;
                simulate = true;
                // Only the main battle decides the match, on the step where stateFrame reaches
                // kRoundEndFrames.
                if (!IsMirror() && stateFrame == kRoundEndFrames) {
                    RunMatchDecision();
                    // A new round was started: its intro begins with the next call.
                    if (state == kIntro) simulate = false;
                }
                break;
            }
            case kMatchEnd:
                RunMatchEnd();
                break;
            default:
                break;
        }
        if (simulate) RunSimulationFrame(pad0, pad1);
    }
    // A mirror stops here: chain stepping, sounds, the freeze record and the hook belong to the
    // main battle's step, which covers the mirror's frame too.
    if (IsMirror()) return;
    holdChainSteps = false;
    // With the hold released, one StepChains call steps this frame's chains of both battles
    // together; ShareChains then records or compares them.
    StepChains();
    ShareChains();
    FlushSounds();
    PublishFreezeRecord();
    // The hook also runs on skipped steps, with the unswapped pads.
    if (const BattleStepHook& hook = StepHook(); hook) hook(*this, given[0], given[1]);
}

void CBattle::StepPlayers(const std::uint32_t pads[2], bool withinStage) {
    // The stage steps before the characters move.
    if (!field.IsEmpty()) {
        field->Update();
        field->Step();
    }
    for (int side = 0; side < 2; ++side) {
        IPlayer* player = players[side].get();
        if (player == nullptr) continue;
        const bool inputFlag = GetInputFlag(side) != 0;
        player->ProcessInput(this, pads[side], inputFlag);
        player->Move(this, inputFlag);
        // Without the stage clamp (the intro), characters move freely and are not pushed apart.
        if (!withinStage) continue;
        const dxlib::Vector3 from = player->position;
        MoveWithinStage(&player->position, &from, &player->velocity, player->GetRadius(),
                        player->IsAirborne());
    }
    if (withinStage && !players[0].IsEmpty() && !players[1].IsEmpty()) PushApart();
    // Only drawing reads the chains, so a mirror given the main battle's chains of this frame may
    // take them before it.
    ++roundFrame;
    // When the main battle's chains for this round frame can be given to this battle, its own
    // chain stepping is skipped; otherwise the chains setting decides. chainsStepped tells
    // ShareChains whether to record or compare.
    const bool given = mainChains != nullptr && mainChains->Give(roundFrame, players);
    chainsStepped = !given && GetBattleSettings().chains;
    for (gmlib::smart_ptr<IPlayer>& player : players) {
        if (player.IsEmpty()) continue;
        player->UpdateAction(this);
        // UpdateChains only queues work into chainSteps; the StepChains below runs it unless the
        // steps are held.
        if (chainsStepped) player->UpdateChains(1, &chainSteps);
    }
    StepChains();
}

void CBattle::ShareChains() {
    // Without ownChains nothing is recorded. The flags are cleared after use, so each stepped
    // frame is recorded or compared once.
    if (ownChains == nullptr) return;
    if (chainsStepped) ownChains->Record(roundFrame, players);
    chainsStepped = false;
    if (mirror->chainsStepped) ownChains->Compare(mirror->roundFrame, mirror->players);
    mirror->chainsStepped = false;
}

void CBattle::StepChains() {
    if (holdChainSteps) return;
    if (mirror != nullptr) {
        // The mirror's queued steps join this battle's, so ChainPhysics::StepTogether handles both
        // in one call, and the mirror's list is emptied.
        chainSteps.insert(chainSteps.end(), mirror->chainSteps.begin(), mirror->chainSteps.end());
        mirror->chainSteps.clear();
    }
    ChainPhysics::StepTogether(chainSteps.data(), chainSteps.size());
    chainSteps.clear();
}

void CBattle::PlacePlayers() {
    // Every world matrix is updated before any character camera, and the battle camera comes last.
    for (gmlib::smart_ptr<IPlayer>& player : players)
        if (!player.IsEmpty()) player->UpdateWorldMatrix();
    for (gmlib::smart_ptr<IPlayer>& player : players)
        if (!player.IsEmpty()) player->UpdateCamera();
    UpdateCamera();
}

void CBattle::RunIntroFrame() {
    // The intro reads no pad and leaves the sides where they stand.
    const std::uint32_t noPads[2] = {0, 0};
    StepPlayers(noPads, false);
    PlacePlayers();
    // The mirror's intro runs in step with the main one, also without pads.
    if (!IsMirror()) StepMirror(0, 0);

    // The round voice plays at frame 5 and the fight voice at 85; at kIntroFrames the fight
    // starts, the music resumes and both intro pictures are cleared.
    if (stateFrame == 5) PlaySound(sounds.roundVoice.get());
    if (stateFrame == 85) PlaySound(sounds.fightVoice.get());
    ++stateFrame;
    if (stateFrame >= kIntroFrames) {
        SetState(kFight);
        ResumeBgm();
        SetPicture(kRoundPicture, nullptr);
        SetPicture(kFightPicture, nullptr);
    }
}

void CBattle::RunSimulationFrame(std::uint32_t pad0, std::uint32_t pad1) {
    const std::uint32_t pads[2] = {SanitizePad(pad0), SanitizePad(pad1)};
    StepPlayers(pads, true);

    // Weapons and extras update before the pending ones are merged, so an object added during
    // these updates is first updated next frame.
    for (int list = 0; list < 2; ++list)
        for (int side = 0; side < 2; ++side)
            for (gmlib::smart_ptr<IWeapon>& weapon : weapons[list][side]) weapon->Update(this);
    for (int side = 0; side < 2; ++side)
        for (gmlib::smart_ptr<IExtra>& extra : extras[side]) extra->Update();

    for (int side = 0; side < 2; ++side) {
        for (int list = 0; list < 2; ++list) {
            std::vector<gmlib::smart_ptr<IWeapon>>& pending = pendingWeapons[list][side];
            weapons[list][side].insert(weapons[list][side].end(), pending.begin(), pending.end());
            pending.clear();
        }
        extras[side].insert(extras[side].end(), pendingExtras[side].begin(), pendingExtras[side].end());
        pendingExtras[side].clear();
    }

    // Hit tests run after every object has moved, weapons against weapons first and then against
    // each side's character; vanished objects are removed only after all tests.
    TestWeaponsAgainstWeapons();
    TestWeaponsAgainstCharacters(0);
    TestWeaponsAgainstCharacters(1);
    RemoveVanished();
    PlacePlayers();

    if (IPlayer* local = GetPlayer(localSide); local != nullptr) {
        // The error counters are the gauges' short timers.
        for (std::int32_t timer : local->gaugeShortTimer) {
            // At most one error sound plays per frame, however many gauges hit 24 together.
            if (timer == 24) {
                PlaySound(sounds.weaponError.get());
                break;
            }
        }
    }
    UpdateLifeGauges();
}

void CBattle::UpdateLifeGauges() {
    for (int side = 0; side < 2; ++side) {
        IPlayer* player = players[side].get();
        if (player == nullptr) continue;
        UpdateLifeTrail(lifeGauge[side], LifePermille(player->life, player->maxLife));
    }
}

void CBattle::FlushSounds() {
    // With bgmEnabled off, no sound is played or listed as played.
    if (!bgmEnabled) return;
    // During a running replay, the mirror's sounds are heard instead of this battle's. frameSounds
    // is a set, so a buffer requested several times in a frame plays once.
    const bool replaying = state == kReplay && stateFrame < kReplayFrames && mirror != nullptr;
    const std::set<dxlib::ISoundBuffer*>& heard = replaying ? mirror->frameSounds : frameSounds;
    for (dxlib::ISoundBuffer* sound : heard) {
        sound->Play(0);
        playedSounds.push_back(sound);
    }
}

}  // namespace game
