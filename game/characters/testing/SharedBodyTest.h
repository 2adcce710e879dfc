// A bench for the characters' shared weapon bodies: the null device (so pictures exist), the fake
// running battle, and two bare test characters whose weapon scripts the tests write, each with a
// picture in texture slots 0-2 to tell the sparks apart.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/battle/Billboard.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/PlayerScript.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/tests/NullDevice.h"

namespace game::testing {

class SharedBodyTest : public GraphicsDeviceTest {
protected:
    static constexpr int kTextureSlots = 3;

    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        for (int side = 0; side < 2; ++side) {
            players[side] = std::make_unique<TestPlayer>(side);
            battle.players[side] = players[side].get();
            // Mesh slots as a character sizes them (empty entries).
            players[side]->meshes.resize(10);
            players[side]->textures.resize(kTextureSlots);
            for (int slot = 0; slot < kTextureSlots; ++slot) {
                auto* texture = new dxlib::Texture();
                ASSERT_EQ(D3D_OK, device->CreateTexture(16 * (slot + 1), 16, 1, 0, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_MANAGED, &texture->texture, nullptr));
                players[side]->textures[slot] = gmlib::smart_ptr<dxlib::Texture>(texture);
            }
        }
    }
    void TearDown() override {
        for (auto& list : battle.extras) list.clear();
        for (auto& player : players) player.reset();
    }

    // Gives side's character the param script `text`.
    void SetScript(int side, const std::string& text) { game::testing::SetScript(*players[side], text); }
    // The picture of side's texture slot.
    IDirect3DTexture9* Picture(int side, int slot) const { return players[side]->textures[slot]->texture; }
    // Side's effects as billboards (null where an effect is something else).
    CBillboard* Board(int side, std::size_t i) {
        return i < battle.extras[side].size() ? dynamic_cast<CBillboard*>(battle.extras[side][i].get())
                                              : nullptr;
    }

    FakeBattle battle;
    std::unique_ptr<TestPlayer> players[2];
};

}  // namespace game::testing
