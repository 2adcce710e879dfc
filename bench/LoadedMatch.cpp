/*
 * Sets up null graphics and sound devices, builds match descriptions that may use the test
 * character, and loads and begins battles played by the computer on both sides. LoadedDescription
 * sets two process-wide hooks: one that silences error boxes, and one that creates players.
 * StartCpuMatch loads the battle described by the info and gives each side a seeded thinker.
 * EndLoadedBattles resets those hooks and also clears the running battle and the battle settings,
 * so call it once the battles are finished.
 */
#include "bench/LoadedMatch.h"

#include <cstdlib>
#include <string>

#include "game/battle/BattleSettings.h"
#include "game/battle/CpuThink.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "graphics/Direct3D.h"
#include "graphics/DirectSound.h"
#include "graphics/ErrorBox.h"
#include "platform/d3d9/null/NullDriver.h"

namespace bench {

NullDevices::NullDevices() {
    d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(std::make_shared<d3d9null::NullAdapter>()));
    device = dxlib::D3DComPtr<IDirect3DDevice9>(
        dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
    dxlib::Direct3D::GetInstance()->SetDevice(device.get());
    // The variable is set before DirectSound is initialised on the next lines, so it is already in
    // place when the sound back end starts.
    setenv("TORNELIX_DSOUND", "null", 1);
    CoInitialize(nullptr);
    dxlib::DirectSound::GetInstance()->Initialize(window.handle);
}

game::BattleInfo LoadedDescription(int first, int second, int roundsToWin) {
    dxlib::SetErrorBoxHook([](const std::string&, const std::string&) {});
    // The lambda copies this array, so it stays valid after the function returns. For first 99 and
    // second 3, test is {true, false}: side 0 gets a TestPlayer and character id 0, and side 1
    // keeps character 3.
    const bool test[2] = {first == kTestCharacter, second == kTestCharacter};
    game::SetPlayerCreatorForTests([test](int, int side) -> game::IPlayer* {
        return side >= 0 && side < 2 && test[side] ? new game::testing::TestPlayer(side) : nullptr;
    });
    game::BattleInfo info = game::testing::HeadlessMatch::Description(roundsToWin);
    info.characterId[0] = test[0] ? 0 : first;
    info.characterId[1] = test[1] ? 0 : second;
    return info;
}

std::unique_ptr<game::CBattle> StartCpuMatch(const game::BattleInfo& info, std::uint32_t cpuSeed) {
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
    for (int side = 0; side < 2; ++side) {
        // A side that did not load ends the call with null, and the unique_ptr frees the battle.
        if (battle->GetPlayer(side) == nullptr) return nullptr;
        gmlib::smart_ptr<game::ICpuThink> thinker = game::ICpuThink::Create(2);
        // Each side gets its own seed: with the default 100, side 0 thinks with 100 and side 1
        // with 101.
        thinker->SetSeed(cpuSeed + static_cast<std::uint32_t>(side));
        game::SetCpuThink(battle->GetPlayer(side), thinker);
    }
    battle->BeginMatch();
    return battle;
}

void EndLoadedBattles() {
    game::SetRunningBattle(nullptr);
    game::SetBattleSettings(game::BattleSettings{});
    game::SetPlayerCreatorForTests({});
    dxlib::SetErrorBoxHook(nullptr);
}

}  // namespace bench
