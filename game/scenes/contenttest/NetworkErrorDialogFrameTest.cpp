// The network error dialog on the gl back end from the built archives: each kind's message over a
// picture of the title that the game thread captured, darkened, and the fade to black at its end.
#include <gtest/gtest.h>

#include "game/scenes/SceneFactory.h"
#include "game/scenes/SceneNetworkErrorDialog.h"
#include "game/scenes/contenttest/SceneFrameFixture.h"

namespace {

using namespace scenetest;
using game::CSceneNetworkErrorDialog;

class NetworkErrorDialogFrame : public SceneFrame {
protected:
    // The title runs a few frames and is captured as it would be when the connection ends; then the
    // dialog takes its place on the stack.
    void SetUp() override {
        SceneFrame::SetUp();
        driver.thread.SetDeviceForTests(device);
        driver.thread.LoadNetworkShutdownTexture();
        ASSERT_NE(nullptr, driver.thread.GetNetworkShutdownTexture());
        game::CSceneFactory factory;
        driver.manager->SetFactory(&factory);
        driver.manager->ApplyChange();
        driver.manager->SetFactory(nullptr);
        gmlib::smart_ptr<gmlib::IScene> title = driver.manager->GetCurrentScene();
        ASSERT_FALSE(title.IsEmpty());
        ASSERT_EQ(0, title->Init(&driver.thread));
        driver.Idle(*title, 8);
        ASSERT_FALSE(driver.thread.CaptureScreen().IsEmpty());
        title.Release();
        driver.manager->PushScene(7);
        driver.manager->ApplyChange();
    }
    void TearDown() override {
        driver.thread.ReleaseCapturedScreen();
        driver.thread.ReleaseNetworkShutdownTexture();
        driver.thread.SetDeviceForTests(nullptr);
        SceneFrame::TearDown();
    }
};

TEST_F(NetworkErrorDialogFrame, EachKindOverTheCapturedPicture) {
    const struct {
        int kind;
        const char* reference;
    } cases[] = {{1, "network_error_opponent_lost"},
                 {2, "network_error_connection_lost"},
                 {3, "network_error_login_refused"}};
    for (const auto& c : cases) {
        driver.thread.GetNetwork().SetErrorKind(c.kind);
        CSceneNetworkErrorDialog scene;
        Check(
            scene, [](gmlib::IScene&) {}, c.reference);
    }
}

// Half way through the fade (16 of its 32 frames) the picture is half black.
TEST_F(NetworkErrorDialogFrame, HalfWayThroughTheFade) {
    driver.thread.GetNetwork().SetErrorKind(2);
    CSceneNetworkErrorDialog scene;
    Check(
        scene, [this](gmlib::IScene& s) { driver.Idle(s, CSceneNetworkErrorDialog::kFadeStart + 16); },
        "network_error_fading");
}

}  // namespace
