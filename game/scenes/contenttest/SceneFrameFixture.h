// The frame tests' fixture: a gl device at half size (or one of UseBackBuffer's) made the stored
// device, the built archives mounted, and a driver whose game thread the scene runs on; Check draws
// one frame of a scene after a script, compares it with a reference picture in
// tests/fixtures/references/ and checks that its texts can be read: no overlap, none off the screen
// or under a later picture (ReadableLayout.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/FileLoader.h"
#include "game/scenes/SceneSupport.h"
#include "game/scenes/contenttest/ReadableLayout.h"
#include "game/scenes/tests/SceneDriver.h"
#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "graphics/testing/GameFrameTest.h"
#include "platform/win32/HostPath.h"

namespace scenetest {

class SceneFrame : public dxlib::testing::GameFrameTest {
protected:
    SceneFrame() {
        game::scenes::SetPictureLoadObserver(
            [this](const dxlib::Texture* picture, const std::string& path) { layout.Name(picture, path); });
    }
    ~SceneFrame() override { game::scenes::SetPictureLoadObserver(nullptr); }

    void SetUp() override {
        GameFrameTest::SetUp();
        UseBackBuffer(320, 240);
        game::FileLoader::GetInstance().Mount(platform::FromHostPath(CONTENT_GAME_DIR) + L"\\", false);
        game::CConfig::GetInstance().opponentOrder = {6, 1, 7, 4, 5, 0, 3, 2};
    }
    void TearDown() override {
        game::FileLoader::GetInstance().Mount(L"", false);
        GameFrameTest::TearDown();
    }

    // Replaces the device with one of this size. At half the screen's no device pixel falls
    // between two texels, so what a piece's edge blends with under linear filtering shows only at
    // other sizes.
    void UseBackBuffer(UINT width, UINT height) {
        CreateGameDevice(width, height);
        EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    }

    // Starts `scene`, runs `script` on it, draws one frame and compares it with `reference`.
    void Check(gmlib::IScene& scene, const std::function<void(gmlib::IScene&)>& script,
               const char* reference) {
        ASSERT_EQ(0, scene.Init(&driver.thread));
        script(scene);
        DrawAndCompare(scene, reference);
    }
    // Draws one frame of a running scene as the game loop draws it.
    void DrawFrame(gmlib::IScene& scene) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        layout.StartFrame();
        device->BeginScene();
        scene.Draw(&driver.thread);
        device->EndScene();
    }
    // Draws one frame of a running scene, compares it with `reference` and checks its layout.
    void DrawAndCompare(gmlib::IScene& scene, const char* reference) {
        DrawFrame(scene);
        EXPECT_TRUE(MatchesReference(ReadBack(), reference));
        EXPECT_TRUE(ReadableLayout(layout.Layout(), LayoutAllowances(reference))) << reference;
    }

    // The screen a reference shows: one of another size ("title_1024x768") is of the same screen.
    static std::string ScreenOf(const std::string& reference) {
        const std::size_t size = reference.find_last_of('_');
        if (size == std::string::npos) return reference;
        const std::string suffix = reference.substr(size + 1);
        const std::size_t x = suffix.find('x');
        const auto digits = [](const std::string& t) {
            return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        const bool sized =
            x != std::string::npos && digits(suffix.substr(0, x)) && digits(suffix.substr(x + 1));
        return sized ? reference.substr(0, size) : reference;
    }

    // What the screens place over each other or past the edge on purpose, on every screen and on
    // the one of `reference`.
    static std::vector<LayoutAllowance> LayoutAllowances(const std::string& reference) {
        const auto Sjis = [](const wchar_t* text) { return game::scenes::ShiftJis(text); };
        std::vector<LayoutAllowance> allowed;
        // The up arrow's tip reaches into the title's last rows.
        const std::vector<LayoutAllowance> gameCenterRows = {
            {"NETWORK GAME CENTER", "gamecenter_all.png from (641, 257)"},
            {"NETWORK GAME CENTER", "gamecenter_all.png from (737, 257)"},
        };
        const std::map<std::string, std::vector<LayoutAllowance>> screens = {
            // The information picture covers the title.
            {"title_information", {{"title/info.png", "title/title_all.png"}}},
            // The title strip rises from below the screen behind the staff roll.
            {"ending", {{"ending/ending_all.png: TORNELIX", ""}}},
            // The stage grid and its random cells lie over the character icons.
            {"character_select_stage_grid",
             {{"field/", "character_select/character_select.png"},
              {"character_select.png: ?", "character_select.png: "},
              {"character_select.png: ", "character_select.png from (240, 640)"}}},
            // The play menu is drawn over the list.
            {"replay_browser_play_menu", {{".rep", "*"}}},
            // The game center's menu is drawn over the tables.
            {"gamecenter_queued_menu",
             {{Sjis(L"対戦待ちしています"), "*"},
              {Sjis(L"メニューを隠す"), "*"},
              {Sjis(L"筐体から離れる"), "*"},
              {Sjis(L"並びながら試合を観戦する"), "*"},
              {Sjis(L"対戦相手を待ちながら練習モードで遊ぶ"), "*"}}},
            // The spectator's notice covers the game center.
            {"gamecenter_mirror", {{"gamecenter/mirror_info.png", "*"}}},
            // The message box stands in the middle of the screen, over the address row.
            {"network",
             {{"network_all.png from (0, 848)", "*"},
              {"network_all.png: CONNECTING", "*"},
              {"network_all.png: CONNECTION FAILED", "*"},
              {"network_all.png: INVALID ADDRESS", "*"}}},
        };
        const auto own = screens.find(ScreenOf(reference));
        if (own != screens.end()) allowed.insert(allowed.end(), own->second.begin(), own->second.end());
        if (reference.starts_with("gamecenter_"))
            allowed.insert(allowed.end(), gameCenterRows.begin(), gameCenterRows.end());
        // Each side's cursor frames its slot, its border along the top of the slot's name.
        if (reference.starts_with("network_character_select"))
            allowed.push_back({"character_select.png: ", "character_select.png from (896, "});
        return allowed;
    }

    LayoutRecorder layout;  // named from the start, so that it knows every picture the scenes load
    ConfigGuard guard;
    SceneDriver driver{0};
};

}  // namespace scenetest
