// A bench for character 06's code without files: the null device, the fake running battle, the
// character on side 0 (a figure of bare named frames, a script the test writes, a picture in each
// texture slot) and the test character on side 1.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/battle/Billboard.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/player06/Player.h"
#include "game/characters/testing/PlayerScript.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/tests/NullDevice.h"

namespace game::player06::testing {

// The bones the character's code names, one below the other.
inline const std::vector<std::string> kBones = {"Frame41_chest_1", "Frame77_head_END_1", "Frame7_rFoot_1",
                                                "Frame16_lFoot_1", "Frame71_rWeapon_END_1"};

class Player06Test : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        player = std::make_unique<CPlayer>(0);
        opponent = std::make_unique<game::testing::TestPlayer>(1);
        battle.players[0] = player.get();
        battle.players[1] = opponent.get();
        player->figure = gmlib::smart_ptr<PlayerFigure>(game::testing::TestFigure::Create(kBones, 1, 1));
        player->skinMeshes.resize(CPlayer::kSlots.skinMeshes);
        player->textures.resize(CPlayer::kSlots.textures);
        player->effects.resize(CPlayer::kSlots.effects);
        player->meshes.resize(CPlayer::kSlots.meshes);
        player->sounds.resize(CPlayer::kSlots.sounds);
        for (std::size_t slot = 0; slot < CPlayer::kSlots.textures; ++slot) {
            auto* texture = new dxlib::Texture();
            ASSERT_EQ(D3D_OK,
                      device->CreateTexture(16 * static_cast<UINT>(slot + 1), 16, 1, 0, D3DFMT_A8R8G8B8,
                                            D3DPOOL_MANAGED, &texture->texture, nullptr));
            player->textures[slot] = gmlib::smart_ptr<dxlib::Texture>(texture);
        }
        // Far below: nothing meets the floor unless a test raises it.
        battle.SetStageHeight([](const dxlib::Vector3&, float) { return -50.0f; });
    }
    void TearDown() override {
        for (int side = 0; side < 2; ++side) {
            battle.weapons[side].clear();
            battle.weapons2[side].clear();
            battle.extras[side].clear();
        }
    }

    void SetScript(const std::string& text) { game::testing::SetScript(*player, text); }
    game::testing::TestFigure& Figure() { return static_cast<game::testing::TestFigure&>(*player->figure); }
    // Places bone i of kBones at `at` (a translation).
    void PlaceBone(std::size_t i, const dxlib::Vector3& at) {
        Figure().combined[i] = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1);
    }
    IDirect3DTexture9* Picture(int slot) const {
        return player->textures[static_cast<std::size_t>(slot)]->texture;
    }
    CBillboard* Board(std::size_t i) {
        return i < battle.extras[0].size() ? dynamic_cast<CBillboard*>(battle.extras[0][i].get()) : nullptr;
    }

    game::testing::FakeBattle battle;
    std::unique_ptr<CPlayer> player;
    std::unique_ptr<game::testing::TestPlayer> opponent;
};

inline bool Near(const dxlib::Vector3& a, const dxlib::Vector3& b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

}  // namespace game::player06::testing
