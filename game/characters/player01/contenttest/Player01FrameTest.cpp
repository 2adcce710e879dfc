// Character 01 from the archives on the OpenGL back end, firing each weapon side: a fan of gun
// shots, a volley of feathers and four homing lasers drawn as strips along their trails.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player01/CenterWeapons.h"
#include "game/characters/player01/LeftWeapons.h"
#include "game/characters/player01/Player.h"
#include "game/characters/player01/RightWeapons.h"
#include "game/characters/player01/tests/StandardFromSource.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/DeviceStates.h"
#include "graphics/StandardEffect.h"

namespace {

namespace p01 = game::player01;

class Player01Frame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        OpenFrame(320, 240);
        player01test::StandardFromSource effects;
        ASSERT_EQ(0, standard->Load(effects, nullptr));
    }
    void TearDown() override {
        for (auto& list : battle.weapons) list.clear();
        me.reset();
        ContentFrameTest::TearDown();
    }
    game::testing::FakeBattle battle;
    std::unique_ptr<p01::CPlayer> me;
    game::testing::TestPlayer opponent{1};
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
};

TEST_F(Player01Frame, FiringEachWeaponSide) {
    me = std::make_unique<p01::CPlayer>(0);
    static_cast<void>(files.Push(L"player/01/"));
    ASSERT_TRUE(me->LoadResources(&files));
    static_cast<void>(files.Pop());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    battle.players[0] = me.get();
    battle.players[1] = &opponent;
    me->ResetRound(100, 100);
    opponent.position = dxlib::Vector3(0.0f, 0.0f, 12.0f);
    opponent.aimPoint = dxlib::Vector3(0.0f, 1.2f, 12.0f);

    // Walking forward while firing the gun: the boosters burn.
    me->SetMotion(40, 0, 0);
    me->AdvanceMotion(6);
    dxlib::Matrix scale;
    dxlib::MatrixScaling(&scale, me->modelScale, me->modelScale, me->modelScale);
    me->GetFigure()->UpdateCombinedMatrices(&scale);
    me->boosterAngle = 50.0f;

    // Each side's shots from its muzzle, then a few frames of flight.
    p01::JumpRW::Create(0, me->FirePoint(game::kRightWeapon), 0.0f);
    for (int i = 0; i < 3; ++i) p01::WalkLW::Create(i, 0, me->FirePoint(game::kLeftWeapon), 0.0f);
    p01::WalkCW::Create(0, me->FirePoint(game::kCenterWeapon), 0.0f);
    for (int frame = 0; frame < 7; ++frame)
        for (const auto& weapon : battle.weapons[0]) weapon->Update(&battle);

    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(5.5f, 2.2f, 0.5f), at(0.0f, 1.5f, 2.6f), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&projection, 0.9f, 320.0f / 240.0f, 0.1f, 60.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    dxlib::MatrixMultiplyOutOfPlace(&standard->viewProjection, &view, &projection);
    battle.cameraPos = eye;

    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF304058, 1.0f, 0);
    me->BindFrames();
    for (const auto& weapon : battle.weapons[0]) weapon->Draw();
    // The translucent pass as the battle makes it: the character's part and the queued shots.
    for (const auto& queued : battle.alphaDrawables) queued.second->DrawAlpha();
    device->EndScene();
    EXPECT_TRUE(MatchesReference(ReadBack(), "player01_weapons", {4, false, 64}));
}

}  // namespace
