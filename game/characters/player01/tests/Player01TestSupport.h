// Character 01 on the fake running battle: its class with a figure of bare named bones, resource
// slots filled with pictures and counting sounds, a script the tests write, and the test character
// as its opponent.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/Extra.h"
#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/Weapon.h"
#include "game/characters/player01/Player.h"
#include "game/characters/testing/PlayerScript.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/tests/NullDevice.h"

namespace player01test {

// The bones the class reads, in the test figure's order (each the child of the one before).
inline const std::vector<std::string> kBones = {"Frame1_root_1",
                                                game::player01::kAbdomenBone,
                                                game::player01::kHeadBone,
                                                game::player01::kRightFootBone,
                                                game::player01::kLeftFootBone,
                                                game::player01::kLeftHandBone,
                                                game::player01::kLeftBoosterBone,
                                                game::player01::kRightBoosterBone,
                                                game::player01::kWeaponBone,
                                                game::player01::kFeatherBone,
                                                "gun",
                                                "blade",
                                                "launcher",
                                                "port"};

inline dxlib::Matrix Translation(float x, float y, float z) {
    return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

// Exact equality of two points, both printed on failure.
inline ::testing::AssertionResult Same(const dxlib::Vector3& expected, const dxlib::Vector3& actual) {
    if (expected.x == actual.x && expected.y == actual.y && expected.z == actual.z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got (" << actual.x
           << ", " << actual.y << ", " << actual.z << ")";
}

inline ::testing::AssertionResult Near(const dxlib::Vector3& expected, const dxlib::Vector3& actual) {
    const float e = 1e-4f;
    if (std::abs(expected.x - actual.x) < e && std::abs(expected.y - actual.y) < e &&
        std::abs(expected.z - actual.z) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got (" << actual.x
           << ", " << actual.y << ", " << actual.z << ")";
}

class Player01Test : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        me = std::make_unique<game::player01::CPlayer>(0);
        opponent = std::make_unique<game::testing::TestPlayer>(1);
        battle.players[0] = me.get();
        battle.players[1] = opponent.get();
        figure = game::testing::TestFigure::Create(kBones, 3, 0);
        me->figure = gmlib::smart_ptr<game::PlayerFigure>(figure);
        figure->UpdateCombinedMatrices(nullptr);
        me->meshes.resize(9);
        me->skinMeshes.resize(2);
        me->effects.resize(1);
        me->textures.resize(3);
        for (auto& texture : me->textures) {
            texture = gmlib::smart_ptr<dxlib::Texture>(new dxlib::Texture());
            ASSERT_EQ(D3D_OK, device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                    &texture->texture, nullptr));
        }
        for (int i = 0; i < 10; ++i) {
            sounds.push_back(new game::testing::CountingSound());
            me->sounds.push_back(gmlib::smart_ptr<dxlib::ISoundBuffer>(sounds.back()));
        }
        opponent->position = dxlib::Vector3(0.0f, 0.0f, 20.0f);
        opponent->aimPoint = dxlib::Vector3(0.0f, 1.0f, 20.0f);
    }
    void TearDown() override {
        for (auto& list : battle.extras) list.clear();
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
        me.reset();
        opponent.reset();
        GraphicsDeviceTest::TearDown();
    }

    // Gives character 01 the param script `text`.
    void SetScript(const std::string& text) { game::testing::SetScript(*me, text); }
    // Puts bone `name` at `m` (model space).
    void SetBone(const std::string& name, const dxlib::Matrix& m) {
        for (std::size_t i = 0; i < kBones.size(); ++i)
            if (kBones[i] == name) figure->combined[i] = m;
    }
    // The motion and its time, as the framework leaves them before the action.
    void Pose(std::uint32_t motion, std::uint32_t time) {
        me->motion = motion;
        me->motionTime = time;
    }
    // The weapons side 0 holds, as `T` (null where one is something else).
    template <class T>
    T* Weapon(std::size_t i) {
        return i < battle.weapons[0].size() ? dynamic_cast<T*>(battle.weapons[0][i].get()) : nullptr;
    }
    std::size_t Plays(int sound) const { return static_cast<std::size_t>(sounds[sound]->plays); }
    // Sound `sound` of the list among what the battle played.
    std::size_t Played(int sound) const {
        std::size_t n = 0;
        for (dxlib::ISoundBuffer* s : battle.sounds)
            n += s == sounds[static_cast<std::size_t>(sound)] ? 1 : 0;
        return n;
    }

    game::testing::FakeBattle battle;
    std::unique_ptr<game::player01::CPlayer> me;
    std::unique_ptr<game::testing::TestPlayer> opponent;
    game::testing::TestFigure* figure = nullptr;        // held by me
    std::vector<game::testing::CountingSound*> sounds;  // held by me
};

}  // namespace player01test
