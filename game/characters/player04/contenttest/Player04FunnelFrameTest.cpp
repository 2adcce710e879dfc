// Character 04 sending its pods in a battle frame on the OpenGL back end, loaded from the built
// archives: one set at its firing places with trails, a laser leaving a pod, the other set flying
// in formation around its ring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/Battle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player04/FireWeapon.h"
#include "game/characters/player04/Player.h"
#include "graphics/DeviceStates.h"
#include "graphics/ErrorBox.h"
#include "graphics/StandardEffect.h"
#include "graphics/testing/GameFrameTest.h"
#include "graphics/tests/SoundDevice.h"

namespace {

class Player04PodsFrame : public dxlib::testing::GameFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        CreateGameDevice(320, 240);
        soundtest::NullSound();
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            // The weapon tables' own checks are the table test's business.
            if (caption.find("WeaponID") == std::string::npos) boxes.push_back(caption + ": " + text);
        });
        ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
        archives.InstallAsBattleFiles();
        game::GameEffectLoader effects;
        ASSERT_EQ(0, standard->Load(effects, &archives.Loader()));
        // Body models are kept per process: these must be made on this device.
        game::GetCharacterMeshCache().clear();
    }
    void TearDown() override {
        match.reset();
        game::SetRunningBattle(nullptr);
        game::GetCharacterMeshCache().clear();
        standard->ReleaseEffect();
        dxlib::SetErrorBoxHook(nullptr);
        GameFrameTest::TearDown();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) match->battle->Step(0, 0);
    }
    // Sends pod set `group` of side 0 with weapon `code` from above its body, as its frame does.
    void Send(int code, int group) {
        auto* own = dynamic_cast<game::player04::CPlayer*>(match->battle->GetPlayer(0));
        ASSERT_NE(own, nullptr);
        own->SetAtHome(group) = false;
        const dxlib::Vector3 at(own->position.x, own->position.y + 1.6f, own->position.z);
        game::player04::FireWeapon(code, group, 0, at, own->facingAngles.y);
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    std::unique_ptr<game::testing::HeadlessMatch> match;
    std::vector<std::string> boxes;
};

TEST_F(Player04PodsFrame, OneSetAtItsFiringPlacesTheOtherAroundItsRing) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = 4;
    info.characterId[1] = 4;
    match = std::make_unique<game::testing::HeadlessMatch>(game::testing::LoadBattle(info));
    ASSERT_NE(match->battle->GetPlayer(1), nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    game::SetRunningBattle(match->battle.get());
    match->Begin();
    for (int i = 0; i < 1000 && match->battle->GetState() == game::CBattle::kIntro; ++i) Steps(1);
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
