// Character 04 against itself in a battle frame on the OpenGL back end, loaded from the built
// archives: both with their pods at home, one side sending a ring and a beam, the other a winged
// mine and its grab arm.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/Battle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/player04/Grab.h"
#include "game/characters/player04/WeaponStates.h"
#include "game/characters/player04/contenttest/Player04FrameSupport.h"
#include "graphics/DeviceStates.h"

namespace {

class Player04FiringFrame : public player04test::BattleFrameFixture {
protected:
    void SetUp() override {
        BattleFrameFixture::SetUp();
        SetUpFrame(400, 300);
    }
};

TEST_F(Player04FiringFrame, FiringEveryWeaponSideWithThePodsAtHome) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    ASSERT_TRUE(StartPastIntro(4, 4));
    ASSERT_NE(match->battle->GetPlayer(1), nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    Steps(10);
    game::IPlayer* own = match->battle->GetPlayer(0);
    game::IPlayer* other = match->battle->GetPlayer(1);
    const auto ahead = [](const dxlib::Vector3& p, float yaw, float d, float h) {
        return dxlib::Vector3(p.x + d * std::sin(yaw), p.y + h, p.z + d * std::cos(yaw));
    };
    // The fighters 6 apart, so that both sides' shots are in the picture.
    const dxlib::Vector3 a = own->position;
    const float toOther = std::atan2(other->position.x - a.x, other->position.z - a.z);
    other->position = ahead(a, toOther, 6.0f, 0.0f);
    Steps(2);
    const dxlib::Vector3 b = other->position;
    const float toOwn = std::atan2(a.x - b.x, a.z - b.z);
    // Places seen past side 0: `forward` towards side 1, `right` across, `up` over the floor.
    const auto seen = [&](float forward, float right, float up) {
        return dxlib::Vector3(a.x + forward * std::sin(toOther) + right * std::cos(toOther), a.y + up,
                              a.z + forward * std::cos(toOther) - right * std::sin(toOther));
    };
    // Side 0 sends a ring to the right and a beam to the left; side 1 a winged mine high on the
    // left and its grab arm low on the right, both met halfway.
    game::player04::JumpLW::Fire(1, seen(3.2f, -1.0f, 2.0f), toOwn);
    Steps(6);
    game::player04::WalkRW::Fire(0, seen(0.8f, 0.8f, 1.3f), toOther + 0.3f);
    game::player04::CrouchRW::Fire(0, seen(0.8f, -0.8f, 1.0f), toOther - 0.25f);
    game::player04::GrapCW::Fire(1, seen(2.5f, 1.2f, 0.2f), toOwn);
    Steps(4);
    for (int side = 0; side < 2; ++side) match->battle->GetPlayer(side)->hitFreeCounter = 150;

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
    match->battle->Draw(true);
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_TRUE(MatchesReference(ReadBack(), "player04_firing", {4, false, 64}));
}

}  // namespace
