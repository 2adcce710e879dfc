/*
 * Checks GameThread behaviour that needs neither a started thread nor a window, using instances
 * built from two nulls. Button queries run over a history set directly through SetHistory. Further
 * tests cover offline input queueing, serial numbering of client messages around SetSocket and the
 * relay phase, network settings written beside the program, and NameToString's bounded copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "framework/testing/FakeSocket.h"
#include "framework/ui/VirtualKey.h"
#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/tests/TestFiles.h"

namespace {

// Entries are listed newest first and each sets extra to buttons << 4, so 0x10 gives extra 0x100.
// The history is then padded with default entries up to kHistoryLength.
std::deque<game::InputEntry> History(std::initializer_list<std::uint32_t> newestFirst) {
    std::deque<game::InputEntry> history;
    for (std::uint32_t buttons : newestFirst) history.push_back({buttons, buttons << 4});
    history.resize(game::GameThread::kHistoryLength);
    return history;
}

// The cases show a trigger only when every mask bit is set in the newest entry and none was set in
// the one before; {0x30, 0x10} fails because 0x10 was already held.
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
    // 0x1 is set in the three newest entries (0x1, 0x3, 0x1) and then missing from 0x2, giving 3.
    // 0x2 is absent from the newest entry, giving 0.
    EXPECT_EQ(3u, thread.GetButtonHoldFrames(0x1));
    EXPECT_EQ(0u, thread.GetButtonHoldFrames(0x2));
    // A history that holds 0x8 in every one of its 60 entries shows that the count stops at the
    // history's length.
    std::deque<game::InputEntry> held(game::GameThread::kHistoryLength, game::InputEntry{0x8, 0});
    thread.SetHistory(held);
    EXPECT_EQ(60u, thread.GetButtonHoldFrames(0x8));
}

TEST(GameThread, OfflinePushInput_QueuesAndSendSendsNothing) {
    game::GameThread thread(nullptr, nullptr);
    // With no socket, both inputs stay queued, and Send returns without effect for both a normal
    // and a zero-length buffer.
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
    // The serial advances even with nothing connected, so this first message takes serial 1.
    thread.GetNetwork().SendWithSerial(game::MatchServerProtocol::C2S_LoadingDone{});
    EXPECT_EQ(1u, thread.GetNetwork().GetNetworkState().messageSerial);
    thread.GetNetwork().SetRelayPhase(1);
    auto* socket = new game::testing::FakeSocket(1);
    thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
    // The phase set to 1 just above goes back to 0 once a socket is attached.
    EXPECT_EQ(0, thread.GetNetwork().GetRelayPhase());
    thread.GetNetwork().SendWithSerial(game::MatchServerProtocol::C2S_StopWatching{});
    thread.GetNetwork().SendWithSerial(game::MatchServerProtocol::C2S_MatchResult{.winner = 2, .matchId = 9});
    const std::vector<std::uint8_t> sent = socket->TakeSent();
    // The 24 bytes hold both messages sent after connecting; reading them as six host-order words
    // checks their exact layout.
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
    // Three messages took serials 1 to 3, and detaching the socket leaves the counter where it
    // was.
    EXPECT_EQ(3u, thread.GetNetwork().GetNetworkState().messageSerial);
}

TEST(GameThread, SaveNetworkSettings_WritesBesideTheProgram) {
    const auto folder = testfiles::FreshFolder();
    game::CConfig& config = game::CConfig::GetInstance();
    const std::wstring saved = config.programFolder;
    config.programFolder = testfiles::Win(folder) + L"\\";
    game::GameThread thread(nullptr, nullptr);
    thread.SaveNetworkSettings(L"USER", L"name", L"PLAYER");
    // The folder is restored right after the write, before any expectation runs, so a failing
    // check cannot leave the singleton pointing at the test folder.
    config.programFolder = saved;
    EXPECT_EQ("[USER]\nname=PLAYER\n", testfiles::ReadFile(folder / "network.ini"));
}

TEST(GameThread, NameToString_StopsAtTheFirstZeroOrAfter12Bytes) {
    // With no zero byte in the name, all 12 bytes come back.
    const char full[12] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
    EXPECT_EQ("ABCDEFGHIJKL", game::NameToString(full));
    // The bytes after the first zero, such as 'X', are dropped.
    const char shortName[12] = {'N', 'O', 0, 'X'};
    EXPECT_EQ("NO", game::NameToString(shortName));
}

// A pad that counts its polls and answers a fixed word.
}  // namespace
