// Character 05 firing each weapon side, drawn on the OpenGL back end from the built archives: its
// body, gatling tracers, a napalm bomb with its fire pillar, and missiles with their smoke.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/battle/Extra.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player05/LeftWeapons.h"
#include "game/characters/player05/Player.h"
#include "game/characters/table/testing/ContentTest.h"
#include "graphics/DeviceStates.h"
#include "graphics/StandardEffect.h"

namespace game::player05 {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;

class Player05FiringFrame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        OpenFrame(kWidth, kHeight);
        GameEffectLoader effects;
        ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(effects, &archives.Loader()));
    }
    void TearDown() override {
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.extras) list.clear();
        for (auto& player : loaded) player = gmlib::smart_ptr<IPlayer>();
        ContentFrameTest::TearDown();
    }
    // One battle frame of the weapons and effects handed over so far (new ones join next frame).
    void StepWeapons() {
        const std::size_t weapons = battle.weapons[0].size();
        const std::size_t extras = battle.extras[0].size();
        for (std::size_t i = 0; i < weapons; ++i)
            if (!battle.weapons[0][i]->dead) battle.weapons[0][i]->Update(&battle);
        for (std::size_t i = 0; i < extras; ++i)
            if (!battle.extras[0][i]->dead) battle.extras[0][i]->Update();
        ++battle.frame;
    }
    game::testing::FakeBattle battle;
    gmlib::smart_ptr<IPlayer> loaded[2];
};

TEST_F(Player05FiringFrame, GatlingNapalmAndMissiles) {
    for (int side = 0; side < 2; ++side) {
        loaded[side] = LoadPlayer(CPlayer::kCharacterId, side, archives.Loader());
        ASSERT_FALSE(loaded[side].IsEmpty());
        battle.players[side] = loaded[side].get();
        loaded[side]->ResetRound(100, 100);
    }
    auto& shooter = static_cast<CPlayer&>(*loaded[0]);
    loaded[1]->position = dxlib::Vector3(0.0f, 0.0f, 9.0f);
    loaded[1]->aimPoint = dxlib::Vector3(0.0f, 1.5f, 9.0f);
    shooter.figure->ResetPose();
    shooter.figure->UpdateCombinedMatrices(nullptr);
    // Long after a hit: no barrier round the body.
    shooter.hitFreeCounter = 100;

    // Missiles first, so that their smoke has grown; then a bomb to its first pillar; then a burst.
    shooter.motion = 77;
    shooter.motionTime = 8;
    shooter.UpdateAction(&battle);
    for (int i = 0; i < 3; ++i) StepWeapons();
    WalkLW::Fire(0, dxlib::Vector3(-1.0f, 0.6f, 0.5f), -0.2f);
    for (int i = 0; i < 12; ++i) StepWeapons();
    shooter.motion = 39;
    shooter.motionTime = 4;
    shooter.UpdateAction(&battle);
    for (int i = 0; i < 3; ++i) StepWeapons();

    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(3.5f, 2.2f, -3.0f), at(-0.3f, 1.2f, 2.0f), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&projection, 0.9f, static_cast<float>(kWidth) / kHeight, 0.1f, 60.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    dxlib::MatrixMultiplyOutOfPlace(&dxlib::StandardEffect::GetInstance()->viewProjection, &view,
                                    &projection);
    battle.cameraPos = eye;

    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF304050, 1.0f, 0);
    shooter.BindFrames();
    for (auto& weapon : battle.weapons[0])
        if (!weapon->dead) weapon->Draw();
    for (auto& extra : battle.extras[0])
        if (!extra->dead) extra->Draw();
    for (auto& queued : battle.alphaDrawables) queued.second->DrawAlpha();
    device->EndScene();
    EXPECT_TRUE(MatchesReference(ReadBack(), "player05_firing"));
}

}  // namespace
}  // namespace game::player05
