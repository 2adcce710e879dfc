// A character on the fake running battle as if loaded: a bare figure whose named frames the tests
// place, a script the tests write, counted sounds and told-apart pictures in every slot, and the
// test character as the opponent.
//
//     class Player03Test : public game::testing::CharacterTest<game::player03::CPlayer> {
//     protected:
//         Player03Test() : CharacterTest({kFrames, 2, 8, 3, 10}) {}
//     };
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/PlayerScript.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/tests/NullDevice.h"

namespace game::testing {

// What the character is given: the figure's frames (in chain order) and how many slots each list
// holds (skinned meshes and meshes empty; every texture a picture of its own width; every sound counted).
struct CharacterSlots {
    std::vector<std::string> frames;
    std::size_t skinMeshes = 0;
    std::size_t meshes = 0;
    int textures = 0;
    int sounds = 0;
};

template <class Player>
class CharacterTest : public GraphicsDeviceTest {
protected:
    explicit CharacterTest(CharacterSlots slots) : slots(std::move(slots)) {}

    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        player = std::make_unique<Player>(0);
        opponent = std::make_unique<TestPlayer>(1);
        battle.players[0] = player.get();
        battle.players[1] = opponent.get();
        figure = TestFigure::Create(slots.frames, 2, 0);
        player->figure = gmlib::smart_ptr<PlayerFigure>(MakeFigure(figure));
        player->skinMeshes.resize(slots.skinMeshes);
        player->meshes.resize(slots.meshes);
        for (int slot = 0; slot < slots.textures; ++slot) {
            auto* texture = new dxlib::Texture();
            ASSERT_EQ(D3D_OK, device->CreateTexture(16 * (slot + 1), 16, 1, 0, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_MANAGED, &texture->texture, nullptr));
            player->textures.emplace_back(texture);
        }
        for (int slot = 0; slot < slots.sounds; ++slot) {
            sounds.push_back(new CountingSound());
            player->sounds.emplace_back(sounds.back());
        }
        for (auto& gauge : player->gauge) gauge = IPlayer::kGaugeFull;
    }
    void TearDown() override {
        for (auto& list : battle.extras) list.clear();
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
    }
    // The player's figure made of the bare one (which it then owns); the bare one by default.
    virtual PlayerFigure* MakeFigure(TestFigure* bare) { return bare; }

    void SetScript(const std::string& text) { game::testing::SetScript(*player, text); }
    // Places frame `name` of the figure at `at` (model space, unturned).
    void Place(const std::string& name, const dxlib::Vector3& at) {
        for (std::size_t i = 0; i < slots.frames.size(); ++i) {
            if (slots.frames[i] != name) continue;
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
    // The side-0 effects of type T, oldest first.
    template <class T>
    std::vector<T*> Extras() {
        std::vector<T*> found;
        for (auto& extra : battle.extras[0])
            if (auto* e = dynamic_cast<T*>(extra.get())) found.push_back(e);
        return found;
    }

    CharacterSlots slots;
    FakeBattle battle;
    std::unique_ptr<Player> player;
    std::unique_ptr<TestPlayer> opponent;
    TestFigure* figure = nullptr;        // held by the player's figure
    std::vector<CountingSound*> sounds;  // held by the player
};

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

}  // namespace game::testing
