// Character 02 from the archives on the OpenGL back end, firing each weapon side: sparks from the
// right fist, the rocket hammer in flight (the left hand empty, both tails hanging), and a volley
// of missiles from the palms, compared with its reference picture.
#include <gtest/gtest.h>

#include <memory>

#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player02/Player.h"
#include "game/characters/player02/WeaponStates.h"
#include "game/characters/table/testing/ContentTest.h"
#include "graphics/DeviceStates.h"
#include "graphics/StandardEffect.h"

namespace {

using game::player02::CPlayer;

// Fixture that loads character 02 for both sides from the archives into one fake battle and
// renders a 192 by 144 frame. TearDown empties the battle's weapon lists and alpha queue and drops
// both players before the base TearDown runs, so the smart pointers held by the battle and the
// fixture are released first.
class Player02Frame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        // The 192 by 144 size matches the 192.0f / 144.0f aspect ratio given to the projection
        // below.
        OpenFrame(192, 144);
    }
    void TearDown() override {
        for (auto& list : battle.weapons) list.clear();
        battle.alphaDrawables.clear();
        for (auto& player : players) player = {};
        ContentFrameTest::TearDown();
    }
    game::testing::FakeBattle battle;
    // One player per side. battle.players holds only raw pointers into these, so these own the
    // players for the whole test.
    gmlib::smart_ptr<game::IPlayer> players[2];
};

TEST_F(Player02Frame, FiringEachWeaponSide) {
    for (int side = 0; side < 2; ++side) {
        // The streamed side shows which of the two loads came back empty.
        players[side] = game::LoadPlayer(CPlayer::kCharacterId, side, archives.Loader());
        ASSERT_FALSE(players[side].IsEmpty()) << side;
        battle.players[side] = players[side].get();
        players[side]->ResetRound(100, 100);
        players[side]->hitFreeCounter = 100;  // no barrier
    }
    // The cast relies on LoadPlayer returning a CPlayer for CPlayer::kCharacterId; it is needed
    // for the fire points and hammerInHand.
    auto& own = static_cast<CPlayer&>(*players[0]);
    own.position = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    own.facingAngles.y = 0.0f;
    // The opponent stands 9 units ahead along +z, a little to the side, turned half round (pi) to
    // face back toward side 0.
    players[1]->position = dxlib::Vector3(0.5f, 0.0f, 9.0f);
    players[1]->facingAngles.y = 3.14159265f;
    for (auto& player : players) {
        player->UpdateWorldMatrix();
        // One step of 3 and then twenty steps of 1 advance the chains, so the tails have settled
        // before the picture is taken.
        player->UpdateChains(3);
        for (int i = 0; i < 20; ++i) player->UpdateChains(1);
    }

    // One shot of each side, a few frames on their way; the hammer has left the hand.
    const float facing = own.facingAngles.y;
    // Passing 0 creates each weapon on side 0, so all three land in battle.weapons[0], which the
    // loops below update and draw.
    game::player02::WalkRW::Create(0, own.RightShotPoint(), facing);
    game::player02::WalkLW::Create(0, own.HammerPoint(), facing);
    game::player02::WalkCW::Create(0, facing, own.LeftPalmPoint(), own.RightPalmPoint());
    // The hammer is in flight, so it must not also be drawn in the hand; BindFrames draws the
    // hammer part only while hammerInHand is set.
    own.hammerInHand = false;
    // Eight update frames move the shots along their paths. Each frame iterates a copy of the
    // list, so weapons that Update adds to or removes from battle.weapons[0] do not disturb the
    // loop.
    for (int frame = 0; frame < 8; ++frame)
        for (const auto& weapon : std::vector<gmlib::smart_ptr<game::IWeapon>>(battle.weapons[0]))
            weapon->Update(&battle);

    // The light direction belongs to the shared StandardEffect instance. It is saved here and
    // restored after the scene, so later tests see the original light.
    float* light = dxlib::StandardEffect::GetInstance()->lightDirection;
    const float saved[4] = {light[0], light[1], light[2], light[3]};
    const float direction[4] = {0.5f, -0.6f, 0.6f, 0.0f};
    std::copy(direction, direction + 4, light);
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(3.2f, 2.2f, -2.4f), at(0.0f, 1.1f, 2.0f), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&projection, 0.9f, 192.0f / 144.0f, 0.1f, 60.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // The effect keeps its own view-projection product besides the device transforms, so both have
    // to be set to the same camera.
    dxlib::MatrixMultiplyOutOfPlace(&dxlib::StandardEffect::GetInstance()->viewProjection, &view,
                                    &projection);
    // The character draw works out its outline settings from the distance to battle.cameraPos, as
    // the draw tests check, so this must match the eye.
    battle.cameraPos = dxlib::Vector3(eye.x, eye.y, eye.z);

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF405068, 1.0f, 0));
    // BindFrames draws both characters' parts and queues their translucent pieces in
    // battle.alphaDrawables. Opaque weapons are drawn next, and the alpha queue goes last so it
    // blends over everything.
    for (auto& player : players) player->BindFrames();
    for (const auto& weapon : battle.weapons[0]) weapon->Draw();
    for (const auto& queued : battle.alphaDrawables) queued.second->DrawAlpha();
    ASSERT_EQ(D3D_OK, device->EndScene());
    std::copy(saved, saved + 4, light);
    // Compares the read-back frame with the stored reference picture named player02_firing.
    EXPECT_TRUE(MatchesReference(ReadBack(), "player02_firing", {4, false, 64}));
}

}  // namespace
