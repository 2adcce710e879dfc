// The network step on a game thread that never runs: the server's bytes go into a fake socket.
#include "game/app/tests/NetworkStepFixture.h"

namespace {

using namespace networktest;

// Every server id: how many bytes it waits for, and whether the loop goes on to the next message.
TEST_F(NetworkStepTest, EveryServerId_WaitsForItsSizeAndStopsOrGoesOn) {
    // What brings the client to where the server sends the message.
    const std::vector<Bytes> none,
        player = {Wire(SelectRecord(0))}, loading = {Wire(SelectRecord(0)), Wire(MatchRecord(0))},
        playing = {Wire(SelectRecord(0)), Wire(MatchRecord(0)), Wire(P::S2C_BattleStart{})},
        watching = {Wire(MatchRecord(2)), Wire(P::S2C_BattleStart{})};
    // One row per server id: the wire size the step must wait for, whether the step's loop goes on
    // to a following message in the same call, whether the socket survives, and the messages that
    // first bring the client to the state in which the server would send it. `before` refers to
    // the vectors above, which outlive the array.
    struct Case {
        Bytes message;
        std::size_t size;
        bool next;
        bool keepsSocket;
        const std::vector<Bytes>& before;
    } const cases[] = {
        {Wire(P::S2C_Pong{.clientTime = 1}), 12, true, true, none},
        {Wire(P::S2C_LoginRefused{}), 8, false, false, none},
        {Wire(P::S2C_Disconnect{}), 4, false, false, none},
        {Wire(P::S2C_TableInfo{}), 108, true, true, none},
        {Wire(P::S2C_SeatNames{}), 36, true, true, none},
        {Wire(P::S2C_QueueLength{}), 16, true, true, none},
        {Wire(P::S2C_WinStreaks{}), 20, true, true, none},
        {Wire(SelectRecord()), 108, false, true, none},
        {Wire(MatchRecord(0)), 108, false, true, player},
        {Wire(P::S2C_BattleStart{}), 8, false, true, loading},
        {Wire(P::S2C_QueuePosition{}), 16, true, true, none},
        {Wire(P::S2C_SeatLost{}), 8, true, true, none},
        {Wire(P::S2C_TableJoined{}), 16, true, true, none},
        {Wire(P::S2C_TableLeft{}), 8, true, true, none},
        {Wire(P::S2C_WatchStarted{}), 8, true, true, none},
        {Wire(P::S2C_WatchEnded{}), 8, false, true, none},
        {Wire(P::S2C_OpponentLost{}), 8, false, true, player},
        {Wire(P::S2C_MatchResult{.winner = 1}), 16, true, true, playing},
        {Wire(P::S2C_Notice{}), 72, true, true, none},
        {Wire(P::S2C_NoticeOff{}), 8, true, true, none},
        {Wire(P::S2C_InputFrame{}), 16, true, true, player},
        {Wire(P::S2C_UserCount{.count = 5}), 12, true, true, none},
        {Wire(P::S2C_LeaveRefused{}), 8, true, true, none},
        {Wire(P::S2C_MirrorMode{}), 8, true, true, none},
        {Wire(P::S2C_WatchFrame{}), 12, true, true, watching},
    };
    // Delivered right behind the message under test: the user count becomes 77 only when the loop
    // goes on past that message within the same step, and the marker's bytes stay buffered when
    // the loop stops.
    const Bytes marker = Wire(P::S2C_UserCount{.count = 77});
    for (const Case& c : cases) {
        const std::uint32_t id = P::ReadU32(c.message.data());
        SCOPED_TRACE(::testing::Message() << std::hex << id);
        // A fresh host for each id, so that no state, buffered byte or error kind carries over
        // from the case before.
        game::testing::FakeNetworkHost t;
        game::testing::FakeSocket* sock = &t.ConnectInGameCenter();
        game::CClientGameCenter* c2 = t.GetNetwork().GetClientGameCenter().get();
        // Ties the table's size to what the protocol's own builder produces, so the delivery below
        // is exactly one byte short.
        ASSERT_EQ(c.size, c.message.size());
        for (const Bytes& message : c.before) {
            sock->Deliver(message.data(), message.size());
            t.NetworkStep();
        }
        ASSERT_TRUE(t.GetNetwork().HoldsSocket());

        // One byte short: nothing is taken.
        sock->Deliver(c.message.data(), c.size - 1);
        t.NetworkStep();
        // A partial message must not release the socket, whatever its id.
        ASSERT_TRUE(t.GetNetwork().HoldsSocket());
        EXPECT_EQ(c.size - 1, sock->GetInputBuffer().size());

        // The missing byte and the marker arrive together, so a single step sees both.
        sock->Deliver(c.message.data() + c.size - 1, 1);
        sock->Deliver(marker.data(), marker.size());
        t.NetworkStep();
        EXPECT_EQ(c.keepsSocket, t.GetNetwork().HoldsSocket());
        // The fresh game center's count is 0, so 77 proves the marker was handled in this step and
        // 0 that it was not.
        EXPECT_EQ(c.next ? 77 : 0, c2->userCount);
        // A released socket takes its buffer with it, so the buffer is only checked when the
        // socket stays.
        if (c.keepsSocket) {
            EXPECT_EQ(c.next ? 0u : marker.size(), sock->GetInputBuffer().size());
        }
        // A kept socket leaves kind 0, except id 0x80000010, which leaves 1; a released one gives
        // 3 for id 0x80000001 and 2 for any other. These are the kinds the error-kind test below
        // gets for an opponent lost while connected (1) and a refused login (3).
        EXPECT_EQ(c.keepsSocket ? (id == 0x80000010u ? 1 : 0) : (id == 0x80000001u ? 3 : 2),
                  t.GetNetwork().GetErrorKind());
    }
}

TEST_F(NetworkStepTest, UnknownOrClientId_ReleasesAndOpensTheDialogWithKind2) {
    // 0x81000000 is the id the keep-alive test reads from the client's own ping, so an echo of a
    // client id is refused like an unknown one.
    for (std::uint32_t id : {0x80000019u, 0x81000000u, 0x12345678u}) {
        game::testing::FakeNetworkHost t;
        game::testing::FakeSocket* sock = &t.ConnectInGameCenter();
        game::CSceneManager* s = t.manager;
        // Only the four id bytes are delivered: the release comes from the id alone, without
        // waiting for a body.
        Bytes bytes(4);
        P::WriteU32(bytes.data(), id);
        sock->Deliver(bytes.data(), bytes.size());
        t.NetworkStep();
        EXPECT_FALSE(t.GetNetwork().HoldsSocket());
        EXPECT_EQ(2, t.GetNetwork().GetErrorKind());
        // Scene 0 with scene 7 on top, the stack every kind-2 release in these tests leaves.
        EXPECT_EQ((std::deque<int>{0, 7}), s->GetIds());
    }
}

TEST_F(NetworkStepTest, ThreeWholeMessagesAndAPartialFourth_TheFourthWaits) {
    const Bytes fourth = Wire(P::S2C_UserCount{.count = 9});
    const Bytes all =
        Join({Wire(P::S2C_UserCount{.count = 3}), Wire(P::S2C_MirrorMode{}),
              Wire(P::S2C_QueueLength{.table = 0, .length = 4}), Bytes(fourth.begin(), fourth.begin() + 5)});
    // The first three messages are all handled in this one step, since none of them stops the
    // loop; the fourth's first 5 bytes wait in the buffer.
    Step(all);
    EXPECT_EQ(3, center->userCount);
    EXPECT_TRUE(thread.GetNetwork().GetNetworkState().mirror);
    EXPECT_EQ(4, center->FindTable(0)->queueLength);
    EXPECT_EQ(5u, Buffered());
    // The rest of the fourth completes it in the next step and the buffer ends empty.
    Step(Bytes(fourth.begin() + 5, fourth.end()));
    EXPECT_EQ(9, center->userCount);
    EXPECT_EQ(0u, Buffered());
}

TEST_F(NetworkStepTest, SelectStartAndAFrameInOneRead_TheFrameIsQueuedByTheNextCall) {
    Step(Join({Wire(SelectRecord()), Wire(P::S2C_InputFrame{.packedPad = P::PackPadWords(0x12, 0x34)})}));
    // The select start stops the loop (its row in the first test has next false), so the frame
    // behind it is still in the buffer: nothing queued yet, relay phase 1, scenes 6 and 5 pushed.
    EXPECT_EQ(1, thread.GetNetwork().GetRelayPhase());
    EXPECT_EQ(0u, thread.GetNetwork().GetServerFrames().size());
    EXPECT_EQ((std::vector<int>{0, 4, 6, 5}), Stack());
    // Moving the clock 7 ms before the next call gives the frame an arrival time of 50000 + 7 =
    // 50007: the time is taken when the frame is queued, not when its bytes came.
    clock.Advance(7);
    thread.NetworkStep();
    ASSERT_EQ(1u, thread.GetNetwork().GetServerFrames().size());
    // PackPadWords puts its first word in `buttons` and its second in `extra`.
    EXPECT_EQ(0x12u, thread.GetNetwork().GetServerFrames()[0].input.buttons);
    EXPECT_EQ(0x34u, thread.GetNetwork().GetServerFrames()[0].input.extra);
    EXPECT_EQ((std::deque<DWORD>{50007}), thread.GetNetwork().GetArrivalTimes());
}

// Frames come only in their match (the sequence tests): there, a relayed frame outside relay phase 1
// and a watch frame outside watch mode are dropped.
TEST_F(NetworkStepTest, FramesOutsideTheirPhaseOrMode_AreDropped) {
    Step(Wire(SelectRecord(0)));
    // Phase 2 right after the select start: the frame that follows is dropped, leaving neither a
    // frame nor an arrival time.
    thread.GetNetwork().SetRelayPhase(2);
    Step(Wire(P::S2C_InputFrame{.packedPad = 0x00020001}));
    EXPECT_EQ(0u, thread.GetNetwork().GetServerFrames().size());
    EXPECT_TRUE(thread.GetNetwork().GetArrivalTimes().empty());

    Reconnect();
    // A match record for seat 2 is the watching case (the records test finds watch mode for it),
    // then the battle starts.
    Play({Wire(MatchRecord(2)), Wire(P::S2C_BattleStart{})});
    const Bytes watch = Wire(P::S2C_WatchFrame{.packedPad = 0x00020001});
    // In playback mode the watch frame is dropped; only watch mode queues it.
    thread.GetBattleInfo().mode = game::kPlaybackMode;
    Step(watch);
    EXPECT_EQ(0u, thread.GetNetwork().GetWatchFrames().size());
    thread.GetBattleInfo().mode = game::kWatchMode;
    Step(watch);
    ASSERT_EQ(1u, thread.GetNetwork().GetWatchFrames().size());
    // 0x00020001 splits into pad0 1 from the low half and pad1 2 from the high half.
    EXPECT_EQ(1u, thread.GetNetwork().GetWatchFrames()[0].pad0);
    EXPECT_EQ(2u, thread.GetNetwork().GetWatchFrames()[0].pad1);
    // A dropped frame is no protocol error: the connection stays.
    EXPECT_TRUE(thread.GetNetwork().HoldsSocket());
}

// A one-bit change anywhere after the id fails the check: the bytes are gone and the dialog opens.
TEST_F(NetworkStepTest, OneBitChangedInAnyMessage_ReleasesWithKind2) {
    const Bytes messages[] = {Wire(P::S2C_Pong{}),       Wire(P::S2C_LoginRefused{}),
                              Wire(P::S2C_TableInfo{}),  Wire(SelectRecord()),
                              Wire(P::S2C_Notice{}),     Wire(P::S2C_InputFrame{}),
                              Wire(P::S2C_WatchFrame{}), Wire(P::S2C_OpponentLost{})};
    for (const Bytes& message : messages) {
        // The first byte after the id, the middle byte and the last byte.
        for (std::size_t at : {std::size_t{4}, message.size() / 2, message.size() - 1}) {
            // Skips a position inside the id, which size / 2 would give for a message under 8
            // bytes.
            if (at < 4) continue;
            SCOPED_TRACE(::testing::Message() << std::hex << P::ReadU32(message.data()) << " byte " << at);
            game::testing::FakeNetworkHost t;
            game::testing::FakeSocket* sock = &t.ConnectInGameCenter();
            game::CSceneManager* s = t.manager;
            // Scene 9 on top shows that the release cuts the stack back to {0, 7} whatever lies
            // above.
            s->PushScene(9);
            Bytes broken = message;
            // Flips bit 4 of that byte; the id is untouched, so the step still knows the message
            // and its size.
            broken[at] ^= 0x10;
            sock->Deliver(broken.data(), broken.size());
            t.NetworkStep();
            EXPECT_FALSE(t.GetNetwork().HoldsSocket());
            EXPECT_EQ(2, t.GetNetwork().GetErrorKind());
            EXPECT_EQ((std::deque<int>{0, 7}), s->GetIds());
        }
    }
}

TEST_F(NetworkStepTest, ErrorKinds_RefusalIsKeptAndALaterLossAfterOpponentLostBecomes2) {
    // A bare disconnect.
    SetStack({0, 4, 10});
    Step(Wire(P::S2C_Disconnect{}));
    EXPECT_FALSE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(2, thread.GetNetwork().GetErrorKind());
    EXPECT_EQ((std::vector<int>{0, 7}), Stack());

    // A refused login: kind 3, which the connection check keeps.
    thread.GetNetwork().SetErrorKind(0);
    thread.GetNetwork().SetSocket(
        gmlib::smart_ptr<gmlib::ISocket>(socket = new game::testing::FakeSocket(2)));
    SetStack({0, 3});
    Step(Wire(P::S2C_LoginRefused{}));
    EXPECT_FALSE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(3, thread.GetNetwork().GetErrorKind());
    EXPECT_EQ((std::vector<int>{0, 7}), Stack());

    // The opponent lost: the dialog over the game center, still connected; then the connection ends.
    thread.GetNetwork().SetErrorKind(0);
    thread.GetNetwork().SetSocket(
        gmlib::smart_ptr<gmlib::ISocket>(socket = new game::testing::FakeSocket(3)));
    SetStack({0, 4});
    Step(Wire(SelectRecord()));
    // After a select start, the opponent lost gives kind 1, keeps the socket and pushes the dialog
    // over the game center instead of cutting the stack.
    Step(Wire(P::S2C_OpponentLost{}));
    EXPECT_TRUE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(1, thread.GetNetwork().GetErrorKind());
    EXPECT_EQ((std::vector<int>{0, 4, 7}), Stack());
    // The later loss turns kind 1 into 2 and cuts the stack back as a bare disconnect does.
    socket->TimeOut();
    thread.NetworkStep();
    EXPECT_FALSE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(2, thread.GetNetwork().GetErrorKind());
    EXPECT_EQ((std::vector<int>{0, 7}), Stack());
}

TEST_F(NetworkStepTest, KeepAlive_PingsOnlyAfterMoreThan1000msAndPongSetsThePing) {
    // The fixture's constructor stepped once at 50000, so at 51000 exactly 1000 ms have passed and
    // no ping goes out.
    clock.Advance(1000);
    thread.NetworkStep();
    EXPECT_TRUE(socket->TakeSent().empty());
    // At 51001 the ping is due; sending Ready afterwards flushes both together.
    clock.Advance(1);
    thread.NetworkStep();
    thread.GetNetwork().SendWithSerial(P::C2S_Ready{});  // flushes
    const Bytes sent = socket->TakeSent();
    // A 12-byte ping then an 8-byte Ready: the serial at offset 0, the id at 4 and the client time
    // 51001 at 8; Ready's serial, at 12, is the ping's plus one.
    ASSERT_EQ(12u + 8u, sent.size());
    EXPECT_EQ(0x81000000u, P::ReadU32(sent.data() + 4));
    EXPECT_EQ(51001u, P::ReadU32(sent.data() + 8));
    EXPECT_EQ(P::ReadU32(sent.data()) + 1, P::ReadU32(sent.data() + 12));  // serials in order

    clock.Advance(35);
    // The pong echoes 51001 and arrives at 51036, so the ping is 51036 - 51001 = 35 ms.
    Step(Wire(P::S2C_Pong{.clientTime = 51001}));
    EXPECT_EQ(35, thread.GetNetwork().GetPing());
}

TEST_F(NetworkStepTest, LobbyState_FollowsTheMessagesFromEachState) {
    const Bytes messages[] = {Wire(P::S2C_TableJoined{.table = 3, .position = 1}),
                              Wire(P::S2C_TableLeft{}),
                              Wire(P::S2C_SeatLost{}),
                              Wire(P::S2C_WatchStarted{}),
                              Wire(P::S2C_WatchEnded{}),
                              Wire(SelectRecord())};
    // expected[from][m] is the lobby state after message m from state `from`. TableJoined always
    // gives 2, and TableLeft and SeatLost always give 0; the other three depend on the state: from
    // 3, WatchEnded gives 1 and the select start leaves 3.
    const int expected[5][6] = {
        {2, 0, 0, 0, 0, 0}, {2, 0, 0, 3, 1, 1}, {2, 0, 0, 4, 2, 2}, {2, 0, 0, 3, 1, 3}, {2, 0, 0, 4, 2, 2},
    };
    for (int from = 0; from < 5; ++from) {
        for (int m = 0; m < 6; ++m) {
            // Each pair starts on a new connection with the state forced and a request pending, so
            // no earlier pair leaks in.
            Reconnect();
            thread.GetNetwork().GetNetworkState().lobbyState = static_cast<game::LobbyState>(from);
            thread.GetNetwork().GetNetworkState().requestPending = true;
            SetStack({0, 4});
            Step(messages[m]);
            EXPECT_EQ(expected[from][m], thread.GetNetwork().GetNetworkState().lobbyState)
                << from << " " << m;
        }
    }
    // No message is a protocol error from any of the five states.
    EXPECT_TRUE(thread.GetNetwork().HoldsSocket());
}

TEST_F(NetworkStepTest, Records_FillTheBattleInfo) {
    Step(Wire(SelectRecord()));
    const game::BattleInfo& info = thread.GetBattleInfo();
    EXPECT_EQ(game::kNetworkMode, info.mode);
    EXPECT_EQ("alice", info.playerName[0]);
    EXPECT_EQ("twelve_bytes", info.playerName[1]);
    EXPECT_EQ(-1, info.characterId[0]);
    EXPECT_EQ(3, info.characterId[1]);
    EXPECT_EQ(-1, info.stageId);
    EXPECT_EQ(0, info.inputFlag[0]);
    EXPECT_EQ(1, info.inputFlag[1]);
    EXPECT_EQ(4321, info.seed);
    EXPECT_EQ(1, info.localSide);
    EXPECT_EQ(17, info.matchNumber);
    EXPECT_EQ(3, info.roundsToWin);
    EXPECT_TRUE(info.recordReplay);
    EXPECT_EQ(50, info.gameSpeed);
    EXPECT_EQ(80, info.lifePercent[0]);
    EXPECT_EQ(120, info.lifePercent[1]);
    EXPECT_EQ(90, info.secondPercent[0]);
    EXPECT_EQ(110, info.secondPercent[1]);
    EXPECT_FALSE(info.sideFlag[0]);
    EXPECT_TRUE(info.sideFlag[1]);

    // Seats 0 and 1 play on their own side in network mode; seat 2 watches, in watch mode from
    // side 0.
    struct Case {
        std::uint32_t seat;
        int mode, localSide;
    } const cases[] = {{0, game::kNetworkMode, 0}, {1, game::kNetworkMode, 1}, {2, game::kWatchMode, 0}};
    for (const Case& c : cases) {
        Reconnect();
        // Players have a select start before the match record; a watcher gets the match record
        // alone.
        if (c.seat < 2) Step(Wire(SelectRecord()));
        // A last winner set here must be reset to -1 by the match record.
        center->FindTable(0)->lastWinner = 1;
        SetStack({0, 4, 6, 5});
        Step(Wire(MatchRecord(c.seat)));
        EXPECT_EQ(c.mode, info.mode);
        EXPECT_EQ(c.localSide, info.localSide);
        EXPECT_EQ(5, info.stageId);
        EXPECT_EQ(2, info.characterId[0]);
        EXPECT_EQ(7, info.characterId[1]);
        EXPECT_EQ(999, info.seed);
        // recordReplay follows the match record's terms, whose rec MatchRecord leaves unset, not
        // the select record's.
        EXPECT_FALSE(info.recordReplay);
        EXPECT_EQ(-1, center->FindTable(0)->lastWinner);
        // Scenes 6 and 5 give way to scene 9 over the game center.
        EXPECT_EQ((std::vector<int>{0, 4, 9}), Stack());
    }
}

TEST_F(NetworkStepTest, TableInfoForTable5With2Tables_GrowsTo6WithTheGapEmpty) {
    // With tables 0 and 1 present, table 5's info adds entries 2 to 4 empty and fills entry 5.
    center->MakeTable(1);
    P::S2C_TableInfo info;
    info.table = 5;
    info.title = P::MakeTextField<48>("cabinet");
    Step(Wire(info));
    ASSERT_EQ(6u, center->tables.size());
    for (int i = 2; i <= 4; ++i) EXPECT_TRUE(center->tables[i].IsEmpty()) << i;
    ASSERT_FALSE(center->tables[5].IsEmpty());
    EXPECT_EQ("cabinet", center->tables[5]->title);
}

TEST_F(NetworkStepTest, NoticeWithoutAZeroByte_Shows63Bytes) {
    P::S2C_Notice notice;
    // No byte of the field is zero, so the shown text stops at 63 bytes.
    notice.text.fill('n');
    Step(Wire(notice));
    EXPECT_EQ(std::string(63, 'n'), center->notice);
    notice.text[62] = '\x82';  // a double-byte character cut by the 63rd byte is left out
    Step(Wire(notice));
    EXPECT_EQ(std::string(62, 'n'), center->notice);
    // The notice-off message empties the text.
    Step(Wire(P::S2C_NoticeOff{}));
    EXPECT_EQ("", center->notice);
}

// The count shows at most four digits, the most its box holds; 2^31 and more is no negative count.
TEST_F(NetworkStepTest, UserCount_IsClampedToWhatItsBoxShows) {
    for (const auto& [count, shown] : {std::pair<std::uint32_t, int>{0, 0},
                                       {17, 17},
                                       {9999, 9999},
                                       {10000, 9999},
                                       {0x80000000u, 9999},
                                       {0xFFFFFFFFu, 9999}}) {
        Step(Wire(P::S2C_UserCount{.count = count}));
        EXPECT_EQ(shown, center->userCount) << count;
    }
}

TEST_F(NetworkStepTest, BattleStart_EmptiesTheQueuesSetsTheFlagsAndLeavesTheStack) {
    // Seat 0 plays, seat 2 watches; each run starts on a new connection.
    for (std::uint32_t seat : {0u, 2u}) {
        Reconnect();
        SetStack({0, 4});
        // A player gets a select start and one relayed frame, so a frame is waiting when the
        // battle starts.
        if (seat < 2) Play({Wire(SelectRecord()), Wire(P::S2C_InputFrame{.packedPad = 1})});
        Step(Wire(MatchRecord(seat)));
        // A watch frame is queued by hand, so its emptying can be seen too.
        thread.GetNetwork().GetWatchFrames().push_back({1, 2});
        ASSERT_EQ(seat < 2 ? 1u : 0u, thread.GetNetwork().GetServerFrames().size());
        Step(Wire(P::S2C_BattleStart{}));
        const game::BattleInfo& info = thread.GetBattleInfo();
        EXPECT_TRUE(info.loadingDone);
        EXPECT_TRUE(info.startAllowed);
        EXPECT_EQ(0u, thread.GetNetwork().GetServerFrames().size());
        EXPECT_EQ(0u, thread.GetNetwork().GetWatchFrames().size());
        EXPECT_EQ((std::vector<int>{0, 4, 9}), Stack());
        // One pass for the loading scene, players and spectators alike.
        EXPECT_EQ(1u, thread.InputQueueSize()) << seat;
        // Players stay in relay phase 1; a watcher moves to phase 2.
        EXPECT_EQ(seat == 2 ? 2 : 1, thread.GetNetwork().GetRelayPhase()) << seat;
    }
}

// The relayed frames still waiting when the result comes are the match's last: they run next, ahead of
// the player's own words, which are queued again from then on.
TEST_F(NetworkLoopTest, MatchResult_PutsTheWaitingRelayedFramesAheadOfTheLocalWords) {
    // The config is shared by every test: it is saved here and restored before any assertion can
    // end the test early.
    game::CConfig& config = game::CConfig::GetInstance();
    const game::CConfig saved = config;
    config.InputDelay = 11;  // every queued frame runs at once
    config.NetworkReport = false;
    // A full history, so GetHistoryEntry(0) reads the word of the last frame run.
    thread.SetHistory(std::deque<game::InputEntry>(game::GameThread::kHistoryLength));
    Play({Wire(SelectRecord()), Wire(MatchRecord(0)), Wire(P::S2C_BattleStart{})});
    SetStack({0, 4, 10});
    // Only the relayed frames below are in the input queue.
    thread.ClearInputQueue();
    for (std::uint32_t pad : {1u, 2u, 3u}) Step(Wire(P::S2C_InputFrame{.packedPad = pad}));
    thread.RunFramePass();  // one of the three runs, two wait in the input queue
    // These two arrive after the pass and wait in the client's server-frame queue, behind 2 and 3
    // in the input queue.
    for (std::uint32_t pad : {4u, 5u}) Step(Wire(P::S2C_InputFrame{.packedPad = pad}));
    config = saved;
    ASSERT_EQ(2u, thread.InputQueueSize());
    ASSERT_EQ(2u, thread.GetNetwork().GetServerFrames().size());

    // The result ends the relay phase and moves the two waiting server frames into the input queue
    // behind 2 and 3.
    Step(Wire(P::S2C_MatchResult{.winner = 0}));
    EXPECT_EQ(0, thread.GetNetwork().GetRelayPhase());
    EXPECT_EQ(0u, thread.GetNetwork().GetServerFrames().size());
    // The local word is queued after the result, so it runs last: 2, 3, 4, 5, then 0x20.
    thread.PushInput(0x20, 0, 0);
    std::vector<std::uint32_t> order;
    for (int i = 0; i < 5; ++i) {
        thread.RunFramePass();
        order.push_back(thread.GetHistoryEntry(0).buttons);
    }
    EXPECT_EQ((std::vector<std::uint32_t>{2, 3, 4, 5, 0x20}), order);
}

// Each value a server could send that would crash the client, allocate without bound or hang a scene.
TEST_F(NetworkStepTest, ProtocolErrors_ReleaseWithKind2) {
    // Each helper changes one field of a valid record, so only that field can cause the error.
    auto select = [](auto change) {
        P::S2C_CharacterSelectStart m = SelectRecord();
        change(m);
        return Wire(m);
    };
    auto match = [](auto change) {
        P::S2C_MatchStart m = MatchRecord(0);
        change(m);
        return Wire(m);
    };
    // Table 64 is refused while the current-table test takes 63; tables 1 and 2 are absent since
    // only table 0 exists. Seat 2 is refused in a select start but watches in a match start, where
    // 3 is refused; character -1 passes in a select start but not in a match start.
    const Bytes cases[] = {
        Wire(TableInfo(64)),
        Wire(P::S2C_SeatNames{.table = 0xFFFFFFFF}),
        Wire(P::S2C_QueueLength{.table = 1000000}),
        Wire(P::S2C_QueuePosition{.table = 64}),
        Wire(P::S2C_TableJoined{.table = 64}),
        Wire(P::S2C_WinStreaks{.table = 1}),   // absent
        Wire(P::S2C_MatchResult{.table = 2}),  // absent
        Wire(P::S2C_MatchResult{.winner = 0xFFFFFFFF}),
        select([](auto& m) { m.table = 3; }),
        select([](auto& m) { m.players.seat = 2; }),
        select([](auto& m) { m.players.characters[0] = 8; }),
        select([](auto& m) { m.players.characters[1] = -2; }),
        match([](auto& m) { m.table = 64; }),
        match([](auto& m) { m.players.seat = 3; }),
        match([](auto& m) { m.players.characters[0] = -1; }),
        match([](auto& m) { m.stage = 8; }),
    };
    for (const Bytes& message : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << P::ReadU32(message.data()) << " " << ::testing::PrintToString(message));
        game::testing::FakeNetworkHost t;
        game::testing::FakeSocket* sock = &t.ConnectInGameCenter();
        game::CClientGameCenter* c2 = t.GetNetwork().GetClientGameCenter().get();
        game::CSceneManager* s = t.manager;
        sock->Deliver(message.data(), message.size());
        t.NetworkStep();
        EXPECT_FALSE(t.GetNetwork().HoldsSocket());
        EXPECT_EQ(2, t.GetNetwork().GetErrorKind());
        EXPECT_EQ((std::deque<int>{0, 7}), s->GetIds());
        // No refused message grows the table list past one entry.
        EXPECT_LE(c2->tables.size(), 1u);
    }
}

TEST_F(NetworkStepTest, RecordSettings_AreClampedAsTheServerMakesThem) {
    P::S2C_CharacterSelectStart m = SelectRecord();
    // Each value lies outside its range: control type 7, no rounds, zero speed, life 0 and 1000,
    // recovery 49 and 151.
    m.controlTypes = {7, 0};
    m.terms.roundsToWin = 0;
    m.terms.settings.speed = 0;
    m.terms.settings.hp = {0, 1000};
    m.terms.settings.weaponRecovery = {49, 151};
    Step(Wire(m));
    const game::BattleInfo& info = thread.GetBattleInfo();
    // Control type 7 reads as 1; rounds clamp into 1..9, speed into 30..60, life and recovery into
    // 50..150.
    EXPECT_EQ(1, info.inputFlag[0]);
    EXPECT_EQ(1, info.roundsToWin);
    EXPECT_EQ(30, info.gameSpeed);
    EXPECT_EQ(50, info.lifePercent[0]);
    EXPECT_EQ(150, info.lifePercent[1]);
    EXPECT_EQ(50, info.secondPercent[0]);
    EXPECT_EQ(150, info.secondPercent[1]);
    // The high ends: 40 rounds give 9 and the largest speed gives 60, not a wrapped value.
    m.terms.roundsToWin = 40;
    m.terms.settings.speed = 0xFFFFFFFF;
    // A new connection and the game center's stack, so the second select start is taken like the
    // first.
    Reconnect();
    SetStack({0, 4});
    Step(Wire(m));
    EXPECT_EQ(9, info.roundsToWin);
    EXPECT_EQ(60, info.gameSpeed);
}

TEST_F(NetworkStepTest, CurrentTableOfAnAbsentEntry_IsKept) {
    // Table 63 is in range though only table 0 exists: the current table and the queue position
    // are kept and no entry is made.
    Step(Wire(P::S2C_TableJoined{.table = 63, .position = 2}));
    EXPECT_TRUE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(63, thread.GetNetwork().GetNetworkState().currentTable);
    EXPECT_EQ(2, thread.GetNetwork().GetNetworkState().queuePosition);
    EXPECT_EQ(1u, center->tables.size());
}

// Each frame queue holds two whole matches; one frame more is a protocol error.
TEST_F(NetworkStepTest, FrameQueues_OverflowPastTwoMatchesIsAProtocolError) {
    // Each case fills its queue to exactly kMax in one step, then sends one frame more.
    constexpr std::size_t kMax = game::CNetworkClient::kMaxQueuedFrames;
    static_assert(kMax >= 2 * 36000);
    struct Case {
        Bytes frame;
        std::vector<Bytes> before;
        // Reads the size of the queue the case fills.
        std::size_t (*queued)(game::CNetworkClient&);
    } const cases[] = {
        {Wire(P::S2C_InputFrame{.packedPad = 1}),
         {Wire(SelectRecord())},
         [](game::CNetworkClient& c) { return c.GetServerFrames().size(); }},
        {Wire(P::S2C_WatchFrame{.packedPad = 1}),
         {Wire(MatchRecord(2)), Wire(P::S2C_BattleStart{})},
         [](game::CNetworkClient& c) { return c.GetWatchFrames().size(); }},
    };
    for (const Case& c : cases) {
        Reconnect();
        // Relayed frames need a select start; watch frames need a seat-2 match that has begun.
        for (const Bytes& message : c.before) Step(message);
        Bytes many;
        for (std::size_t i = 0; i < kMax; ++i) many.insert(many.end(), c.frame.begin(), c.frame.end());
        // All kMax frames in one delivery, so one step must take every one of them.
        Step(many);
        EXPECT_TRUE(thread.GetNetwork().HoldsSocket());
        EXPECT_EQ(kMax, c.queued(thread.GetNetwork()));
        // One frame past the cap releases the connection.
        Step(c.frame);
        EXPECT_FALSE(thread.GetNetwork().HoldsSocket());
        EXPECT_EQ(0u, c.queued(thread.GetNetwork()));  // dropped with the connection
        EXPECT_EQ(2, thread.GetNetwork().GetErrorKind());
    }
}

TEST_F(NetworkStepTest, ConnectionLostWhileTheBattleLoads_StopsItsLoading) {
    auto* battle = new game::testing::FakeBattle;
    battle->loading = true;
    thread.SetBattle(gmlib::smart_ptr<game::IBattle>(battle));
    // A step while still connected leaves the loading alone.
    thread.NetworkStep();
    EXPECT_TRUE(battle->stopLoadingCalls.empty());
    socket->TimeOut();
    thread.NetworkStep();
    // The loss stops the loading once, passing false.
    EXPECT_EQ(std::vector<bool>{false}, battle->stopLoadingCalls);
    battle->loading = false;  // lets the thread's release go without waiting
}

// A relayed frame reaches the history as {seat 0, seat 1}, so that seat 1's presses are read in `extra`.
TEST_F(NetworkLoopTest, RelayedFrame_AfterTheLoopsSchedulingIsSeat0AndSeat1InTheHistory) {
    // Saved and restored as in the match-result test.
    game::CConfig& config = game::CConfig::GetInstance();
    const game::CConfig saved = config;
    config.InputDelay = 11;  // every queued frame runs at once
    config.NetworkReport = false;
    thread.SetHistory(std::deque<game::InputEntry>(game::GameThread::kHistoryLength));
    Step(Wire(SelectRecord()));
    SetStack({0, 4, 6, 5});
    // The frame's 16 bytes go straight into the socket without a step: the frame pass runs the
    // network step itself, then the frame.
    socket->Deliver(Wire(P::S2C_InputFrame{.packedPad = P::PackPadWords(0x0010, 0x8004)}).data(), 16);
    thread.RunFramePass();
    config = saved;
    EXPECT_EQ(0x0010u, thread.GetHistoryEntry(0).buttons);
    // Seat 1's word 0x8004 lands in `extra`, and IsButtonTriggered reads it as a press for seat 1.
    EXPECT_EQ(0x8004u, thread.GetHistoryEntry(0).extra);
    EXPECT_TRUE(thread.IsButtonTriggered(0x8004, 1));
}

// The input thread's receive sees the close first: the next pass of the frame loop still runs the
// step, which releases the socket and opens the dialog.
TEST_F(NetworkLoopTest, ConnectionLostWhilePushInputReceives_TheNextPassOpensTheDialog) {
    SetStack({0, 4, 10});
    // Relay phase 1 with a timed-out socket, so the push below is where the receive meets the
    // close.
    thread.GetNetwork().SetRelayPhase(1);
    socket->TimeOut();
    thread.PushInput(0x10, 0, 0);
    thread.RunFramePass();
    EXPECT_FALSE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(2, thread.GetNetwork().GetErrorKind());
    EXPECT_EQ((std::vector<int>{0, 7}), Stack());
}

}  // namespace
