// Character 04 sending its pods in a battle frame on the OpenGL back end, loaded from the built
// archives: one set at its firing places with trails, a laser leaving a pod, the other set flying
// in formation around its ring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/Battle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/player04/FireWeapon.h"
#include "game/characters/player04/Player.h"
#include "game/characters/player04/contenttest/Player04FrameSupport.h"
#include "graphics/DeviceStates.h"

namespace {

class Player04PodsFrame : public player04test::BattleFrameFixture {
protected:
    void SetUp() override {
        BattleFrameFixture::SetUp();
        SetUpFrame(320, 240);
    }
    // Sends pod set `group` of side 0 with weapon `code` from above its body, as its frame does.
    void Send(int code, int group) {
        auto* own = dynamic_cast<game::player04::CPlayer*>(match->battle->GetPlayer(0));
        ASSERT_NE(own, nullptr);
        own->SetAtHome(group) = false;
        const dxlib::Vector3 at(own->position.x, own->position.y + 1.6f, own->position.z);
        game::player04::FireWeapon(code, group, 0, at, own->facingAngles.y);
    }
};

TEST_F(Player04PodsFrame, OneSetAtItsFiringPlacesTheOtherAroundItsRing) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    ASSERT_TRUE(StartPastIntro(4, 4));
    ASSERT_NE(match->battle->GetPlayer(1), nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    Send(15, 1);  // the walking attack: lasers from the firing places
    Steps(32);
    Send(19, 0);  // the pod ring
    Steps(26);
    for (int side = 0; side < 2; ++side) match->battle->GetPlayer(side)->hitFreeCounter = 150;

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
    match->battle->Draw(true);
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_TRUE(MatchesReference(ReadBack(), "player04_pods", {4, false, 64}));
}

}  // namespace
