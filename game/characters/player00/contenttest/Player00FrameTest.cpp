// Character 00 on the OpenGL back end: its figure, lance and boosters in a right-weapon pose, with
// its three weapon sides in flight (beams, bombs, flying slashes), against a reference picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/battle/Extra.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player00/CenterWeapons.h"
#include "game/characters/player00/LeftWeapons.h"
#include "game/characters/player00/Player.h"
#include "game/characters/player00/RightWeapons.h"
#include "game/characters/table/testing/ContentTest.h"
#include "graphics/DeviceStates.h"
#include "graphics/StandardEffect.h"

namespace game::player00::testing {
namespace {

// Fixture that opens a 240 by 180 frame, loads the standard effect and two character 00 players
// into a fake battle, and then places them, so a test only has to pose side 0, create weapons and
// draw.
class Player00Frame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        OpenFrame(240, 180);
        GameEffectLoader effects;
        ASSERT_EQ(0, standard->Load(effects, &files));
        // Each side loads with "player/00/" pushed onto the file path stack, and the path is
        // popped right after, so the second side starts from the same base path as the first.
        for (int side = 0; side < 2; ++side) {
            players[side] = std::make_unique<CPlayer>(side);
            static_cast<void>(files.Push(L"player/00/"));
            ASSERT_TRUE(players[side]->LoadResources(&files));
            static_cast<void>(files.Pop());
            battle.players[side] = players[side].get();
            players[side]->ResetRound(100, 100);
        }
        // Side 1 is moved 40 units along z so it stands apart from side 0, which keeps the
        // position ResetRound gave it.
        players[1]->position = dxlib::Vector3(0, 0, 40);
        players[1]->aimPoint = dxlib::Vector3(0, 1, 40);
    }
    void TearDown() override {
        // Weapon and extra lists are emptied before the players are released, and the base
        // teardown runs only after both.
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.extras) list.clear();
        for (auto& player : players) player.reset();
        ContentFrameTest::TearDown();
    }

    // The standard effect is a single shared instance, so the light direction and view-projection
    // written by the test stay on it after the test ends.
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    game::testing::FakeBattle battle;
    std::unique_ptr<CPlayer> players[2];
};

TEST_F(Player00Frame, FiringEachWeaponSide) {
    // gtest evaluates the streamed front() only when the check fails, so it never reads from an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    CPlayer& player = *players[0];
    // A right-weapon walk, turned a little toward the camera, its boosters lit.
    player.SetMotion(40, 0, 0);
    // The figure's combined matrices are rebuilt after the motion is advanced, with a uniform
    // modelScale matrix as the root, so the drawn pose is the advanced and scaled one.
    player.AdvanceMotion(4);
    dxlib::Matrix scale;
    dxlib::MatrixScaling(&scale, player.modelScale, player.modelScale, player.modelScale);
    player.GetFigure()->UpdateCombinedMatrices(&scale);
    player.boosterAngle = 35.0f;
    player.hitFreeCounter = 100;  // no hit ring

    // Each side fired from beside the body and flown a few frames: beams, bombs, slashes.
    WalkRW::Create(0, dxlib::Vector3(1.0f, 1.5f, 0.5f), 0.2f);
    WalkLW::Create(0, dxlib::Vector3(-0.6f, 1.2f, 0.3f), 0.05f);
    WalkCW::Create(0, dxlib::Vector3(0.0f, 1.0f, 1.0f), -0.4f);
    // Every weapon gets eight updates, and the size check after them shows none was added or
    // removed in flight.
    for (int frame = 0; frame < 8; ++frame)
        for (const auto& weapon : battle.weapons[0]) weapon->Update(&battle);
    ASSERT_EQ(3u, battle.weapons[0].size());

    const float light[4] = {0.6f, -0.5f, 0.62f, 0.0f};
    std::copy(light, light + 4, standard->lightDirection);
    ASSERT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    dxlib::Matrix view, projection;
    const D3DXVECTOR3 eye(3.2f, 2.4f, -3.0f), at(0.0f, 1.3f, 1.8f), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&projection, 0.9f, 240.0f / 180.0f, 0.1f, 60.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // The effect gets view times projection as one matrix, matching the transforms just set on the
    // device.
    dxlib::MatrixMultiplyOutOfPlace(&standard->viewProjection, &view, &projection);
    battle.cameraPos = eye;
    battle.frame = 2;

    ASSERT_EQ(D3D_OK, device->BeginScene());
    // Clearing to depth 1.0 lets every draw pass the depth test against the background.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8CA0B4, 1.0f, 0);
    // Frames are bound once before both the weapons and the player are drawn.
    player.BindFrames();
    for (const auto& weapon : battle.weapons[0]) weapon->DrawAlpha();
    player.DrawAlpha();
    device->EndScene();
    EXPECT_TRUE(MatchesReference(ReadBack(), "player00_firing"));
}

}  // namespace
}  // namespace game::player00::testing
