#include "game/scenes/SceneBattle.h"

#include <algorithm>

#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/SceneManager.h"
#include "game/battle/Battle.h"
#include "game/scenes/SceneSupport.h"

namespace game {

using namespace scenes;

namespace {

constexpr int kArcadeOpponents = 8;

// The current table's result of a network match; -1 while there is none (no center, no table).
int TableResult(GameThread* context) {
    const gmlib::smart_ptr<CClientGameCenter> center = context->GetNetwork().GetClientGameCenter();
    if (center.IsEmpty()) return -1;
    const gmlib::smart_ptr<CClientGameTable> table =
        center->FindTable(context->GetNetwork().GetNetworkState().currentTable);
    return table.IsEmpty() ? -1 : table->lastWinner;
}

void LeaveNetworkMatch(GameThread* context) {
    PopScenesDownTo(*context->GetSceneManager(), kNetworkGameCenterScene);
    context->ReleaseBattle();  // a recorded match writes its replay here
    // Relayed frames past the end and words pressed in the battle are not the game center's.
    context->ClearInputQueue();
}

}  // namespace

int OfflineInputDelay(int inputDelay) {
    return inputDelay == 11 ? 3 : inputDelay;
}

int MatchWinner(int wins0, int wins1) {
    return wins0 == wins1 ? 2 : (wins0 > wins1 ? 0 : 1);
}

int CSceneBattle::Init(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (!battle.IsEmpty() && battle->GetMode() == kWatchMode && !battle->IsBgmEnabled()) {
        std::deque<WatchFrame>& frames = context->GetNetwork().GetWatchFrames();
        while (!frames.empty()) {
            battle->Step(frames.front().pad0, frames.front().pad1);
            frames.pop_front();
        }
        battle->SetBgmEnabled(true);
        battle->ResumeBgm();
    }
    return 0;
}

void CSceneBattle::Update(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (battle.IsEmpty()) {
        // The Loading scene made none (a replay that changed since it was chosen).
        context->GetSceneManager()->PopScene();
        return;
    }
    // The server's result ends a network match, finished here or not (a forced draw, a desync): the
    // relayed frames queued before it run first, and the first frame after them, a local pad word
    // and not the seats' pair, is not stepped.
    if (battle->GetMode() == kNetworkMode && TableResult(context) != -1 &&
        !context->GetNetwork().TakeRelayedFrame()) {
        LeaveNetworkMatch(context);
        return;
    }
    if (!StepBattle(context, *battle)) return;

    BattleInfo& info = context->GetBattleInfo();
    gmlib::ISceneManager* scenes = context->GetSceneManager();
    switch (battle->GetMode()) {
        case kNetworkMode:
            EndNetworkMatch(context, *battle);
            break;
        case kWatchMode:
            if (TableResult(context) != -1) LeaveNetworkMatch(context);
            break;
        case kArcadeMode:
            if (battle->IsFinished()) EndArcadeMatch(context, *battle);
            break;
        case kPracticeMode:
        case kPlaybackMode:
            if (battle->IsFinished()) {
                if (battle->GetMode() == kPlaybackMode) info.localSide = battle->GetLocalSide();
                context->ReleaseBattle();
                scenes->PopScene();
            }
            break;
        default:
            break;
    }
    ++frameCount;
}

bool CSceneBattle::StepBattle(GameThread* context, IBattle& battle) {
    switch (battle.GetMode()) {
        case kNetworkMode: {
            const InputEntry& newest = context->GetHistoryEntry(0);
            battle.Step(newest.buttons, newest.extra);
            return true;
        }
        case kWatchMode:
            StepWatched(context, battle);
            return true;
        case kPlaybackMode:
            return StepReplay(context, battle);
        default:
            return StepOffline(context, battle);
    }
}

void CSceneBattle::StepWatched(GameThread* context, IBattle& battle) {
    std::deque<WatchFrame>& frames = context->GetNetwork().GetWatchFrames();
    if (!frames.empty()) {
        battle.Step(frames.front().pad0, frames.front().pad1);
        frames.pop_front();
    }
    ClientNetworkState& network = context->GetNetwork().GetNetworkState();
    if (Triggered(context, kPadRightWeapon)) {
        if (battle.GetState() == IBattle::kIntro || battle.GetState() == IBattle::kFight)
            battle.SetLocalSide(1 - battle.GetLocalSide());
    } else if (Triggered(context, kPadDash) && !network.requestPending) {
        PlayCursorSound(context, GameThread::kCursorCancel);
        context->GetNetwork().SendWithSerial(MatchServerProtocol::C2S_StopWatching{});
        network.requestPending = true;
    }
}

bool CSceneBattle::StepReplay(GameThread* context, IBattle& battle) {
    if (Triggered(context, kPadRightWeapon) &&
        (battle.GetState() == IBattle::kIntro || battle.GetState() == IBattle::kFight))
        battle.SetLocalSide(1 - battle.GetLocalSide());
    if (Triggered(context, kPadStart)) {
        context->GetSceneManager()->PushScene(kPauseVideoScene);
        return false;
    }
    const bool advance = Triggered(context, kPadLeftWeapon);
    if (!replayPaused) {
        if (advance) {
            PlayCursorSound(context, GameThread::kCursorCancel);
            battle.PauseBgm();
            replayPaused = true;
            slowSpeed = 0;
        }
    } else if (Triggered(context, kPadDash)) {
        battle.ResumeBgm();
        replayPaused = false;
    } else {
        const int delta = Triggered(context, kPadRight) ? 1 : (Triggered(context, kPadLeft) ? -1 : 0);
        slowSpeed = std::clamp(slowSpeed + delta, 0, kMaxSlowSpeed);
    }
    // The pause just taken already counts as paused: its press is the first single step.
    const bool step = !replayPaused || (slowSpeed > 0 && frameCount % (7 - slowSpeed) == 0) || advance;
    if (step) {
        const InputEntry& newest = context->GetHistoryEntry(0);
        battle.Step(newest.buttons, newest.extra);
        if (replayPaused) battle.PauseBgm();
    }
    return true;
}

bool CSceneBattle::StepOffline(GameThread* context, IBattle& battle) {
    const auto delay =
        static_cast<std::size_t>(std::clamp(OfflineInputDelay(CConfig::GetInstance().InputDelay), 0,
                                            static_cast<int>(GameThread::kHistoryLength) - 2));
    const InputEntry& entry = context->GetHistoryEntry(delay);
    if ((entry.buttons & kPadStart) != 0 && (context->GetHistoryEntry(delay + 1).buttons & kPadStart) == 0) {
        context->GetSceneManager()->PushScene(kPauseScene);
        return false;
    }
    battle.Step(entry.buttons, entry.extra);
    return true;
}

void CSceneBattle::EndNetworkMatch(GameThread* context, IBattle& battle) {
    // Once the server's result has come, the frames left only catch up with it (above).
    if (TableResult(context) == -1 && battle.IsFinished() && !resultSent) {
        const int winner = MatchWinner(battle.GetRoundWins(0), battle.GetRoundWins(1));
        context->GetNetwork().SendWithSerial(MatchServerProtocol::C2S_MatchResult{
            .winner = static_cast<std::uint32_t>(winner),
            .matchId = static_cast<std::uint32_t>(context->GetBattleInfo().matchNumber)});
        resultSent = true;
    }
}

void CSceneBattle::EndArcadeMatch(GameThread* context, IBattle& battle) {
    BattleInfo& info = context->GetBattleInfo();
    gmlib::ISceneManager* scenes = context->GetSceneManager();
    if (battle.GetRoundWins(0) > battle.GetRoundWins(1)) {
        context->ReleaseBattle();
        ++info.matchNumber;
        if (info.matchNumber < kArcadeOpponents) {
            const std::vector<int>& order = CConfig::GetInstance().opponentOrder;
            const int k = info.matchNumber;
            const int opponent = static_cast<std::size_t>(k) < order.size() ? order[k] : 0;
            info.characterId[1] = CheckedIndex(opponent, kCharacterCount);
            info.stageId = CheckedIndex(opponent, kStageCount);
            scenes->PopScene();
            scenes->PushScene(kLoadingScene);
        } else {
            scenes->PopScene();
            scenes->PopScene();
            scenes->PushScene(kEndingScene);
        }
    } else {
        scenes->PopScene();
        scenes->PushScene(kContinueScene);
    }
}

void CSceneBattle::Draw(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (!battle.IsEmpty()) battle->Draw(true);
}

}  // namespace game
