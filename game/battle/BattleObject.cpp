// The battle object itself: construction, the pair, what the loading gives it, the accessors,
// the seed and the replay records.
#include "game/battle/BattleObject.h"

#include "game/battle/BattleSettings.h"
#include "game/battle/Extra.h"
#include "game/battle/HitSpheres.h"
#include "game/battle/MirrorChains.h"
#include "game/characters/Player.h"
#include "game/characters/Weapon.h"
#include "platform/win32/Time.h"

namespace game {

// Each index is checked against its own table's size, so ragged rows are fine. For example, row 2
// of a two-row table gives 0, as does any negative index.
int LookupVanishWeapon(const VanishWeaponList& list, int side, int row, int column) {
    if (side < 0 || side > 1 || row < 0 || column < 0) return 0;
    const WeaponIdMatrix& table = list[static_cast<std::size_t>(side)];
    if (static_cast<std::size_t>(row) >= table.size()) return 0;
    const std::vector<int>& cells = table[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= cells.size()) return 0;
    return cells[static_cast<std::size_t>(column)];
}

std::uint32_t LifePermille(std::uint32_t life, std::uint32_t maxLife) {
    if (maxLife == 0) return life > 0 ? 1000u : 0u;
    // In 64 bits: a life above 4294967 would wrap the product in 32.
    const auto permille = static_cast<std::uint32_t>(std::uint64_t{life} * 1000u / maxLife);
    // Rounded up to 1 so that a side with any life never counts as empty. For example, life 1 of
    // 5000 gives 0 and then 1, while 2500 of 5000 gives 500.
    return permille == 0 && life > 0 ? 1u : permille;
}

// The mirror comes first so that every later setter reaches it too. In playback the seed stays the
// 1 set here, since LoadReplay sets none. Names are emptied after the replay is read, so names
// from the file are hidden as well.
CBattle* CreateBattle(const BattleInfo& description) {
    auto* battle = new CBattle();
    battle->SetMirror(new CBattle());
    battle->SetLocalSide(0);
    battle->SetSeed(1);
    battle->SetFont(gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create()));
    battle->SetBattleInfo(gmlib::smart_ptr<BattleInfo>(new BattleInfo(description)));
    if (description.mode == kPlaybackMode) {
        if (!battle->LoadReplay(description.replayPath)) {
            // The destructor runs as for any battle and deletes the mirror with it.
            delete battle;
            return nullptr;
        }
    } else {
        battle->SetSeed(static_cast<std::uint32_t>(description.seed));
    }
    battle->SetLocalSide(description.localSide);
    if (description.hideNames) {
        battle->GetBattleInfo()->playerName[0].clear();
        battle->GetBattleInfo()->playerName[1].clear();
    }
    return battle;
}

// Seeded from the clock until SetSeed gives the match seed.
CBattle::CBattle() : random(timeGetTime()) {
    SetFieldHost(&GetBattleFieldHost());
}

CBattle::~CBattle() {
    // The loading thread fills this battle and its mirror: it ends before either changes.
    StopLoading(true);
    // Nothing may reach a battle that is gone.
    if (IBattle* running = GetRunningBattle(); running == this || (running != nullptr && running == mirror))
        SetRunningBattle(nullptr);
    // Only the main battle saves, deletes the mirror and releases the hit-sphere mesh. The
    // automatic replay is written when recording is on and a side reached the wins needed: with 2
    // to win, wins {2, 1} save it.
    if (mirror != nullptr) {
        const BattleInfo* description = info.get();
        if (description != nullptr && description->recordReplay &&
            (roundWins[0] >= description->roundsToWin || roundWins[1] >= description->roundsToWin))
            SaveReplay(nullptr);
        delete mirror;
        mirror = nullptr;
        ReleaseHitSphereMesh();
    }
}

void CBattle::SetMirror(CBattle* newMirror) {
    // A previous mirror is deleted; null makes this battle a mirror and drops its chains.
    delete mirror;
    mirror = newMirror;
    if (mirror == nullptr) {
        ownChains.reset();
        return;
    }
    // The mirror falls furthest behind at the end of the main battle's knock-out.
    ownChains = std::make_unique<MirrorChains>(kMirrorDelay + kKnockOutFrames + 1);
    mirror->mainChains = ownChains.get();
    // Only what is already known is copied here; the stage, the characters and the sounds come
    // later through their setters.
    mirror->info = info;
    mirror->vanishWeaponList = vanishWeaponList;
    mirror->SetLocalSide(1 - localSide);
    mirror->SetSeed(seed);
}

void CBattle::SetBattleInfo(const gmlib::smart_ptr<BattleInfo>& description) {
    info = description;
    if (mirror != nullptr) mirror->info = description;
}

void CBattle::SetField(const gmlib::smart_ptr<IField>& stage) {
    field = stage;
    fieldHeightMapBuilt = false;
    // The mirror gets a clone, so the two battles step separate stage states.
    if (mirror != nullptr) mirror->field = stage.IsEmpty() ? stage : stage->Clone();
}

void CBattle::BuildFieldHeightMap() {
    if (field.IsEmpty()) return;
    // Reset before building, so the map is taken from the stage's starting state.
    field->Reset();
    static_cast<void>(field->BuildHeightMap());
    fieldHeightMapBuilt = true;
}

void CBattle::SetCharacter(int side, const gmlib::smart_ptr<IPlayer>& player) {
    if (side < 0 || side > 1) return;
    // Each call starts the chains' round again, so the mirror's chains start with the new
    // characters.
    if (ownChains != nullptr) ownChains->StartRound();
    players[side] = player;
    if (player.IsEmpty()) {
        if (mirror != nullptr) mirror->players[side] = player;
        return;
    }
    // The clone is taken after the reset and the chains' update, so the mirror starts from the
    // same state.
    player->ResetRound(GetLifePercent(side), GetSecondPercent(side));
    if (GetBattleSettings().chains) player->UpdateChains(0);
    if (mirror != nullptr) mirror->players[side] = gmlib::smart_ptr<IPlayer>(player->Clone());
}

void CBattle::SetVanishWeaponList(const gmlib::smart_ptr<VanishWeaponList>& list) {
    vanishWeaponList = list;
    if (mirror != nullptr) mirror->vanishWeaponList = list;
}

void CBattle::SetSounds(const Sounds& loaded) {
    sounds = loaded;
    if (mirror == nullptr) return;
    // Only these two go to the mirror; the jingles, the music and the voices stay with the main
    // battle.
    mirror->sounds.countdown = loaded.countdown;
    mirror->sounds.weaponError = loaded.weaponError;
}

IPlayer* CBattle::GetPlayer(int side) {
    return side == 0 || side == 1 ? players[side].get() : nullptr;
}

int CBattle::GetMode() {
    return info.IsEmpty() ? -1 : info->mode;
}

void CBattle::SetGameSpeed(int speed) {
    if (info.IsEmpty()) return;
    info->gameSpeed = speed;
    // Changed between steps (the pause menu): the freeze replay says it before the next step.
    if (!IsMirror())
        freezeRecord.Update([speed](FreezeRecord::Contents& record) { record.info.gameSpeed = speed; });
}

int CBattle::GetGameSpeed() {
    return info.IsEmpty() ? 60 : info->gameSpeed;
}

void CBattle::SetLocalSide(int side) {
    localSide = side;
    // Recursive through the pair: side 0 here makes the mirror side 1.
    if (mirror != nullptr) mirror->SetLocalSide(1 - side);
}

int CBattle::GetRoundWins(int side) {
    return side == 0 || side == 1 ? roundWins[side] : 0;
}

gmlib::smart_ptr<dxlib::Texture> CBattle::GetSharedTexture(int index) {
    if (index == 0 || index == 1) return sharedTextures[index];
    return gmlib::smart_ptr<dxlib::Texture>();
}

std::vector<gmlib::smart_ptr<IWeapon>>* CBattle::GetSideRecord(int side) {
    // The side's vector in list 0 of the weapon lists.
    return side == 0 || side == 1 ? &weapons[0][side] : nullptr;
}

const std::vector<gmlib::smart_ptr<IWeapon>>& CBattle::GetWeapons(int list, int side) const {
    return weapons[list][side];
}

void CBattle::SetSeed(std::uint32_t newSeed) {
    seed = newSeed;
    random.SetSeed(newSeed);
    if (mirror != nullptr) mirror->SetSeed(newSeed);
}

void CBattle::SetState(int newState) {
    state = newState;
    // Each state counts its frames from 0.
    stateFrame = 0;
}

std::uint32_t CBattle::PeekRandom() const {
    // Draws from a copy, so the battle's generator does not advance.
    gmlib::CRandom copy = random;
    return copy.Next32();
}

int CBattle::GetCharacterId(int side) const {
    return info.IsEmpty() || side < 0 || side > 1 ? -1 : info->characterId[side];
}

int CBattle::GetInputFlag(int side) const {
    return info.IsEmpty() || side < 0 || side > 1 ? 0 : info->inputFlag[side];
}

int CBattle::GetStageId() const {
    return info.IsEmpty() ? -1 : info->stageId;
}

std::string CBattle::GetPlayerName(int side) const {
    return info.IsEmpty() || side < 0 || side > 1 ? std::string() : info->playerName[side];
}

int CBattle::GetRoundsToWin() const {
    return info.IsEmpty() ? 2 : info->roundsToWin;
}

int CBattle::GetLifePercent(int side) const {
    return info.IsEmpty() || side < 0 || side > 1 ? 100 : info->lifePercent[side];
}

int CBattle::GetSecondPercent(int side) const {
    return info.IsEmpty() || side < 0 || side > 1 ? 100 : info->secondPercent[side];
}

bool CBattle::GetSideFlag(int side) const {
    return !info.IsEmpty() && side >= 0 && side <= 1 && info->sideFlag[side];
}

const float* CBattle::GetStageDrawInfo() const {
    return field.IsEmpty() ? nullptr : field->GetDrawInfo();
}

void CBattle::FillRoundState(RoundRecord& record) const {
    record.seed = seed;
    record.wins[0] = roundWins[0];
    record.wins[1] = roundWins[1];
    std::uint32_t permille[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const IPlayer* player = players[side].get();
        record.life[side] = player != nullptr ? player->life : 0u;
        record.position[side] = player != nullptr ? player->position : dxlib::Vector3(0.0f, 0.0f, 0.0f);
        if (player != nullptr) permille[side] = LifePermille(player->life, player->maxLife);
    }
    // Compares each side's share of its maximum life, not raw life. For example, 300 of 600 (500)
    // against 400 of 1000 (400) gives 0; equal shares give 2.
    record.result = permille[0] > permille[1] ? 0 : permille[1] > permille[0] ? 1 : 2;
}

RoundRecord CBattle::TakeRoundRecord() const {
    RoundRecord record;
    FillRoundState(record);
    for (int side = 0; side < 2; ++side)
        if (const IPlayer* player = players[side].get(); player != nullptr)
            record.padLog[side] = player->padHistory;
    // The frame count follows side 0's pad log.
    record.frameCount = static_cast<int>(record.padLog[0].size());
    return record;
}

void CBattle::AddRoundRecord(const char* path) {
    // Recorded, then published to the freeze record, then written to `path`, in that order.
    roundRecords.push_back(TakeRoundRecord());
    PublishFreezeRecord();
    SaveReplay(path);
}

void CBattle::SaveReplay(const char* path) {
    SaveReplay(path, roundRecords);
}

bool CBattle::SaveFreezeReplay() {
    return freezeRecord.Save();
}

void CBattle::PublishFreezeRecord() {
    // The mirror and a replay played back write no freeze replay.
    if (IsMirror() || info.IsEmpty() || info->mode == kPlaybackMode) return;
    freezeRecord.Update([this](FreezeRecord::Contents& record) {
        // The description is copied only when it has changed.
        if (!(record.info == *info)) record.info = *info;
        record.match = MakeReplayMatch();
        // Closed rounds are only ever added.
        if (record.closed.size() > roundRecords.size()) record.closed.clear();
        // Appends only the rounds not yet copied: with 1 closed and 3 recorded, rounds 2 and 3 are
        // added.
        record.closed.insert(record.closed.end(),
                             roundRecords.begin() + static_cast<std::ptrdiff_t>(record.closed.size()),
                             roundRecords.end());
        FillRoundState(record.round);
        // Each step's StepPlayers gives each character one pad word; a round start empties both
        // the histories and the count.
        const std::size_t newFrames = roundFrame >= record.frames ? roundFrame - record.frames : roundFrame;
        for (int side = 0; side < 2; ++side) {
            const IPlayer* player = players[side].get();
            if (player == nullptr)
                record.round.padLog[side].clear();
            else
                FreezeRecord::FollowPadHistory(record.round.padLog[side], player->padHistory, newFrames);
        }
        record.round.frameCount = static_cast<int>(record.round.padLog[0].size());
        record.frames = roundFrame;
        record.published = true;
    });
}

ReplayMatch CBattle::MakeReplayMatch() const {
    ReplayMatch match;
    match.seed = seed;
    // A count, one more than the zero-based round index.
    match.roundCount = roundIndex + 1;
    match.roundWins[0] = roundWins[0];
    match.roundWins[1] = roundWins[1];
    match.start = matchStart;
    return match;
}

void CBattle::SaveReplay(const char* path, const std::vector<RoundRecord>& rounds) {
    if (IsMirror() || info.IsEmpty() || info->mode == kPlaybackMode) return;
    // The result of the save is ignored.
    static_cast<void>(ReplayFile::Save(path, *info, MakeReplayMatch(), rounds));
}

bool CBattle::LoadReplay(const std::string& path) {
    ReplayHeader header;
    // Defaults are set before the file is read into the header.
    ReplayFile::SetHeaderDefaults(header);
    if (ReplayFile::Load(path, header, playbackRecords) != 0) return false;
    // Made through SetBattleInfo, so the mirror shares the same description.
    if (info.IsEmpty()) SetBattleInfo(gmlib::smart_ptr<BattleInfo>(new BattleInfo()));
    BattleInfo& description = *info;
    for (int side = 0; side < 2; ++side) {
        description.characterId[side] = header.characterId[side];
        description.inputFlag[side] = header.inputFlag[side];
        description.playerName[side] = ReplayFile::GetPlayerName(header, side);
        description.lifePercent[side] = header.lifePercent[side];
        description.secondPercent[side] = header.secondPercent[side];
        description.sideFlag[side] = header.sideFlag[side] != 0;
    }
    // The mode, the seed and the game speed are left as they were.
    description.stageId = header.stageId;
    description.roundsToWin = header.roundsToWin;
    return true;
}

}  // namespace game
