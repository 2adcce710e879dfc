// Character 06 from the archives on the OpenGL back end, firing on each weapon side: a bird, a fan
// of two boomerangs and a scythe running with its thunder curtain, its tail swung by a turn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/battle/Extra.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player06/Player.h"
#include "game/characters/player06/WeaponStates.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/stages/tests/FieldContent.h"
#include "graphics/DeviceStates.h"

namespace game::player06 {
namespace {

// Renders character 06 on the OpenGL back end with weapons from all three sides in flight, then
// compares the read-back image with the stored "character06_firing" reference. SetUp opens a
// 320×240 frame and loads the shared standard effect from field test data. The test loads both
// sides through the archives loader, swings the figure so its chains trail, fires, and advances
// the weapons eight frames. It then sets the camera and light, draws the alpha pass, and reads
// back. TearDown empties the battle lists and releases both players before the base teardown runs.
class Player06Frame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        OpenFrame(320, 240);
        fieldtest::StandardSource source;
        // Drawing later goes through this effect's view-projection and light handles, so a failed
        // load stops the test here.
        ASSERT_EQ(0, standard->Load(source, nullptr));
    }
    void TearDown() override {
        // Weapons and extras are emptied first, then the players, all before the base class tears
        // the frame down.
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.extras) list.clear();
        for (auto& player : players) player = {};
        ContentFrameTest::TearDown();
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    game::testing::FakeBattle battle;
    gmlib::smart_ptr<IPlayer> players[2];
};

TEST_F(Player06Frame, FiringEachWeaponSide) {
    for (int side = 0; side < 2; ++side) {
        players[side] = LoadPlayer(CPlayer::kCharacterId, side, archives.Loader());
        ASSERT_FALSE(players[side].IsEmpty());
        // The battle holds only raw pointers, and players[] keeps ownership.
        battle.players[side] = players[side].get();
    }
    // A flat floor at height 0 everywhere, so weapons neither climb nor meet a wall.
    battle.SetStageHeight([](const dxlib::Vector3&, float) { return 0.0f; });
    auto& p = static_cast<CPlayer&>(*players[0]);
    p.ResetRound(100, 100);
    players[1]->ResetRound(100, 100);
    players[1]->position = dxlib::Vector3(0, 0, 30);
    // Facing the camera's right, then turning: the tail swings out behind.
    p.position = dxlib::Vector3(-1.5f, 0, 0);
    p.facingAngles.y = 1.2f;
    p.UpdateWorldMatrix();
    // Zero elapsed time settles the chains at yaw 1.2. The six turns below then add 0.12 each,
    // ending at 1.92 with the tail lagging behind.
    p.UpdateChains(0);
    for (int frame = 0; frame < 6; ++frame) {
        p.facingAngles.y += 0.12f;
        p.UpdateWorldMatrix();
        p.UpdateChains(1);
    }
    const float yaw = 1.57f;
    WalkRW::Fire(0, dxlib::Vector3(-0.8f, 1.4f, 0.2f), yaw);
    SlideLW::Fire(0, dxlib::Vector3(-0.8f, 0.9f, -0.3f), yaw);
    WalkCW::Fire(0, dxlib::Vector3(-0.5f, 1.2f, 1.2f), yaw);
    // The header expects four shots: the bird, the scythe, and two boomerangs from the fan.
    ASSERT_EQ(4u, battle.weapons[0].size());
    for (int frame = 0; frame < 8; ++frame)
        for (auto& weapon : battle.weapons[0]) weapon->Update(&battle);

    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0.2f, 2.4f, -5.0f), at(0.4f, 0.9f, 0.4f), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&projection, 0.8f, 320.0f / 240.0f, 0.1f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // The effect takes its own combined matrix, view times projection in row-vector order. It is
    // separate from the fixed-function transforms set above.
    dxlib::MatrixMultiplyOutOfPlace(&standard->viewProjection, &view, &projection);
    battle.cameraPos = eye;
    const float light[4] = {0.5f, -0.6f, 0.6f, 0.0f};
    // The light is copied into the effect's array before SetVector reads it. The fourth component
    // is 0, a direction.
    std::copy(light, light + 4, standard->lightDirection);
    standard->effect.effect->SetVector(standard->lightDirectionHandle,
                                       reinterpret_cast<const D3DXVECTOR4*>(standard->lightDirection));

    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF304050, 1.0f, 0);
    // Frames are bound before drawing so the skinned figure uses this frame's pose.
    p.BindFrames();
    p.DrawAlpha();
    for (auto& weapon : battle.weapons[0]) weapon->DrawAlpha();
    device->EndScene();
    EXPECT_TRUE(MatchesReference(ReadBack(), "character06_firing"));
}

}  // namespace
}  // namespace game::player06
