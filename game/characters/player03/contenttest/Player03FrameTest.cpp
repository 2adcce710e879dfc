// Character 03 in a battle frame on the OpenGL back end, loaded from the built archives: a card in
// flight, a rolling bomb with its fire particles, a flame fan, and a laser volley with its magic
// circles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/battle/Battle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player03/Cards.h"
#include "game/characters/player03/Flames.h"
#include "game/characters/player03/GroundBombs.h"
#include "game/characters/player03/Lasers.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/stages/tests/FieldContent.h"
#include "graphics/DeviceStates.h"
#include "graphics/StandardEffect.h"

namespace {

class Player03Frame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        OpenFrame(320, 240);
        fieldtest::StandardSource source;
        ASSERT_EQ(0, standard->Load(source, nullptr));
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
};

TEST_F(Player03Frame, FiringEveryWeaponSide) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    ASSERT_TRUE(StartPastIntro(3, 3));
    ASSERT_NE(match->battle->GetPlayer(0), nullptr);
    Steps(10);
    game::IPlayer* own = match->battle->GetPlayer(0);
    game::IPlayer* other = match->battle->GetPlayer(1);
    const dxlib::Vector3 a = own->position, b = other->position;
    const float toOther = std::atan2(b.x - a.x, b.z - a.z);
    const float toOwn = std::atan2(a.x - b.x, a.z - b.z);
    const auto ahead = [](const dxlib::Vector3& p, float yaw, float d, float h) {
        return dxlib::Vector3(p.x + d * std::sin(yaw), p.y + h, p.z + d * std::cos(yaw));
    };
    // Side 0 rolls a bomb and throws cards; the flames of a fan burn ahead of it; side 1 fires a
    // laser volley back.
    game::player03::WalkLW::Fire(0, ahead(a, toOther, 0.8f, 0.8f), toOther + 0.15f);
    Steps(8);
    game::player03::FlameLW::Fire(0, ahead(a, toOther - 0.3f, 2.5f, 0.3f), toOther - 0.3f);
    game::player03::WalkRW::Fire(0, ahead(a, toOther, 0.6f, 1.2f), toOther - 0.1f);
    game::player03::WalkRW::Fire(0, ahead(a, toOther, 0.6f, 1.4f), toOther + 0.1f);
    game::player03::WalkCW::Fire(1, ahead(b, toOwn, 0.5f, 1.3f), toOwn);
    Steps(3);
    for (int side = 0; side < 2; ++side) match->battle->GetPlayer(side)->hitFreeCounter = 150;

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
    match->battle->Draw(true);
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_TRUE(MatchesReference(ReadBack(), "player03_firing", {4, false, 64}));
}

}  // namespace
