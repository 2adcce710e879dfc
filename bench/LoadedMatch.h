// What the benchmarks of real characters share: null devices to load on, and matches of characters
// loaded by the battle's own loading thread from the content build's archives, played by the computer.
#pragma once

#include <cstdint>
#include <memory>

#include "game/battle/BattleObject.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/D3DComPtr.h"
#include "platform/dsound/tests/TestWindow.h"

namespace bench {

constexpr int kTestCharacter = game::testing::TestPlayer::kCharacterId;

// The null graphics device and the null sound back end, for loading without hardware.
struct NullDevices {
    NullDevices();
    dsoundtest::TestWindow window;
    dxlib::D3DComPtr<IDirect3D9> d3d;
    dxlib::D3DComPtr<IDirect3DDevice9> device;
};

// The test character stands in under number 0, whose weapon tables it does not have: the
// description of `first` against `second` (99 the test character), the table's test seam set and
// the boxes of the missing tables kept quiet.
game::BattleInfo LoadedDescription(int first, int second, int roundsToWin);

// The battle of `info` as its loading thread loads it, hard computer players on both sides (side s
// thinking with the seed `cpuSeed` + s), begun; null when a side did not load.
std::unique_ptr<game::CBattle> StartCpuMatch(const game::BattleInfo& info, std::uint32_t cpuSeed = 100u);

// Puts back what LoadedDescription and the battles changed.
void EndLoadedBattles();

}  // namespace bench
