// Character 02 on the fake running battle, without files: a figure of bare frames (the body, hand
// and fire bones at known places), the character's script written by each test, and the test
// character as the opponent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/battle/Extra.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/Weapon.h"
#include "game/characters/player02/Player.h"
#include "game/characters/testing/PlayerScript.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/tests/NullDevice.h"

namespace player02test {

// The frames of the bare figure; each test places them through Place.
enum Frame { kRoot, kBody, kRightHand, kLeftHand, kRightShot, kHammer, kFrameCount };

// Bones named as the figure's frames, hand transforms that move 0.1 up, fire offsets along +z.
inline const char kScript[] =
    "life 1000\n"
    "body_r 0.4\n"
    "rhand_offset_tlkluyg 0, 0.1, 0\n"
    "rhand_angle_wjecnrm 0, 0, 0\n"
    "lhand_offset_oqsifsd 0, 0.1, 0\n"
    "lhand_angle_cmbrxkj 0, 0, 0\n"
    "rw_fire_bone_urpbgic \"rshot\"\n"
    "rw_fire_offset_qmpxezf 0, 0, 1\n"
    "lw_fire_bone_mlhltlf \"hammer\"\n"
    "lw_fire_offset_vghoryi 0, 0, 2\n"
    "launcher_bones_lrcvxxg \"rhand\"\n"
    "launcher_offsets_geqlkrc 0, 0, 3\n"
    "launcher_bones2_lqabgbr \"lhand\"\n"
    "launcher_offsets2_lcuoerl 0, 0, 4\n";

class Player02Test : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        figure.reset(game::testing::TestFigure::Create(
            {"root", "Frame3_bodyDummy_1", "rhand", "lhand", "rshot", "hammer"}, 2, 0));
        player.figure = gmlib::smart_ptr<game::PlayerFigure>(figure->Clone());
        opponent.position = dxlib::Vector3(0.0f, 0.0f, 50.0f);
        battle.players[0] = &player;
        battle.players[1] = &opponent;
        player.textures.resize(4);
        player.meshes.resize(7);
        player.skinMeshes.resize(4);
        player.sounds.resize(9);
        SetScript("");
    }
    void TearDown() override {
        for (auto& list : battle.extras) list.clear();
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
    }

    // The character's script: `base` followed by `more`.
    void SetScript(const std::string& more, const std::string& base = kScript) {
        game::testing::SetScript(player, base + more);
    }
    // Puts frame f at `at` in model space (its combined matrix a translation).
    void Place(Frame f, const dxlib::Vector3& at) {
        auto* own = dynamic_cast<game::testing::TestFigure*>(player.figure.get());
        ASSERT_NE(nullptr, own);
        dxlib::Matrix& m = own->combined[static_cast<std::size_t>(f)];
        m = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1);
    }
    // Motion m at time t, then one UpdateAction.
    void Act(int m, int t) {
        player.motion = static_cast<std::uint32_t>(m);
        player.motionTime = static_cast<std::uint32_t>(t);
        player.UpdateAction(&battle);
    }

    game::testing::FakeBattle battle;
    std::unique_ptr<game::testing::TestFigure> figure;
    game::player02::CPlayer player{0};
    game::testing::TestPlayer opponent{1};
};

inline bool Near(const dxlib::Vector3& a, const dxlib::Vector3& b, float tolerance = 1e-4f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.z - b.z) <= tolerance;
}

}  // namespace player02test
