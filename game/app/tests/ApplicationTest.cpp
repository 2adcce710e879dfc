#include <gtest/gtest.h>

#include "game/app/Application.h"
#include "game/app/FullWindow.h"
#include "game/app/ProxyPad.h"
#include "game/app/tests/TestFiles.h"
#include "platform/winui/KeyMap.h"

namespace {

TEST(FullWindow, FitScreenRect_LargestCentredFourByThree) {
    struct Case {
        int width, height;
        RECT expected;
    } const cases[] = {
        {640, 480, {0, 0, 640, 480}},     {800, 480, {80, 0, 720, 480}}, {640, 600, {0, 60, 640, 540}},
        {1366, 768, {171, 0, 1195, 768}}, {1, 1, {0, 0, 1, 0}},          {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RECT r = game::FitScreenRect(c.width, c.height);
        EXPECT_EQ((std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}),
                  (std::vector<LONG>{r.left, r.top, r.right, r.bottom}))
            << c.width << "x" << c.height;
    }
}

TEST(Application, NetworkDefaults_OnlyTheMissingKeys) {
    const auto folder = testfiles::FreshFolder();
    game::WriteNetworkDefaults(testfiles::Win(folder / "network.ini"));
    EXPECT_EQ(
        "[LOCALHOST]\nport=5015\n[LAST_INPUT_ADDRESS]\naddress=127.0.0.1:5015\n[INPUT_ADDRESS_LIST]\n"
        "0=localhost:5015\n[USER]\nname=NO NAME\n",
        testfiles::ReadFile(folder / "network.ini"));

    testfiles::WriteFile(folder / "network.ini", "[USER]\nname=ME\n[LOCALHOST]\nport=6000\n");
    game::WriteNetworkDefaults(testfiles::Win(folder / "network.ini"));
    EXPECT_EQ(
        "[USER]\nname=ME\n[LOCALHOST]\nport=6000\n[LAST_INPUT_ADDRESS]\naddress=127.0.0.1:5015\n"
        "[INPUT_ADDRESS_LIST]\n0=localhost:5015\n",
        testfiles::ReadFile(folder / "network.ini"));
}

TEST(ProxyPad, HeldKey_CountsOnlyWhileTheWindowIsInFront) {
    platform::winui::SetScancodeDown(platform::winui::ScancodeFromVirtualKey('A'), true);
    game::ProxyPad anyWindow(nullptr, 0);
    anyWindow.Bind(0, 0, 'A');
    anyWindow.Bind(1, 0, 'D');
    EXPECT_EQ(0x1u, anyWindow.Poll());
    // A window handle that is never the foreground window.
    game::ProxyPad background(reinterpret_cast<HWND>(0x1234), 0);
    background.Bind(0, 0, 'A');
    EXPECT_EQ(0u, background.Poll());
    platform::winui::ReleaseAllKeys();
}

}  // namespace
