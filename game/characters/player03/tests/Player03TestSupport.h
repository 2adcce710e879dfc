// Character 03 on the fake running battle: a bare figure whose named frames the tests place, a
// script the tests write, counted sounds and told-apart pictures in every slot, and the test
// character as the opponent.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/Param.h"
#include "game/battle/Billboard.h"
#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/player03/Player.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/characters/tests/WeaponTestSupport.h"
#include "graphics/tests/NullDevice.h"

namespace player03test {

// The frames the character reads, in the order of the test figure's chain.
inline const std::vector<std::string> kFrames = {"Frame1_hips_1",
                                                 "Frame3_skirt_1",
                                                 "Frame7_chest_1",
                                                 "Frame14_head_1",
                                                 "Frame55_rShin_END_1",
                                                 "Frame60_lShin_END_1",
                                                 game::player03::kRightWeaponFrame,
                                                 game::player03::kLeftWeaponFrame,
                                                 game::player03::kBoosterFrame};

class Player03Test : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        player = std::make_unique<game::player03::CPlayer>(0);
        opponent = std::make_unique<game::testing::TestPlayer>(1);
        battle.players[0] = player.get();
        battle.players[1] = opponent.get();
        figure = game::testing::TestFigure::Create(kFrames, 2, 0);
        player->figure = gmlib::smart_ptr<game::PlayerFigure>(figure);
        player->skinMeshes.resize(2);
        player->meshes.resize(8);
        for (int slot = 0; slot < 3; ++slot) {
            auto* texture = new dxlib::Texture();
            ASSERT_EQ(D3D_OK, device->CreateTexture(16 * (slot + 1), 16, 1, 0, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_MANAGED, &texture->texture, nullptr));
            player->textures.emplace_back(texture);
        }
        for (int slot = 0; slot < 10; ++slot) {
            sounds.push_back(new game::testing::CountingSound());
            player->sounds.emplace_back(sounds.back());
        }
        for (auto& gauge : player->gauge) gauge = game::IPlayer::kGaugeFull;
    }
    void TearDown() override {
        for (auto& list : battle.extras) list.clear();
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
    }

    void SetScript(const std::string& text) {
        std::string error;
        gmlib::CParam* root =
            gmlib::CParam::LoadFile(text.c_str(), static_cast<unsigned>(text.size()), &error);
        ASSERT_NE(nullptr, root) << error;
        player->param = std::shared_ptr<const gmlib::IParam>(root);
    }
    // Places frame `name` of the figure at `at` (model space, unturned).
    void Place(const std::string& name, const dxlib::Vector3& at) {
        for (std::size_t i = 0; i < kFrames.size(); ++i) {
            if (kFrames[i] != name) continue;
            figure->combined[i] = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1);
        }
    }
    void At(std::uint32_t motion, std::uint32_t time) {
        player->motion = motion;
        player->motionTime = time;
    }
    // How often the battle was asked to play the player's sound `slot`.
    int Played(int slot) const {
        int count = 0;
        for (dxlib::ISoundBuffer* sound : battle.sounds) count += sound == sounds[slot] ? 1 : 0;
        return count;
    }
    IDirect3DTexture9* Picture(int slot) const { return player->textures[slot]->texture; }
    template <class T>
    std::vector<T*> Extras() {
        std::vector<T*> found;
        for (auto& extra : battle.extras[0])
            if (auto* e = dynamic_cast<T*>(extra.get())) found.push_back(e);
        return found;
    }

    game::testing::FakeBattle battle;
    std::unique_ptr<game::player03::CPlayer> player;
    std::unique_ptr<game::testing::TestPlayer> opponent;
    game::testing::TestFigure* figure = nullptr;
    std::vector<game::testing::CountingSound*> sounds;  // held by the player
};

using weapontest::Same;

// Equality within 1e-4 in each coordinate.
inline ::testing::AssertionResult Near(const dxlib::Vector3& expected, const dxlib::Vector3& actual) {
    const float e = 1e-4f;
    if (std::abs(expected.x - actual.x) < e && std::abs(expected.y - actual.y) < e &&
        std::abs(expected.z - actual.z) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got (" << actual.x
           << ", " << actual.y << ", " << actual.z << ")";
}

}  // namespace player03test
