#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/scenes/SceneNetwork.h"
#include "game/scenes/tests/SceneDriver.h"
#include "graphics/tests/Device2D.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using namespace scenetest;

class SceneNetworkDraw : public test2d::Device2DTest {
protected:
    // The draws of one frame of a scene whose address list holds `entry`, with the list row open.
    std::size_t DrawsWithEntry(const std::string& entry) {
        const std::filesystem::path folder = platform::test::ProcessTempFolder() / "scene_network_draw";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "network.ini") << "[INPUT_ADDRESS_LIST]\n0=" << entry << "\n";
        game::CConfig::GetInstance().programFolder = platform::FromHostPath(folder.string()) + L"\\";
        SceneDriver run{0, 3};
        game::CSceneNetwork scene;
        scene.Init(&run.thread);
        run.Idle(scene, 5);
        run.Presses(scene, {D, D, A});
        EXPECT_TRUE(scene.IsEditing());
        driver->draws.clear();
        scene.Draw(&run.thread);
        return driver->draws.size();
    }

    ConfigGuard config;
};

// An empty entry has no width to share among its characters: it is drawn as no text at all.
TEST_F(SceneNetworkDraw, AnEmptyListEntry_DrawsNothing) {
    const std::size_t empty = DrawsWithEntry("");
    EXPECT_EQ(empty + 4, DrawsWithEntry("ab:1"));
}

}  // namespace
