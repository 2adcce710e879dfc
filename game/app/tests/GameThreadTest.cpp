#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

#include "framework/testing/FakeSocket.h"
#include "framework/ui/VirtualKey.h"
#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/InputThread.h"
#include "game/app/tests/TestFiles.h"
#include "platform/win32/Time.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/SdlWindows.h"

namespace {

std::deque<game::InputEntry> History(std::initializer_list<std::uint32_t> newestFirst) {
    std::deque<game::InputEntry> history;
    for (std::uint32_t buttons : newestFirst) history.push_back({buttons, buttons << 4});
    history.resize(game::GameThread::kHistoryLength);
    return history;
}

TEST(GameThread, IsButtonTriggered_OnlyInTheFrameTheBitsCompleted) {
    game::GameThread thread(nullptr, nullptr);
    struct Case {
        std::initializer_list<std::uint32_t> history;
        std::uint32_t mask, word;
        bool expected;
    } const cases[] = {
        {{0x10, 0x00}, 0x10, 0, true},  {{0x10, 0x10}, 0x10, 0, false},  // held
        {{0x30, 0x00}, 0x30, 0, true},  {{0x30, 0x10}, 0x30, 0, false},  // one of them was there before
        {{0x10, 0x00}, 0x30, 0, false},                                  // not complete
        {{0x10, 0x00}, 0x100, 1, true},                                  // extra holds buttons << 4 here
        {{0x00, 0x00}, 0x10, 0, false},
    };
    for (const Case& c : cases) {
        thread.SetHistory(History(c.history));
        EXPECT_EQ(c.expected, thread.IsButtonTriggered(c.mask, c.word)) << std::hex << c.mask;
    }
}

TEST(GameThread, GetButtonHoldFrames_CountsFromTheNewestAndStopsAt60) {
    game::GameThread thread(nullptr, nullptr);
    thread.SetHistory(History({0x1, 0x3, 0x1, 0x2, 0x1}));
    EXPECT_EQ(3u, thread.GetButtonHoldFrames(0x1));
    EXPECT_EQ(0u, thread.GetButtonHoldFrames(0x2));
    std::deque<game::InputEntry> held(game::GameThread::kHistoryLength, game::InputEntry{0x8, 0});
    thread.SetHistory(held);
    EXPECT_EQ(60u, thread.GetButtonHoldFrames(0x8));
}

TEST(GameThread, OfflinePushInput_QueuesAndSendSendsNothing) {
    game::GameThread thread(nullptr, nullptr);
    thread.PushInput(0x10, 0, 0);
    thread.PushInput(0x20, 0, 0);
    thread.GetNetwork().Send("abc", 3);
    thread.GetNetwork().Send("", 0);
    EXPECT_EQ(2u, thread.InputQueueSize());
}

// Every client message takes the next serial, also while nothing is connected; a connection set
// afterwards starts outside a match (relay phase 0) and receives the messages flushed.
TEST(GameThread, SendWithSerial_NumbersEachMessageAndSetSocketResetsTheRelayPhase) {
    game::GameThread thread(nullptr, nullptr);
    thread.GetNetwork().SendWithSerial(game::MatchServerProtocol::C2S_LoadingDone{});
    EXPECT_EQ(1u, thread.GetNetwork().GetNetworkState().messageSerial);
    thread.GetNetwork().SetRelayPhase(1);
    auto* socket = new game::testing::FakeSocket(1);
    thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
    EXPECT_EQ(0, thread.GetNetwork().GetRelayPhase());
    thread.GetNetwork().SendWithSerial(game::MatchServerProtocol::C2S_StopWatching{});
    thread.GetNetwork().SendWithSerial(game::MatchServerProtocol::C2S_MatchResult{.winner = 2, .matchId = 9});
    const std::vector<std::uint8_t> sent = socket->TakeSent();
    ASSERT_EQ(24u, sent.size());
    std::uint32_t words[6];
    std::memcpy(words, sent.data(), sizeof words);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 0x8100000A, 2, 0x81000007, 2, 9}),
              std::vector<std::uint32_t>(words, words + 6));
    // Offline inputs still queue with a socket outside a match; the queue empties under the lock.
    thread.PushInput(0x10, 0, 0);
    EXPECT_EQ(1u, thread.InputQueueSize());
    thread.ClearInputQueue();
    EXPECT_EQ(0u, thread.InputQueueSize());
    thread.GetNetwork().SetSocket({});
    EXPECT_EQ(3u, thread.GetNetwork().GetNetworkState().messageSerial);
}

TEST(GameThread, SaveNetworkSettings_WritesBesideTheProgram) {
    const auto folder = testfiles::FreshFolder();
    game::CConfig& config = game::CConfig::GetInstance();
    const std::wstring saved = config.programFolder;
    config.programFolder = testfiles::Win(folder) + L"\\";
    game::GameThread thread(nullptr, nullptr);
    thread.SaveNetworkSettings(L"USER", L"name", L"PLAYER");
    config.programFolder = saved;
    EXPECT_EQ("[USER]\nname=PLAYER\n", testfiles::ReadFile(folder / "network.ini"));
}

TEST(GameThread, NameToString_StopsAtTheFirstZeroOrAfter12Bytes) {
    const char full[12] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
    EXPECT_EQ("ABCDEFGHIJKL", game::NameToString(full));
    const char shortName[12] = {'N', 'O', 0, 'X'};
    EXPECT_EQ("NO", game::NameToString(shortName));
}

// A pad that counts its polls and answers a fixed word.
class CountingPad : public gmlib::IInputDevice {
public:
    std::uint32_t Poll() override {
        ++polls;
        return 0x1010;
    }
    std::atomic<int> polls{0};
};

class InputThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(platform::winui::Install());
        platform::winui::SetMessageBoxHook(
            [this](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
                std::lock_guard guard(mutex);
                boxes.push_back(caption + L": " + text);
                return IDOK;
            });
        virtualKey.SetDevice(&pad);
    }
    void TearDown() override {
        platform::winui::SetMessageBoxHook(nullptr);
        platform::winui::Uninstall();
    }
    std::size_t Boxes() {
        std::lock_guard guard(mutex);
        return boxes.size();
    }

    CountingPad pad;
    gmlib::CVirtualKey virtualKey;
    std::mutex mutex;
    std::vector<std::wstring> boxes;
};

TEST_F(InputThreadTest, EachTick_HandsThePadWordToTheGameThread) {
    game::GameThread gameThread(nullptr, nullptr);
    game::InputThread input(&gameThread, &virtualKey, nullptr);
    input.Start();
    while (gameThread.InputQueueSize() < 3) std::this_thread::yield();
    input.Stop();
    EXPECT_GE(gameThread.InputQueueSize(), 3u);
    EXPECT_EQ(0u, Boxes());
}

TEST_F(InputThreadTest, Watchdog_TripsOnlyOnAStampOlderThan5s) {
    platform::ScopedFakeClock clock(100000);
    game::GameThread gameThread(nullptr, nullptr);
    {
        // Stamp 0: the loop has not started, however long that takes.
        game::InputThread input(&gameThread, &virtualKey, nullptr);
        input.Start();
        clock.Advance(60000);
        while (input.GetTicks() < 3) std::this_thread::yield();
        input.Stop();
        EXPECT_EQ(0u, Boxes());
    }
    gameThread.StampFrame(clock.Now() - 5000);
    {
        game::InputThread input(&gameThread, &virtualKey, nullptr);
        input.Start();
        while (input.GetTicks() < 3) std::this_thread::yield();
        input.Stop();
        EXPECT_EQ(0u, Boxes());
    }
    // A frame that began after the watchdog read the clock is no freeze.
    gameThread.StampFrame(clock.Now() + 1);
    {
        game::InputThread input(&gameThread, &virtualKey, nullptr);
        input.Start();
        while (input.GetTicks() < 3) std::this_thread::yield();
        input.Stop();
        EXPECT_EQ(0u, Boxes());
    }
    gameThread.StampFrame(clock.Now() - 5001);
    game::InputThread input(&gameThread, &virtualKey, nullptr);
    input.Start();
    while (input.IsRunning()) std::this_thread::yield();
    EXPECT_EQ(1u, input.GetTicks());
    ASSERT_EQ(1u, Boxes());
    EXPECT_EQ(
        L"Error: ゲームスレッドが5秒以上停止しました。何かエラーが起きたと考えられます。"
        L"対戦中だった場合はリプレイファイルが生成されました。開発元へ報告をいただけると幸いです。",
        boxes[0]);
}

TEST(InputThreadWatchdog, IsFrozen_ComparesTheTimeSinceTheStampAcrossTheClocksWrap) {
    const struct {
        DWORD now, stamp;
        bool frozen;
    } cases[] = {
        {10000, 0, false},         {10000, 5000, false},      {10001, 5000, true},
        {10000, 10001, false},     {0xFFFFFFF0u, 5, false},    // a later stamp, also across the wrap
        {500, 0xFFFFF000u, false}, {1000, 0xFFFFF000u, true},  // the clock wrapped since the stamp
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frozen, game::InputThread::IsFrozen(c.now, c.stamp)) << c.now << " " << c.stamp;
}

}  // namespace
