/*
 * Drives the network setup scene frame by frame through SceneDriver. Each test gets its own
 * program folder holding the network.ini it writes. Most tests build the scene with a connector
 * lambda that records the host and port and returns a FakeSocket in a status the test picks. The
 * tests cover reading and validating stored settings, confirming a row to connect or to show the
 * bad-address message, turning digits, editing the name and pasting from the clipboard. They also
 * cover connect failures and the handover of a connected socket and a fresh client state to the
 * game thread. The last two tests use real WinSock: a listener whose backlog is full, under a fake
 * clock, and a spawned server process that receives the login.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/IniFile.h"
#include "framework/testing/FakeSocket.h"
#include "game/scenes/SceneNetwork.h"
#include "game/scenes/tests/SceneDriver.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/Time.h"
#include "platform/win32/tests/TempDir.h"
#include "platform/winsock/tests/Loopback.h"
#include "platform/winui/Clipboard.h"
#include "platform/winui/SdlWindows.h"
#include "server/app/testing/ServerProcess.h"
#include "server/protocol/MatchServerProtocol.h"

namespace {

using namespace scenetest;
using game::CSceneNetwork;
using game::testing::FakeSocket;
using gmlib::SocketStatus;
namespace P = game::MatchServerProtocol;

// Input bit stepped in the clipboard test to paste an address. The other buttons used here (A, D,
// U, L, R, X) come from scenetest.
constexpr std::uint32_t LW = 0x20;

// A program folder of its own with the given "network.ini", and a connector that records where the
// scene connects and hands it a fake socket in the status the test chooses.
class SceneNetworkTest : public ::testing::Test {
protected:
    // The folder is named after the current test and wiped first, so an ini left by an earlier run
    // never feeds the scene.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = platform::test::ProcessTempFolder() / "scene_network" / info->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The trailing backslash is needed because both the scene side and Stored append
        // "network.ini" straight onto programFolder.
        game::CConfig::GetInstance().programFolder = platform::FromHostPath(folder.string()) + L"\\";
    }

    void WriteIni(const std::string& text) {
        // Binary mode writes the text byte for byte, which keeps the UTF-8 names in the Init cases
        // intact.
        std::ofstream(folder / "network.ini", std::ios::binary) << text;
    }
    // Reloads the file from disk, so the test sees what the scene saved rather than what it holds.
    // It returns "(none)" when the key is absent.
    std::wstring Stored(const wchar_t* section, const wchar_t* key) {
        gmlib::CIniFile ini;
        ini.Load(game::CConfig::GetInstance().programFolder + L"network.ini");
        return ini.GetSection(section).GetString(key, L"(none)");
    }

    // A scene with the ini given, initialised, past its first frames.
    std::unique_ptr<CSceneNetwork> Make(const std::string& ini, int settle = 5) {
        // Five settle frames by default, because confirm presses in frames 1 to 4 are ignored (see
        // the Menu test). The Init and Menu tests pass 0.
        WriteIni(ini);
        // Each connect builds a new FakeSocket and overwrites `socket`. The status is read from
        // nextStatus at connect time, so a test sets it before confirming.
        auto scene = std::make_unique<CSceneNetwork>([this](const char* host, std::uint16_t port) {
            connects.push_back(std::string(host) + " " + std::to_string(port));
            socket = new FakeSocket(7);
            socket->SetStatus(nextStatus);
            return socket;
        });
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_EQ(0, scene->Init(&driver.thread));
        driver.Idle(*scene, settle);
        return scene;
    }
    // Selects `row` from row 0 and opens it.
    void Open(CSceneNetwork& scene, int row) {
        // Counts rows from 0, so this relies on a fresh scene whose selection has not moved.
        for (int i = 0; i < row; ++i) driver.Presses(scene, {D});
        driver.Presses(scene, {A});
        ASSERT_TRUE(scene.IsEditing());
        ASSERT_EQ(row, scene.GetSelectedRow());
    }

    ConfigGuard config;
    std::filesystem::path folder;
    // The scene runs with 3 on top of {0, 3}. Leaving pops back to {0}, and a connection pushes 4.
    SceneDriver driver{0, 3};
    std::vector<std::string> connects;
    FakeSocket* socket = nullptr;  // owned by the scene or the game thread
    // Connecting keeps the scene waiting indefinitely. A test then moves the socket to another
    // status itself.
    SocketStatus nextStatus = SocketStatus::Connecting;
};

TEST_F(SceneNetworkTest, Init_ReadsTheStoredSettingsAndFallsBackOnBadValues) {
    const struct {
        const char* ini;
        const char* port;
        const char* address;
        std::vector<std::string> list;
        const char* name;
    } cases[] = {
        {"", "05015", "127.000.000.001:05015", {}, "NO NAME     "},
        {"[LOCALHOST]\nport=7000\n[LAST_INPUT_ADDRESS]\naddress=10.0.0.2:5015\n[USER]\nname=alice\n",
         "07000",
         "010.000.000.002:05015",
         {},
         "alice       "},
        {"[LOCALHOST]\nport=123456\n[LAST_INPUT_ADDRESS]\naddress=10.0.0:5015\n",
         "05015",
         "127.000.000.001:05015",
         {},
         "NO NAME     "},
        {"[LOCALHOST]\nport=-1\n[LAST_INPUT_ADDRESS]\naddress=1000.0.0.1:5015\n",
         "05015",
         "127.000.000.001:05015",
         {},
         "NO NAME     "},
        {"[INPUT_ADDRESS_LIST]\n0=localhost:5015\n1=10.0.0.9:6000\n3=late:1\n",
         "05015",
         "127.000.000.001:05015",
         {"localhost:5015", "10.0.0.9:6000"},
         "NO NAME     "},
        {"[USER]\nname=abcdefghijklmnop\n", "05015", "127.000.000.001:05015", {}, "abcdefghijkl"},
        {"[USER]\nname=al\xc3\xa9\n", "05015", "127.000.000.001:05015", {}, "NO NAME     "},
        {"[USER]\nname=al\xe3\x81\x82\n", "05015", "127.000.000.001:05015", {}, "NO NAME     "},
        {"[USER]\nname=\n", "05015", "127.000.000.001:05015", {}, "NO NAME     "},
        {"[USER]\nname=\"   \"\n", "05015", "127.000.000.001:05015", {}, "NO NAME     "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // Zero settle frames, so only what Init read is checked.
        auto scene = Make(c.ini, 0);
        EXPECT_EQ(c.port, scene->GetPortText());
        EXPECT_EQ(c.address, scene->GetAddressText());
        EXPECT_EQ(c.list, scene->GetAddressList());
        EXPECT_EQ(c.name, scene->GetName());
    }
}

TEST_F(SceneNetworkTest, Confirm_ConnectsToAValidServerOrShowsMessage2) {
    const struct {
        const char* ini;
        int row;
        const char* connect;  // empty: message 2
        const wchar_t* savedKey;
        const wchar_t* saved;
    } cases[] = {
        {"[LOCALHOST]\nport=6001\n", 0, "127.0.0.1 6001", L"port", L"6001"},
        {"[LOCALHOST]\nport=0\n", 0, "", L"port", L"0"},
        {"[LOCALHOST]\nport=70000\n", 0, "", L"port", L"70000"},
        {"[LAST_INPUT_ADDRESS]\naddress=010.0.00.2:05015\n", 1, "10.0.0.2 5015", L"address",
         L"10.0.0.2:5015"},
        {"[LAST_INPUT_ADDRESS]\naddress=300.0.0.1:5015\n", 1, "", L"address", L"300.0.0.1:5015"},
        {"[LAST_INPUT_ADDRESS]\naddress=255.255.255.255:5015\n", 1, "", L"address", L"255.255.255.255:5015"},
        {"[LAST_INPUT_ADDRESS]\naddress=10.0.0.2:0\n", 1, "", L"address", L"10.0.0.2:0"},
        {"[INPUT_ADDRESS_LIST]\n0=localhost:5015\n", 2, "localhost 5015", nullptr, nullptr},
        {"[INPUT_ADDRESS_LIST]\n0=localhost\n", 2, "", nullptr, nullptr},
        {"[INPUT_ADDRESS_LIST]\n0=localhost:\n", 2, "", nullptr, nullptr},
        {"[INPUT_ADDRESS_LIST]\n0=host:99999\n", 2, "", nullptr, nullptr},
        // An empty entry stays in the list, draws nothing and cannot be chosen.
        {"[INPUT_ADDRESS_LIST]\n0=\n1=b:1\n", 2, "", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // `connects` is a fixture member, so it would otherwise carry entries from the previous
        // case.
        connects.clear();
        auto scene = Make(c.ini);
        Open(*scene, c.row);
        driver.Presses(*scene, {A});
        // A case that expects a connect must end with the row closed. A refused case may leave it
        // open.
        EXPECT_FALSE(scene->IsEditing() && c.connect[0] != 0);
        if (c.connect[0] != 0) {
            EXPECT_EQ(std::vector<std::string>{c.connect}, connects);
            EXPECT_EQ(CSceneNetwork::kConnecting, scene->GetMessage());
            EXPECT_TRUE(scene->IsConnecting());
        } else {
            EXPECT_TRUE(connects.empty());
            EXPECT_EQ(CSceneNetwork::kBadAddress, scene->GetMessage());
            EXPECT_TRUE(scene->IsEditing());  // the row stays open under the message
        }
        if (c.savedKey != nullptr) {
            const wchar_t* section = c.row == 0 ? L"LOCALHOST" : L"LAST_INPUT_ADDRESS";
            // A refused choice leaves the file as it was.
            EXPECT_EQ(std::wstring(c.saved), Stored(section, c.savedKey));
        }
        std::filesystem::remove(folder / "network.ini");
    }
}

TEST_F(SceneNetworkTest, EmptyListEntry_StaysInTheList) {
    auto scene = Make("[INPUT_ADDRESS_LIST]\n0=\n1=b:1\n");
    // The empty first entry keeps its slot, so the indices of the entries after it do not shift.
    EXPECT_EQ((std::vector<std::string>{"", "b:1"}), scene->GetAddressList());
    Open(*scene, 2);
    // With two entries, Up and Down both wrap between index 0 and index 1. The empty entry can be
    // browsed even though confirming it is refused.
    driver.Presses(*scene, {U});
    EXPECT_EQ(1, scene->GetListIndex());
    driver.Presses(*scene, {U});
    EXPECT_EQ(0, scene->GetListIndex());
    driver.Presses(*scene, {D});
    EXPECT_EQ(1, scene->GetListIndex());
}

TEST_F(SceneNetworkTest, Menu_WrapsOverFiveRowsIgnoresAnEarlyConfirmAndAnEmptyList) {
    auto scene = Make("", 0);
    // Each press spans two frames, so these two confirms fall inside frames 1 to 4 and are
    // dropped. The third confirm lands on frame 5 and opens row 0.
    driver.Presses(*scene, {A, A});  // frames 1 to 4
    EXPECT_FALSE(scene->IsEditing());
    driver.Presses(*scene, {A});
    EXPECT_TRUE(scene->IsEditing());
    driver.Presses(*scene, {X});
    EXPECT_FALSE(scene->IsEditing());
    // Up from row 0 wraps to the last of the five rows, 4.
    driver.Presses(*scene, {U});
    EXPECT_EQ(4, scene->GetSelectedRow());
    // Three downs from row 4 pass 0 and 1 and land on 2.
    driver.Presses(*scene, {D, D, D});
    EXPECT_EQ(2, scene->GetSelectedRow());
    // Row 2 opens only when the address list has entries, and this ini has none.
    driver.Presses(*scene, {A});
    EXPECT_FALSE(scene->IsEditing());  // no list
}

TEST_F(SceneNetworkTest, Dash_LeavesAfterNineFrames) {
    auto scene = Make("");
    // Dash from the menu jumps to row 4 and opens it on the same frame, which starts the leave.
    driver.Step(*scene, X);
    EXPECT_EQ(4, scene->GetSelectedRow());
    EXPECT_TRUE(scene->IsEditing());
    // After the dash frame and eight more, the scene is still on top.
    driver.Idle(*scene, 8);
    EXPECT_EQ(3, driver.manager->GetTopSceneId());
    // The next update pops the scene, leaving {0}.
    driver.Idle(*scene, 1);
    EXPECT_EQ((std::vector<int>{0}), driver.TakeStack());
}

TEST_F(SceneNetworkTest, Digits_TurnAndWrapUnderTheCursor) {
    auto scene = Make("[LOCALHOST]\nport=9000\n[LAST_INPUT_ADDRESS]\naddress=1.2.3.4:5\n");
    Open(*scene, 0);
    // The cursor opens on digit 0. Up turns 9000 ("09000") into "19000". Left wraps the cursor to
    // 4, and two downs turn that digit 0→9→8, giving "19008".
    driver.Presses(*scene, {U, L, D, D});
    EXPECT_EQ(4, scene->GetCursor());
    EXPECT_EQ("19008", scene->GetPortText());
    // Two rights from 4 wrap to 0 and then 1. Down turns that 9 into 8, giving "18008".
    driver.Presses(*scene, {R, R, D});
    EXPECT_EQ(1, scene->GetCursor());
    EXPECT_EQ("18008", scene->GetPortText());
    driver.Presses(*scene, {X});
    driver.Presses(*scene, {D});
    driver.Presses(*scene, {A});
    driver.Presses(*scene, {L, U, L, L, L, L, U});
    // Cursor 16 is the port's last digit, 12 its first: the colon and the dots are skipped.
    EXPECT_EQ(12, scene->GetCursor());
    EXPECT_EQ("001.002.003.004:10006", scene->GetAddressText());
}

TEST_F(SceneNetworkTest, Name_StepsThroughTheSetWithRepeat) {
    auto scene = Make("");
    Open(*scene, 3);
    // Down steps back in the character set, so N becomes M. In the name row, X writes a space
    // instead of closing. Two lefts from cursor 1 wrap to 11.
    driver.Presses(*scene, {D, R, X, L, L});  // "N" back to "M", a space over "O"
    EXPECT_EQ("M  NAME     ", scene->GetName());
    EXPECT_EQ(11, scene->GetCursor());
    // Held Up counts on its 1st frame, then on every fifth from the 20th: three steps from the space.
    for (int i = 0; i < 25; ++i) driver.Step(*scene, U);
    // The held Up steps on frames 1, 20 and 25, so the space moves to 'a', 'b' and then 'c'.
    driver.Step(*scene, 0);
    EXPECT_EQ('c', scene->GetName()[11]);
    // Three downs from 'c' pass 'b' and 'a' and return to the space.
    driver.Presses(*scene, {D, D, D});
    EXPECT_EQ(' ', scene->GetName()[11]);
    // Down from the space wraps to '~', the other end of the set.
    driver.Presses(*scene, {D});
    EXPECT_EQ('~', scene->GetName()[11]);
    // Up from '~' wraps to the space, and a second Up reaches 'a'.
    driver.Presses(*scene, {U, U});
    EXPECT_EQ('a', scene->GetName()[11]);
}

TEST_F(SceneNetworkTest, Name_IsSavedWithoutTrailingSpacesAndBlankAsNoName) {
    auto scene = Make("[USER]\nname=ab\n");
    Open(*scene, 3);
    driver.Presses(*scene, {A});
    EXPECT_FALSE(scene->IsEditing());
    EXPECT_EQ(L"ab", Stored(L"USER", L"name"));

    auto blank = Make("[USER]\nname=ab\n");
    Open(*blank, 3);
    // Each pair writes a space and moves right, blanking all twelve places.
    for (int i = 0; i < 12; ++i) driver.Presses(*blank, {X, R});
    EXPECT_EQ(std::string(12, ' '), blank->GetName());
    // An all-blank name becomes "NO NAME" on screen, and the file gets the same text without its
    // trailing spaces.
    driver.Presses(*blank, {A});
    EXPECT_EQ("NO NAME     ", blank->GetName());
    EXPECT_EQ(L"NO NAME", Stored(L"USER", L"name"));
}

TEST_F(SceneNetworkTest, Connecting_DashCancelsAndAFailureShowsMessage1For120Frames) {
    auto scene = Make("");
    Open(*scene, 0);
    driver.Presses(*scene, {A});
    ASSERT_TRUE(scene->IsConnecting());
    // The fake socket stays in Connecting, and no frame count ends the wait. The timeout in a
    // later test runs on the clock.
    driver.Idle(*scene, 200);  // message 0 stays while the socket connects
    EXPECT_EQ(CSceneNetwork::kConnecting, scene->GetMessage());
    driver.Step(*scene, X);
    EXPECT_FALSE(scene->IsConnecting());
    EXPECT_EQ(CSceneNetwork::kNoMessage, scene->GetMessage());

    // All three end states are handled alike: the connection drops, kConnectFailed is shown and
    // the scene stays on top.
    for (SocketStatus end :
         {SocketStatus::ConnectFailed, SocketStatus::ConnectTimedOut, SocketStatus::Closed}) {
        driver.Presses(*scene, {0, A, A});  // open the row, connect
        ASSERT_TRUE(scene->IsConnecting());
        socket->SetStatus(end);
        driver.Step(*scene, 0);
        EXPECT_FALSE(scene->IsConnecting());
        EXPECT_EQ(CSceneNetwork::kConnectFailed, scene->GetMessage());
        // The message lasts kMessageFrames updates counted from the failure frame, so it is still
        // shown one frame before the end.
        driver.Idle(*scene, CSceneNetwork::kMessageFrames - 1);
        EXPECT_EQ(CSceneNetwork::kConnectFailed, scene->GetMessage());
        driver.Step(*scene, A);  // the frame that clears the message takes no input
        EXPECT_EQ(CSceneNetwork::kNoMessage, scene->GetMessage());
        EXPECT_FALSE(scene->IsEditing());
        EXPECT_EQ(3, driver.manager->GetTopSceneId());
    }
}

TEST_F(SceneNetworkTest, Connected_ResetsTheClientStateHandsOverTheSocketAndLogsIn) {
    game::CConfig::GetInstance().twinStick = true;
    nextStatus = SocketStatus::Connected;
    auto scene = Make("[USER]\nname=alice\n");
    // Non-default values, so the reset below is visible field by field.
    driver.thread.GetNetwork().GetNetworkState() =
        game::ClientNetworkState{true, 41, game::kWatching, 5, 2, 1, true};
    const auto oldCenter = gmlib::smart_ptr<game::CClientGameCenter>(new game::CClientGameCenter);
    driver.thread.GetNetwork().SetClientGameCenter(oldCenter);
    driver.thread.GetNetwork().SetRelayPhase(1);
    Open(*scene, 0);
    // The confirm frame creates the socket. It is not handed over yet.
    driver.Step(*scene, A);
    FakeSocket* connection = socket;
    EXPECT_FALSE(driver.thread.GetNetwork().HoldsSocket());
    // This frame sees the socket as Connected and hands it to the game thread. That is why
    // HoldsSocket only turns true here.
    driver.Step(*scene, 0);

    EXPECT_FALSE(scene->IsConnecting());
    EXPECT_TRUE(driver.thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(0, driver.thread.GetNetwork().GetRelayPhase());
    EXPECT_EQ(CSceneNetwork::kReceiveTimeout, connection->GetReceiveTimeout());
    const game::ClientNetworkState& state = driver.thread.GetNetwork().GetNetworkState();
    // The reset sets the serial to 1, lobby state and table to 0, the queue position to -1, and
    // clears the pending request and the mirror flag.
    EXPECT_EQ(1u, state.messageSerial);
    EXPECT_EQ(0, state.lobbyState);
    EXPECT_EQ(0, state.currentTable);
    EXPECT_EQ(-1, state.queuePosition);
    EXPECT_FALSE(state.requestPending || state.mirror);
    EXPECT_FALSE(driver.thread.GetNetwork().GetClientGameCenter().IsEmpty());
    EXPECT_NE(oldCenter.get(), driver.thread.GetNetwork().GetClientGameCenter().get());
    // A new, empty game center replaces the one set above instead of the old one being cleared.
    EXPECT_TRUE(driver.thread.GetNetwork().GetClientGameCenter()->tables.empty());

    const std::vector<std::uint8_t> sent = connection->TakeSent();
    // The scene sends exactly one 36-byte message, parsed here as C2S_Login.
    ASSERT_EQ(36u, sent.size());
    EXPECT_EQ(0u, P::ReadU32(sent.data()));
    P::C2S_Login login;
    ASSERT_TRUE(P::Parse(sent, login));
    EXPECT_EQ(0x20404u, login.version);
    EXPECT_EQ("alice       ", std::string(login.name.begin(), login.name.end()));
    // twinStick was set at the start of this test, and the login carries it as controlType 1.
    EXPECT_EQ(1u, login.controlType);
    EXPECT_EQ(0u, login.reserved + login.mirror);
    EXPECT_EQ(CSceneNetwork::kConnecting, scene->GetMessage());
    // The handover pushes 4 while the network scene stays beneath it.
    EXPECT_EQ((std::vector<int>{0, 3, 4}), driver.TakeStack());
}

// The platform layer's clipboard, on the offscreen driver.
class ClipboardSession {
public:
    ClipboardSession() {
        // Set before Install, so SDL initialises with the offscreen video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EXPECT_TRUE(platform::winui::Install());
    }
    ~ClipboardSession() { platform::winui::Uninstall(); }
    // The block holds the text with its terminating NUL, so its size is strlen + 1.
    void Set(const char* text) {
        const std::size_t size = std::strlen(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), text, size);
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_TRUE(EmptyClipboard());
        // Empty text only empties the clipboard. The block is freed here because nothing took it.
        if (size > 1) {
            EXPECT_EQ(block, SetClipboardData(CF_TEXT, block));
        } else {
            GlobalFree(block);
        }
        EXPECT_TRUE(CloseClipboard());
    }
};

// A paste needs a full dotted quad of octets up to three digits and a port. Text of 8 characters
// or fewer, including empty text, is ignored without a message. A four-digit octet, a six-digit
// port or a host name gives kBadClipboard and leaves the address unchanged. Pasting never
// connects, and the row stays open.
TEST_F(SceneNetworkTest, LeftWeapon_PastesAnAddressFromTheClipboard) {
    ClipboardSession clipboard;
    const struct {
        const char* text;
        const char* address;
        int message;
    } cases[] = {
        {"192.168.1.2:5015", "192.168.001.002:05015", CSceneNetwork::kNoMessage},
        {"1.2.3.4:5", "001.002.003.004:00005", CSceneNetwork::kNoMessage},
        {"1.2.3:45", "127.000.000.001:05015", CSceneNetwork::kNoMessage},  // 8 characters: ignored
        {"", "127.000.000.001:05015", CSceneNetwork::kNoMessage},
        {"1921.168.1.2:5015", "127.000.000.001:05015", CSceneNetwork::kBadClipboard},
        {"192.168.1.2:123456", "127.000.000.001:05015", CSceneNetwork::kBadClipboard},
        {"server.example:5015", "127.000.000.001:05015", CSceneNetwork::kBadClipboard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clipboard.Set(c.text);
        auto scene = Make("");
        Open(*scene, 1);
        driver.Step(*scene, LW);
        EXPECT_EQ(c.address, scene->GetAddressText());
        EXPECT_EQ(c.message, scene->GetMessage());
        EXPECT_TRUE(scene->IsEditing());
        EXPECT_TRUE(connects.empty());
    }
    bool openedElsewhere = false;  // the scene closed the clipboard again
    // Opened from another thread, so the check does not rest on the test thread's own clipboard
    // ownership.
    std::thread([&] { openedElsewhere = OpenClipboard(nullptr) && CloseClipboard(); }).join();
    EXPECT_TRUE(openedElsewhere);
}

TEST_F(SceneNetworkTest, AServerThatNeverAnswers_GivesMessage1After5Seconds) {
    loopback::WinSockSession session;
    {
        // The fake clock starts at 1000 ms. The timeout is measured from the confirm, not from
        // zero.
        platform::ScopedFakeClock clock(1000);
        // Created with 0, and the listener's port is then read back into the ini.
        loopback::Listener listener(0);
        // With the backlog full, the scene's connect can neither complete nor be refused, so only
        // the timeout can end it.
        listener.FillBacklog();
        WriteIni("[LOCALHOST]\nport=" + std::to_string(listener.port) + "\n");
        CSceneNetwork scene;
        // Built without the fixture's connector, so this scene opens its own socket to the
        // listener.
        scene.Init(&driver.thread);
        driver.Idle(scene, 5);
        driver.Presses(scene, {A, A});
        ASSERT_TRUE(scene.IsConnecting());
        // At 4999 ms the scene is still connecting. One more millisecond, exactly 5000, ends the
        // attempt.
        clock.Advance(4999);
        driver.Step(scene, 0);
        EXPECT_TRUE(scene.IsConnecting());
        clock.Advance(1);
        driver.Step(scene, 0);
        EXPECT_FALSE(scene.IsConnecting());
        EXPECT_EQ(CSceneNetwork::kConnectFailed, scene.GetMessage());
    }
    // Polled rather than checked once, because the scene's connect objects are gone only some time
    // after the scene is destroyed.
    EXPECT_TRUE(platform::test::WaitUntil([] { return gmlib::CSocket::LiveConnectObjects() == 0; }));
}

TEST_F(SceneNetworkTest, AgainstTheServer_LogsInAndOpensTheGameCenter) {
    loopback::WinSockSession session;
    // AutoStart makes the server listen at once. The line waited for below confirms that it does.
    servertest::ServerProcess server(
        "[CONNECT]\nAutoStart=1\n[ERROR]\nAutoReport=0\n[Table0]\nTitle=First\n");
    ASSERT_NE("", server.WaitForLine("log The server is running."));
    WriteIni("[LOCALHOST]\nport=" + std::to_string(server.Port()) + "\n[USER]\nname=alice\n");
    // Taken before connecting: the login may be out, and the server's line written, as soon as the
    // scene hands the socket over.
    const std::size_t mark = server.Mark();
    CSceneNetwork scene;
    scene.Init(&driver.thread);
    driver.Idle(scene, 5);
    driver.Presses(scene, {A, A});
    // Keeps stepping until the socket connects and the scene pushes 4.
    ASSERT_TRUE(platform::test::WaitUntil([&] {
        driver.Step(scene, 0);
        return driver.manager->GetTopSceneId() == 4;
    }));
    EXPECT_TRUE(driver.thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(1u, driver.thread.GetNetwork().GetNetworkState().messageSerial);
    // The input thread's polls carry the login out once the server's seed has come in.
    ASSERT_TRUE(platform::test::WaitUntil([&] {
        // Empty input frames keep the input thread polling, and those polls send the login. The
        // loop waits until the server logs user-add after the mark.
        driver.thread.PushInput(0, 0, 0);
        return !server.WaitForLine("user-add", mark, 10).empty();
    }));
    // A second mark, so only the reply to the users command is searched.
    const std::size_t listed = server.Mark();
    server.Command("users");
    EXPECT_NE(std::string::npos, server.WaitForLine("user ", listed).find("alice"));
    EXPECT_EQ((std::vector<int>{0, 3, 4}), driver.TakeStack());
}

}  // namespace
