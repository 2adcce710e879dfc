// Match and round rules: the start of the match and of each round, the round clock, knock-out and
// time over, the round end with its pictures and jingles, and the match decision.
#include <ctime>

#include "framework/StringUtil.h"
#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/Extra.h"
#include "game/battle/Geometry.h"
#include "game/battle/MirrorChains.h"
#include "game/characters/Player.h"
#include "game/characters/Weapon.h"

namespace game {

namespace {

// Fills a ReplayTime from the local clock, turning tm's years since 1900 and zero-based month into
// calendar numbers; if localtime fails, the zeroed tm gives year 1900, month 1 and day 0.
ReplayTime LocalTimeNow() {
    ReplayTime now;
    const std::time_t seconds = std::time(nullptr);
    std::tm parts{};
    if (const std::tm* local = std::localtime(&seconds); local != nullptr) parts = *local;
    now.year = parts.tm_year + 1900;
    now.month = parts.tm_mon + 1;
    now.day = parts.tm_mday;
    now.hour = parts.tm_hour;
    now.minute = parts.tm_min;
    now.second = parts.tm_sec;
    return now;
}

}  // namespace

void CBattle::BeginMatch() {
    // Only after the loading ended, and never after a cancelled one: that battle is only fit to be
    // released.
    if (IsLoading() || IsLoadCancelled()) return;
    // Match-wide state is reset here once per match; StartRound resets what belongs to a single
    // round.
    matchStart = LocalTimeNow();
    finished = false;
    roundIndex = 0;
    roundWins[0] = roundWins[1] = 0;
    // Only the main battle prepares the stage and drives the mirror; the mirror's BeginMatch runs
    // with SetRunningBattle pointing at it, so calls through GetRunningBattle reach the mirror
    // until the main battle is made running again.
    if (!IsMirror()) {
        SetRunningBattle(this);
        if (!field.IsEmpty()) {
            // The loading thread has built the map unless the stage came some other way. A stage
            // reset gives the geometry the map was drawn from, so the map stands.
            if (fieldHeightMapBuilt)
                field->Reset();
            else
                BuildFieldHeightMap();
            // The mirror gets a clone taken after the reset or build, so both battles begin from
            // the same stage state.
            mirror->field = field->Clone();
        }
        SetRunningBattle(mirror);
        mirror->BeginMatch();
        SetRunningBattle(this);
    }
    // The mirror reaches this too, and the main battle's StartRound then starts the mirror's round
    // 0 once more.
    StartRound(0);
}

// Empties both weapon lists of a side (list 0 fed by AddWeapon, list 1 by AddWeapon2), their
// pending queues, and the side's live and pending extras.
void CBattle::ClearSideLists(int side) {
    for (int list = 0; list < 2; ++list) {
        weapons[list][side].clear();
        pendingWeapons[list][side].clear();
    }
    extras[side].clear();
    pendingExtras[side].clear();
}

void CBattle::StartRound(int round) {
    stepCounter = 0;
    padHistory.clear();
    roundFrame = 0;
    chainsStepped = false;
    if (ownChains != nullptr) ownChains->StartRound();
    if (!field.IsEmpty()) field->Reset();
    dxlib::Vector3 start[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    if (!field.IsEmpty()) {
        start[0] = field->GetStartPosition(0);
        start[1] = field->GetStartPosition(1);
    }
    for (int side = 0; side < 2; ++side) {
        if (IPlayer* player = players[side].get(); player != nullptr) {
            player->ResetRound(GetLifePercent(side), GetSecondPercent(side));
            player->position = start[side];
            // Each side faces the other's start: with starts (0,0,0) and (0,0,10), side 0 takes
            // the yaw of (0,0,10) and side 1 the yaw of (0,0,-10).
            const dxlib::Vector3 toOther(start[1 - side].x - start[side].x, start[1 - side].y - start[side].y,
                                         start[1 - side].z - start[side].z);
            const float yaw = CalcYaw(toOther);
            player->facingAngles = dxlib::Vector3(IPlayer::kStartPitch, yaw, 0.0f);
            player->cameraAngles = dxlib::Vector3(IPlayer::kStartPitch, yaw, 0.0f);
            player->UpdateCamera();
            if (GetBattleSettings().chains) player->UpdateChains(2);
        }
        ClearSideLists(side);
        lifeGauge[side] = LifeTrail{};
    }
    framesLeft = kRoundFrames;
    SetState(kIntro);
    UpdateCamera();
    SetPicture(kResultPicture, nullptr);
    roundIndex = round;
    // The mirror stops here; music, assets, CPU thinkers, seeding and playback are handled by the
    // main battle alone.
    if (IsMirror()) return;

    if (!sounds.bgm.IsEmpty()) sounds.bgm->Stop();
    mirror->roundWins[0] = roundWins[0];
    mirror->roundWins[1] = roundWins[1];
    LoadRoundAssets(round);
    StartCpuThinkers();
    SetRunningBattle(mirror);
    mirror->StartRound(round);
    SetRunningBattle(this);
    // A fresh seed is drawn every round; a playback record for this round overrides it and also
    // sets both battles' wins and each side's queued pads, while a negative index or one past the
    // records keeps the fresh seed.
    SetSeed(random.Next32());

    if (round >= 0 && static_cast<std::size_t>(round) < playbackRecords.size()) {
        const RoundRecord& record = playbackRecords[static_cast<std::size_t>(round)];
        SetSeed(record.seed);
        for (int side = 0; side < 2; ++side) {
            roundWins[side] = mirror->roundWins[side] = record.wins[side];
            inputQueue[side].assign(record.padLog[side].begin(), record.padLog[side].end());
        }
    }
    PublishFreezeRecord();
}

void CBattle::RunRoundClock(std::uint32_t pad0, std::uint32_t pad1) {
    // The clock ticks only with the round timer setting on; the countdown sound plays when
    // framesLeft lands on 600, 540 and so on down to 60, ten times, never at 0.
    if (GetBattleSettings().roundTimer && framesLeft > 0) {
        --framesLeft;
        if (framesLeft > 0 && framesLeft <= 600 && framesLeft % 60 == 0) PlaySound(sounds.countdown.get());
    }
    // While time remains, the frame's pads are logged and each side at zero life gives the other a
    // pending win; if both fall in the same frame, each side gets one.
    if (framesLeft > 0) {
        padHistory.emplace_back(pad0, pad1);
        for (int side = 0; side < 2; ++side) {
            const IPlayer* player = players[side].get();
            if (player == nullptr || player->life != 0) continue;
            SetState(kKnockOut);
            ++pendingWins[1 - side];
        }
        return;
    }
    // Time over: the clock reached 0 in this frame or stands there.
    std::uint32_t permille[2] = {0, 0};
    for (int side = 0; side < 2; ++side)
        if (const IPlayer* player = players[side].get(); player != nullptr)
            permille[side] = LifePermille(player->life, player->maxLife);
    if (permille[0] >= permille[1]) ++pendingWins[0];
    if (permille[1] >= permille[0]) ++pendingWins[1];
    SetState(kRoundEnd);
}

// Moves the wins counted by RunRoundClock into roundWins and zeroes them, so each is counted once.
void CBattle::AddPendingWins() {
    for (int side = 0; side < 2; ++side) {
        roundWins[side] += pendingWins[side];
        pendingWins[side] = 0;
    }
}

void CBattle::RunRoundEnd() {
    if (!sounds.bgm.IsEmpty()) sounds.bgm->Stop();
    // Results are judged from the local side's view; any localSide other than 1 counts as side 0.
    const int local = localSide == 1 ? 1 : 0;
    const int other = 1 - local;
    std::uint32_t permille[2] = {0, 0};
    for (int side = 0; side < 2; ++side)
        if (const IPlayer* player = players[side].get(); player != nullptr)
            permille[side] = LifePermille(player->life, player->maxLife);
    // A clock still above 0 means the round ended by knock-out, not time over.
    const bool knockOut = framesLeft > 0;
    if (permille[local] > permille[other]) {
        if (knockOut && !players[local].IsEmpty()) players[local]->ResetToPose();
        if (!IsMirror()) SetPicture(kResultPicture, "battle/you_win.png");
        PlaySound(sounds.winJingle.get());
    } else if (permille[local] < permille[other]) {
        if (knockOut && !players[other].IsEmpty()) players[other]->ResetToPose();
        if (!IsMirror()) SetPicture(kResultPicture, "battle/you_lose.png");
        PlaySound(sounds.loseJingle.get());
    } else {
        // A draw shows its own picture but plays the lose jingle.
        if (!IsMirror()) SetPicture(kResultPicture, "battle/draw.png");
        PlaySound(sounds.loseJingle.get());
    }
    // On time over with unequal life, the side ahead is reset to its pose, but only while in a
    // basic motion.
    if (!knockOut && permille[0] != permille[1]) {
        const int ahead = permille[0] > permille[1] ? 0 : 1;
        if (!players[ahead].IsEmpty() && players[ahead]->IsBasicMotion()) players[ahead]->ResetToPose();
    }
}

void CBattle::RunMatchDecision() {
    SetPicture(kResultPicture, nullptr);
    SetPicture(kWinnerPicture, nullptr);
    // Both sides at the needed wins end the match at once as a draw without kMatchEnd; neither
    // side there starts the next round.
    const int needed = GetRoundsToWin();
    const bool won[2] = {roundWins[0] >= needed, roundWins[1] >= needed};
    if (won[0] && won[1]) {
        finished = true;  // a draw match
        return;
    }
    if (!won[0] && !won[1]) {
        StartRound(roundIndex + 1);
        return;
    }
    SetState(kMatchEnd);
    const int winner = won[0] ? 0 : 1;
    // Both numbers print with two digits, e.g. character 3 on side 1 gives player/03/01/stand.png.
    const std::string picture = FormatString("player/%02d/%02d/stand.png", GetCharacterId(winner), winner);
    SetPicture(kWinnerPicture, picture.c_str());
    std::uint32_t permille = 0;
    if (const IPlayer* player = players[winner].get(); player != nullptr)
        permille = LifePermille(player->life, player->maxLife);
    talkLines = ChooseVictoryTalk(GetCharacterId(winner), GetCharacterId(1 - winner), permille);
}

void CBattle::RunMatchEnd() {
    ++stateFrame;
    // kMatchEnd is reached only with one side ahead, so roundWins[0] <= roundWins[1] here means
    // side 1 won; in arcade mode that ends the match at 220 frames or kMatchEndFrames, whichever
    // comes first.
    const bool sideOneWonArcade = GetMode() == kArcadeMode && roundWins[0] <= roundWins[1];
    if (stateFrame >= kMatchEndFrames || (sideOneWonArcade && stateFrame >= 220)) finished = true;
}

// A null path clears the slot to an empty string.
void CBattle::SetPicture(Picture slot, const char* path) {
    pictures[slot] = path != nullptr ? path : "";
}

}  // namespace game
