// Character 07 against itself on the OpenGL back end, from the built archives: a frame with both
// sides firing (fireballs, a bomb's burst, a fan of sword swings), the boosters lit and the tails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleObject.h"
#include "game/battle/testing/FlatField.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/services/PadBits.h"
#include "graphics/DeviceStates.h"
#include "graphics/StandardEffect.h"

namespace {

class Player07Frame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        OpenFrame(400, 300);
        game::GameEffectLoader effects;
        ASSERT_EQ(0, standard->Load(effects, &archives.Loader()));
    }
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
};

constexpr int kCaptureFrame = 66;

TEST_F(Player07Frame, BothSidesFiringEveryWeapon) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = 7;
    info.characterId[1] = 7;
    match = std::make_unique<game::testing::HeadlessMatch>(game::testing::LoadBattle(info));
    ASSERT_NE(nullptr, match->battle->GetPlayer(1));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // A flat floor (drawn as nothing) for the bombs to land on, the fighters 10 apart.
    match->battle->SetField(gmlib::smart_ptr<game::IField>(new game::testing::FlatField()));
    match->Begin();
    match->StepUntil([](int) { return std::make_pair(0u, 0u); },
                     [&] { return match->battle->GetState() != game::IBattle::kIntro; });
    // Side 0 throws a bomb, jumps and fires a fan of fireballs at the apex; side 1 jumps later and
    // swings a fan of swords at its apex. The capture: the bomb bursting on the floor, the fireballs
    // on their way and the swords just launched.
    const auto pads = [](int frame) {
        std::uint32_t pad0 = 0, pad1 = 0;
        if (frame == 0) pad0 = game::kPadLeftWeapon;
        if (frame == 16) pad0 = game::kPadJump;
        if (frame == 20) pad0 = game::kPadRightWeapon;
        if (frame == 30) pad1 = game::kPadJump;
        if (frame == 34) pad1 = game::kPadCenterWeapon;
        return std::make_pair(pad0, pad1);
    };
    for (int frame = 0; frame < kCaptureFrame; ++frame) match->StepOnce([&](int) { return pads(frame); });

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
    match->battle->Draw(true);
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_TRUE(MatchesReference(ReadBack(), "player07_firing", {6, false, 200}));
}

}  // namespace
