// The computer's sides: which thinker drives which character, and the pads they give.
#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/characters/Player.h"
#include "platform/win32/Time.h"

namespace game {

namespace {

gmlib::smart_ptr<ICpuThink> NewThinker(int level) {
    gmlib::smart_ptr<ICpuThink> thinker = ICpuThink::Create(level);
    // The thinkers are seeded from the clock: a replay keeps their pads, not their seeds.
    if (!thinker.IsEmpty()) thinker->SetSeed(timeGetTime());
    return thinker;
}

}  // namespace

gmlib::smart_ptr<ICpuThink> GetCpuThink(const IPlayer* player) {
    return player != nullptr ? player->cpuThink : gmlib::smart_ptr<ICpuThink>();
}

void SetCpuThink(IPlayer* player, const gmlib::smart_ptr<ICpuThink>& thinker) {
    if (player != nullptr) player->cpuThink = thinker;
}

void CBattle::ApplyCpuThinkers(std::uint32_t* pads[2]) {
    if (!GetBattleSettings().cpuEnabled || !cpuActive) return;
    for (int side = 0; side < 2; ++side) {
        IPlayer* player = players[side].get();
        if (player == nullptr || player->cpuThink.IsEmpty()) continue;
        // Held by value: the thinker may not outlive the call if it replaces itself.
        const gmlib::smart_ptr<ICpuThink> thinker = player->cpuThink;
        *pads[side] = thinker->Think(this, player);
    }
}

void CBattle::StartCpuThinkers() {
    const int mode = GetMode();
    if (mode != kArcadeMode && mode != kPracticeMode) return;
    for (gmlib::smart_ptr<IPlayer>& player : players)
        SetCpuThink(player.get(), gmlib::smart_ptr<ICpuThink>());
    IPlayer* computer = GetPlayer(sidesSwapped ? 0 : 1);
    SetCpuThink(computer, NewThinker(info.IsEmpty() ? 0 : info->cpuLevel));
}

void CBattle::SwapCpuThinkers() {
    const bool had[2] = {!GetCpuThink(GetPlayer(0)).IsEmpty(), !GetCpuThink(GetPlayer(1)).IsEmpty()};
    SetCpuThink(GetPlayer(0), gmlib::smart_ptr<ICpuThink>());
    SetCpuThink(GetPlayer(1), gmlib::smart_ptr<ICpuThink>());
    const int level = info.IsEmpty() ? 0 : info->cpuLevel;
    if (had[0]) SetCpuThink(GetPlayer(1), NewThinker(level));
    if (had[1]) SetCpuThink(GetPlayer(0), NewThinker(level));
}

}  // namespace game
