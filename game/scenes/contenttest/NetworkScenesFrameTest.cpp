// One frame of the network scene and of the network character select on the gl back end, from the
// built archives, compared with the reference pictures in tests/fixtures/references/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/testing/FakeSocket.h"
#include "game/scenes/SceneNetwork.h"
#include "game/scenes/SceneNetworkCharacterSelect.h"
#include "game/scenes/contenttest/SceneFrameFixture.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using namespace scenetest;
using scenetest::SceneFrame;

// Makes the program's folder a fresh one named `name` holding "network.ini" with `settings`.
void UseNetworkSettings(const char* name, const char* settings) {
    const std::filesystem::path folder = platform::test::ProcessTempFolder() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "network.ini") << settings;
    game::CConfig::GetInstance().programFolder = platform::FromHostPath(folder.string()) + L"\\";
}

// The port row open over a refused port, with the address list's entry shown.
TEST_F(SceneFrame, NetworkRowAndMessage) {
    UseNetworkSettings("network_frame",
                       "[LOCALHOST]\nport=0\n[LAST_INPUT_ADDRESS]\naddress=192.168.1.20:5015\n"
                       "[INPUT_ADDRESS_LIST]\n0=localhost:5015\n[USER]\nname=alice\n");
    game::CSceneNetwork scene([](const char*, std::uint16_t) { return new game::testing::FakeSocket(3); });
    Check(
        scene,
        [this](gmlib::IScene& s) {
            driver.Idle(s, 5);
            driver.Presses(s, {A, R, R, A});
            driver.Idle(s, 12);
        },
        "network");
}

// Without an address list: its row says so, centred as the other rows are.
TEST_F(SceneFrame, NetworkWithoutAList) {
    UseNetworkSettings("network_frame_no_list", "[USER]\nname=alice\n");
    game::CSceneNetwork scene([](const char*, std::uint16_t) { return new game::testing::FakeSocket(3); });
    Check(
        scene, [this](gmlib::IScene& s) { driver.Idle(s, 5); }, "network_no_list");
}

TEST_F(SceneFrame, NetworkCharacterSelect) {
    game::BattleInfo& info = driver.thread.GetBattleInfo();
    info.playerName[0] = "alice";
    info.playerName[1] = "bob";
    info.localSide = 0;
    game::CSceneNetworkCharacterSelect scene;
    Check(
        scene,
        [this](gmlib::IScene& s) {
            driver.Idle(s, 30);
            driver.Step(s, D, U);
            driver.Step(s, 0, 0);
            driver.Step(s, D, 0);
            driver.Step(s, 0, A);
            driver.Idle(s, 40);
        },
        "network_character_select");
}

// The roster with both players' names and the cursors on its first row (side 1 steps once), at the
// device's size.
class RosterSceneFrame : public SceneFrame {
protected:
    void CheckTheRoster(const char* reference) {
        game::BattleInfo& info = driver.thread.GetBattleInfo();
        info.playerName[0] = "alice";
        info.playerName[1] = "bob";
        game::CSceneNetworkCharacterSelect scene;
        Check(
            scene,
            [this](gmlib::IScene& s) {
                driver.Idle(s, 30);
                driver.Step(s, 0, D);
                driver.Idle(s, 40);
            },
            reference);
    }
};

// Every character's face, name and number shows in the roster.
TEST_F(RosterSceneFrame, EveryCharacterWithTheCursorsAway) {
    CheckTheRoster("network_character_select_roster");
}

// Scaled by 1.6, device rows fall between atlas rows, so a roster drawn in two pieces would show a
// line where they meet, across HARVESK's and OSSMERE's slots.
TEST_F(RosterSceneFrame, WholeAt1024x768) {
    UseBackBuffer(1024, 768);
    CheckTheRoster("network_character_select_1024x768");
}

}  // namespace
