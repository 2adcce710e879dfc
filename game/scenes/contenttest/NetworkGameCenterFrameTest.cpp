// The game center and matching scenes on the gl back end, drawn from the built archives at half size.
#include <gtest/gtest.h>

#include "game/scenes/SceneNetworkGameCenter.h"
#include "game/scenes/SceneNetworkMatching.h"
#include "game/scenes/contenttest/SceneFrameFixture.h"
#include "graphics/RenderTargetScope.h"
#include "graphics/TextureLoader.h"

namespace {

using namespace scenetest;

class NetworkFrame : public SceneFrame {
protected:
    // Six tables: settings, names, streaks and queues of every kind on the rows.
    void FillCenter() {
        auto* center = new game::CClientGameCenter;
        driver.thread.GetNetwork().SetClientGameCenter(gmlib::smart_ptr<game::CClientGameCenter>(center));
        center->userCount = 17;
        center->notice = "TONIGHT: DOUBLES CUP AT 21:00";
        const char* titles[] = {"FREE PLAY", "EVENT: SLOW HANDICAP", "MIRRORED CABINET", "BEGINNERS", "",
                                "LATE"};
        for (int i = 0; i < 6; ++i) center->MakeTable(i)->title = titles[i];
        game::CClientGameTable& free = *center->FindTable(0);
        free.watchingAllowed = free.record = true;
        free.seatNames[0] = "alice";
        free.seatNames[1] = "bob";
        free.winStreaks[0] = 3;
        game::CClientGameTable& event = *center->FindTable(1);
        event.eventMode = true;
        event.speed = 50;
        event.lifePercent[1] = 80;
        event.seatNames[0] = "carol";
        event.winStreaks[0] = 12;
        event.winStreaks[1] = 1;
        event.queueLength = 12;
        game::CClientGameTable& mirrored = *center->FindTable(2);
        mirrored.mirror = mirrored.watchingAllowed = true;
        mirrored.seatNames[0] = "dave";
        mirrored.seatNames[1] = "erin";
        mirrored.queueLength = 3;
    }

    // The current scene as the network step keeps it behind the matching banner.
    gmlib::smart_ptr<dxlib::Texture> Capture(gmlib::IScene& scene) {
        gmlib::smart_ptr<dxlib::Texture> picture(dxlib::TextureLoader().CreateRenderTarget(640, 480, true));
        device->BeginScene();
        {
            dxlib::RenderTargetScope scope(device);
            scope.Use(*picture);
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            scene.Draw(&driver.thread);
        }
        device->EndScene();
        return picture;
    }
};

TEST_F(NetworkFrame, GameCenterQueuedWithTheMenuOpen) {
    FillCenter();
    game::ClientNetworkState& state = driver.thread.GetNetwork().GetNetworkState();
    state.lobbyState = game::kQueued;
    state.currentTable = 2;
    state.queuePosition = 1;
    state.firstRowShown = 1;
    game::CSceneNetworkGameCenter scene;
    Check(
        scene,
        [this](gmlib::IScene& s) {
            driver.Idle(s, 30);
            driver.Presses(s, {D});
        },
        "gamecenter_queued_menu");
}

// Three tables fit the screen: no arrows and no scroll bar; the cursor's banner is the browsing one.
TEST_F(NetworkFrame, GameCenterBrowsingThreeTables) {
    FillCenter();
    driver.thread.GetNetwork().GetClientGameCenter()->tables.resize(3);
    game::CSceneNetworkGameCenter scene;
    Check(
        scene,
        [this](gmlib::IScene& s) {
            driver.Idle(s, 5);
            driver.Presses(s, {D});
        },
        "gamecenter_three_tables");
}

TEST_F(NetworkFrame, GameCenterMirrorView) {
    FillCenter();
    driver.thread.GetNetwork().GetNetworkState().mirror = true;
    game::CSceneNetworkGameCenter scene;
    Check(
        scene, [this](gmlib::IScene& s) { driver.Idle(s, 2); }, "gamecenter_mirror");
}

TEST_F(NetworkFrame, MatchingOverTheGameCenter) {
    FillCenter();
    driver.thread.GetNetwork().GetNetworkState().currentTable = 1;
    game::CSceneNetworkGameCenter center;
    ASSERT_EQ(0, center.Init(&driver.thread));
    driver.Idle(center, 10);
    driver.thread.SetCapturedScreen(Capture(center));
    game::CSceneNetworkMatching scene;
    Check(
        scene, [this](gmlib::IScene& s) { driver.Idle(s, 60); }, "matching");
    // The picture holds the device, which must go before the fixture's driver does.
    driver.thread.ReleaseCapturedScreen();
}

}  // namespace
