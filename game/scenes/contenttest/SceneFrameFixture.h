// The frame tests' fixture: a gl device at half size made the stored device, the built archives
// mounted, and a driver whose game thread the scene runs on; Check draws one frame of a scene after
// a script and compares it with a reference picture in tests/fixtures/references/.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/app/FileLoader.h"
#include "game/scenes/tests/SceneDriver.h"
#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "graphics/testing/GameFrameTest.h"
#include "platform/win32/HostPath.h"

namespace scenetest {

class SceneFrame : public dxlib::testing::GameFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        CreateGameDevice(320, 240);
        EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
        game::FileLoader::GetInstance().Mount(platform::FromHostPath(CONTENT_GAME_DIR) + L"\\", false);
        game::CConfig::GetInstance().opponentOrder = {6, 1, 7, 4, 5, 0, 3, 2};
    }
    void TearDown() override {
        game::FileLoader::GetInstance().Mount(L"", false);
        GameFrameTest::TearDown();
    }

    // Starts `scene`, runs `script` on it, draws one frame and compares it with `reference`.
    void Check(gmlib::IScene& scene, const std::function<void(gmlib::IScene&)>& script,
               const char* reference) {
        ASSERT_EQ(0, scene.Init(&driver.thread));
        script(scene);
        DrawAndCompare(scene, reference);
    }
    // Draws one frame of a running scene and compares it with `reference`.
    void DrawAndCompare(gmlib::IScene& scene, const char* reference) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        scene.Draw(&driver.thread);
        device->EndScene();
        EXPECT_TRUE(MatchesReference(ReadBack(), reference));
    }

    ConfigGuard guard;
    SceneDriver driver{0};
};

}  // namespace scenetest
