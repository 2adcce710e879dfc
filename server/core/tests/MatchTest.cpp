// A table's matches end to end: seating, character select, loading, the relayed frames, results and
// streaks, spectators and their batches, players who vanish, and the time-outs of each state.
#include <gtest/gtest.h>

#include <functional>

#include "server/core/ServerLogText.h"
#include "server/core/tests/ServerScenario.h"

namespace game::testing {
namespace {

// Returns a copy of `messages` with every message of type `id` dropped and the rest left in their
// order. Once a match runs, each frame adds an S2C_InputFrame to every seat, so the tests strip
// those to compare only the other messages.
std::vector<ReceivedMessage> Without(const std::vector<ReceivedMessage>& messages, Id id) {
    std::vector<ReceivedMessage> kept;
    for (const auto& m : messages)
        if (m.Id() != id) kept.push_back(m);
    return kept;
}

TEST(CServerGameTable, FullMatch_RelaysPackedFramesAndSettlesTheResult) {
    // The fake clock starts at 1000 ms and moves only when the test advances it. Reads of
    // timeGetTime() below therefore return fixed values.
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    Players p = SeatTwo(server);
    // One frame handles both logins and both joins, so every seat gets its four seating messages
    // at once.
    server.Frame();
    EXPECT_EQ(Ids(p.seat0->Receive()), (std::vector<Id>{Id::S2C_TableJoined, Id::S2C_QueuePosition,
                                                        Id::S2C_SeatNames, Id::S2C_QueueLength}));
    const auto seated1 = p.seat1->Receive();
    ASSERT_EQ(seated1.size(), 4u);
    EXPECT_EQ(seated1[0].As<P::S2C_TableJoined>(), (P::S2C_TableJoined{0, 1}));
    EXPECT_EQ(seated1[1].As<P::S2C_QueuePosition>(), (P::S2C_QueuePosition{0, -1}));
    const auto names = seated1[2].As<P::S2C_SeatNames>();
    // Seat names come back padded with spaces to a fixed width of twelve characters: "alice" plus
    // seven spaces.
    EXPECT_EQ(P::FieldText(names.names[0]), "alice       ");
    EXPECT_EQ(P::FieldText(names.names[1]), "bob         ");

    // Character select.
    AdvanceWithPings(server, clock, 2001);
    DrainAll(server);
    // Two frames are needed. The first enters character select and the second sends the start
    // record, as the comment in the loop notes.
    server.Frame(2);
    // No time passes during the two frames, so this reading equals the time the table recorded
    // when character select began.
    const std::uint32_t selectTime = timeGetTime();
    std::array<P::CharacterSelectRecord, 2> select;
    for (int seat = 0; seat < 2; ++seat) {
        const auto received = (seat == 0 ? p.seat0 : p.seat1)->Receive();
        // The relay starts in the frame after the one that entered character select.
        ASSERT_EQ(Ids(received), (std::vector<Id>{Id::S2C_CharacterSelectStart}));
        select[seat] = received[0].As<P::CharacterSelectRecord>();
        EXPECT_EQ(select[seat].players.seat, static_cast<std::uint32_t>(seat));
    }
    EXPECT_EQ(P::FieldText(select[0].players.names[1]), "bob         ");
    EXPECT_EQ(select[0].players.characters, (std::array<std::int32_t, 2>{-1, -1}));
    EXPECT_EQ(select[0].selectStartTime, selectTime);
    EXPECT_EQ(select[0].terms.matchId, 1u);
    EXPECT_EQ(select[0].terms.rec, 1u);
    EXPECT_EQ(select[0].terms.roundsToWin, 2u);
    EXPECT_EQ(select[0].terms.settings.speed, 60u);
    EXPECT_EQ(select[0].terms.settings.hp, (std::array<std::uint32_t, 2>{100, 100}));
    EXPECT_EQ(select[0].terms.settings.meter, (std::array<std::uint32_t, 2>{1, 1}));
    // The two records differ only in the receiving seat's own number. Setting that field to 0 lets
    // them be compared as whole structs.
    select[1].players.seat = 0;
    EXPECT_EQ(select[0], select[1]);

    // Lock-step relay: bits above 15 of either pad are lost; each seat gets its own client time.
    p.seat0->Send(P::C2S_Input{0x12345, 77});
    // Worked packing: seat 0's 0x12345 keeps its low 16 bits, 0x2345, in the low half. Seat 1's
    // 0x30010 keeps 0x0010 in the high half, which gives 0x00102345. The times 77 and 88 go back
    // only to the seat that sent each one.
    p.seat1->Send(P::C2S_Input{0x30010, 88});
    server.Frame(2);
    EXPECT_EQ(p.seat0->Receive().back().As<P::S2C_InputFrame>(), (P::S2C_InputFrame{0x00102345, 77}));
    EXPECT_EQ(p.seat1->Receive().back().As<P::S2C_InputFrame>(), (P::S2C_InputFrame{0x00102345, 88}));

    // Loading: the same match record to both seats, their own seat excepted.
    p.seat0->Send(P::C2S_SelectCharacter{3});
    p.seat1->Send(P::C2S_SelectCharacter{7});
    server.Frame(2);
    std::array<P::MatchStartRecord, 2> start;
    for (int seat = 0; seat < 2; ++seat) {
        const auto found = OfId((seat == 0 ? p.seat0 : p.seat1)->Receive(), Id::S2C_MatchStart);
        ASSERT_EQ(found.size(), 1u);
        start[seat] = found[0].As<P::MatchStartRecord>();
        EXPECT_EQ(start[seat].players.seat, static_cast<std::uint32_t>(seat));
    }
    EXPECT_EQ(start[0].players.characters, (std::array<std::int32_t, 2>{3, 7}));
    // Only a bound on the stage is checked: the table picks a stage below 8.
    EXPECT_LT(start[0].stage, 8u);
    EXPECT_EQ(start[0].terms.matchId, 1u);
    start[1].players.seat = 0;
    EXPECT_EQ(start[0], start[1]);

    p.seat0->Send(P::C2S_LoadingDone{});
    p.seat1->Send(P::C2S_LoadingDone{});
    server.Frame(2);
    // The two LoadingDone messages are enough to start the match. BattleStart is then the only
    // other message each seat gets.
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kMatch);
    EXPECT_EQ(Ids(Without(p.seat0->Receive(), Id::S2C_InputFrame)), (std::vector<Id>{Id::S2C_BattleStart}));
    EXPECT_EQ(Ids(Without(p.seat1->Receive(), Id::S2C_InputFrame)), (std::vector<Id>{Id::S2C_BattleStart}));
    server.Frame(10);
    // The count of 12 is the two frames of the loading step plus these ten.
    EXPECT_EQ(server.Table(0).GetFrameCount(), 12u);

    // Seat 0 won: both report, seat 0's report counts; the loser loses its seat.
    p.seat0->Send(P::C2S_MatchResult{0, 1});
    p.seat1->Send(P::C2S_MatchResult{0, 1});
    server.Frame(2);
    const auto winner = Without(p.seat0->Receive(), Id::S2C_InputFrame);
    const auto loser = Without(p.seat1->Receive(), Id::S2C_InputFrame);
    EXPECT_EQ(Ids(winner), (std::vector<Id>{Id::S2C_MatchResult, Id::S2C_QueuePosition, Id::S2C_SeatNames,
                                            Id::S2C_WinStreaks}));
    // The winner keeps its seat, so it gets no SeatLost. It gets its queue position again, then
    // the names and streaks broadcast to the table.
    EXPECT_EQ(winner[0].As<P::S2C_MatchResult>(), (P::S2C_MatchResult{0, 0}));
    // Seat 0's streak rises to 1 and seat 1's is 0.
    EXPECT_EQ(winner[3].As<P::S2C_WinStreaks>(), (P::S2C_WinStreaks{0, {1, 0}}));
    EXPECT_EQ(Ids(loser), (std::vector<Id>{Id::S2C_SeatLost, Id::S2C_MatchResult, Id::S2C_SeatNames,
                                           Id::S2C_WinStreaks}));
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
    // The winner stays at seat 0 and keeps character 3 for the next match. The loser's table
    // becomes -1.
    EXPECT_EQ(server.Table(0).FindSeat(&p.seat0->User()), 0);
    EXPECT_EQ(server.Table(0).GetCharacter(0), 3);
    EXPECT_EQ(p.seat1->User().table, -1);
    EXPECT_FALSE(p.seat0->Malformed());
    EXPECT_FALSE(p.seat1->Malformed());
}

TEST(CServerGameTable, SpectatorJoiningMidMatch_GetsTheStartAndCatchUpThenBatches) {
    platform::ScopedFakeClock clock(1000);
    // With 30 as the third argument, the spectator's batches below arrive at frame counts 40 (30 +
    // 10) and 70 (40 + 30).
    TestServer server(4, 64, 30);
    TestClient* spectator = LoggedIn(server, "carol", 0x7F000003);
    Players p = ToMatch(server, clock);
    // Pads that number the frames: frame f of the record carries f from here on.
    auto play = [&] {
        // Each pad carries the number of the frame it is played in: the current count plus one.
        p.seat0->Send(P::C2S_Input{static_cast<std::uint32_t>(server.Table(0).GetFrameCount() + 1), 0});
        server.Frame();
    };
    const std::size_t framesBefore = server.Table(0).GetFrameCount();
    for (int i = 0; i < 4; ++i) play();
    const auto expectedPad = [&](std::size_t frame) {
        // Frames up to `framesBefore` were played while ToMatch set up the match, with zero pads,
        // so a spectator sees 0 for them.
        return frame <= framesBefore ? 0u : static_cast<std::uint32_t>(frame);
    };
    DrainAll(server);

    spectator->Send(P::C2S_Watch{0});
    play();
    // The Watch request is answered at once with WatchStarted only. The match start and the frames
    // already played come later, inside the batches.
    EXPECT_EQ(Ids(spectator->Receive()), (std::vector<Id>{Id::S2C_WatchStarted}));
    ASSERT_TRUE(server.Table(0).IsServedSpectator(spectator->User()));

    std::vector<ReceivedMessage> watched;
    std::vector<std::size_t> flushedAt;
    while (server.Table(0).GetFrameCount() < 100) {
        const std::size_t frames = server.Table(0).GetFrameCount();
        play();
        const auto received = spectator->Receive();
        // Records the frame count before the frame that made the server flush a batch to the
        // spectator.
        if (!received.empty()) flushedAt.push_back(frames);
        watched.insert(watched.end(), received.begin(), received.end());
    }
    // Batches once the record holds WatchingDelay + 10 frames, then every WatchingDelay frames.
    EXPECT_EQ(flushedAt, (std::vector<std::size_t>{40, 70}));
    // The two start messages, then frames 1 through 70. Frames 71 to 100 are still held back.
    ASSERT_EQ(watched.size(), 2u + 70u);
    const auto record = watched[0].As<P::MatchStartRecord>();
    EXPECT_EQ(watched[0].Id(), Id::S2C_MatchStart);
    // A spectator's record carries seat 2 instead of a player seat, with the same characters the
    // players chose.
    EXPECT_EQ(record.players.seat, 2u);
    EXPECT_EQ(record.players.characters, (std::array<std::int32_t, 2>{3, 7}));
    EXPECT_EQ(watched[1].Id(), Id::S2C_BattleStart);
    for (std::size_t frame = 1; frame <= 70; ++frame) {
        const auto& m = watched[1 + frame];
        ASSERT_EQ(m.Id(), Id::S2C_WatchFrame);
        EXPECT_EQ(m.As<P::S2C_WatchFrame>().packedPad, expectedPad(frame)) << frame;
    }

    // The end of the match releases what was held back, then the result and the end of watching.
    p.seat0->Send(P::C2S_MatchResult{0, server.Table(0).GetMatchId()});
    server.Frame(2);
    const auto rest = spectator->Receive();
    // 30 held frames, the result, the end of watching, then the seat and streak broadcasts.
    ASSERT_EQ(rest.size(), 30u + 4u);
    // The held frames arrive in order, covering frames 71 to 100.
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(rest[i].As<P::S2C_WatchFrame>().packedPad, expectedPad(71 + i)) << i;
    }
    EXPECT_EQ(rest[30].As<P::S2C_MatchResult>(), (P::S2C_MatchResult{0, 0}));
    EXPECT_EQ(rest[31].Id(), Id::S2C_WatchEnded);
    EXPECT_EQ(rest[32].Id(), Id::S2C_SeatNames);
    EXPECT_EQ(rest[33].Id(), Id::S2C_WinStreaks);
    EXPECT_EQ(spectator->User().watchTable, -1);
    EXPECT_FALSE(spectator->Malformed());
}

TEST(CServerGameTable, PlayerVanishes_OpponentStaysSeatedAndWins) {
    // The loop compares these numbers with GetState(). After each step the table is in 1, 2 or 3:
    // character select, then after both selections, then after both loading reports.
    for (const std::uint32_t state : {1u, 2u, 3u}) {
        SCOPED_TRACE(state);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        TestClient* spectator = LoggedIn(server, "carol", 0x7F000003);
        // Carol asks to watch before the match is set up, so she waits as a spectator of table 0
        // until a match serves her.
        spectator->Send(P::C2S_Watch{0});
        Players p = ToCharacterSelect(server, clock);
        if (state >= 2) {
            p.seat0->Send(P::C2S_SelectCharacter{1});
            p.seat1->Send(P::C2S_SelectCharacter{2});
            server.Frame();
        }
        if (state >= 3) {
            p.seat0->Send(P::C2S_LoadingDone{});
            p.seat1->Send(P::C2S_LoadingDone{});
            server.Frame();
        }
        ASSERT_EQ(server.Table(0).GetState(), state);
        DrainAll(server);

        // Closing seat 1's socket makes it vanish. Seat 0 then keeps its seat, gets OpponentLost
        // and is credited with the win, shown by its streak of 1.
        p.seat1->Socket().Close();
        server.Frame(2);
        EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
        EXPECT_EQ(server.Table(0).FindSeat(&p.seat0->User()), 0);
        EXPECT_EQ(server.Table(0).GetWinStreak(0), 1u);
        EXPECT_EQ(OfId(p.seat0->Receive(), Id::S2C_OpponentLost).size(), 1u);
        const auto watched = spectator->Receive();
        if (state == 1) {
            // Not served yet: it keeps waiting for the next match.
            EXPECT_TRUE(OfId(watched, Id::S2C_OpponentLost).empty());
            // A spectator who was never served stays attached to table 0 with no WatchEnded.
            EXPECT_EQ(spectator->User().watchTable, 0);
        } else {
            EXPECT_EQ(OfId(watched, Id::S2C_OpponentLost).size(), 1u);
            EXPECT_EQ(OfId(watched, Id::S2C_WatchEnded).size(), 1u);
            EXPECT_EQ(spectator->User().watchTable, -1);
        }
    }
}

TEST(CServerGameTable, BothPlayersVanishInOneFrame_StreaksResetAndNothingToTheSeats) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* observer = LoggedIn(server, "carol", 0x7F000003);
    Players p = ToMatch(server, clock);
    DrainAll(server);
    // Both seats close before the same frames run, so the table has no one left to send the result
    // to.
    p.seat0->Socket().Close();
    p.seat1->Socket().Close();
    server.Frame(2);
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
    EXPECT_EQ(server.Table(0).CountSeated(), 0);
    // Nothing at all goes out on the closed seats' sockets.
    EXPECT_TRUE(p.seat0->Socket().Sent().empty());
    EXPECT_TRUE(p.seat1->Socket().Sent().empty());
    const auto seen = observer->Receive();
    // Carol, logged in but not watching, sees the emptied seats, both streaks reset to 0, and a
    // user count of 1, since she is the only user left.
    EXPECT_EQ(Ids(seen), (std::vector<Id>{Id::S2C_SeatNames, Id::S2C_WinStreaks, Id::S2C_UserCount}));
    EXPECT_EQ(seen[1].As<P::S2C_WinStreaks>(), (P::S2C_WinStreaks{0, {0, 0}}));
    EXPECT_EQ(seen[2].As<P::S2C_UserCount>().count, 1u);
}

TEST(CServerGameTable, StateTimeout_ClosesTheLaggardOnlyAfterMoreThanTheLimit) {
    struct Case {
        const char* what;
        std::function<Players(TestServer&, platform::ScopedFakeClock&)> setUp;
        std::uint32_t limit;
        const char* reason;
    };
    const Case cases[] = {
        {"not ready after seating",
         [](TestServer& server, platform::ScopedFakeClock&) {
             Players p{LoggedIn(server, "alice", 0x7F000001), LoggedIn(server, "bob", 0x7F000002)};
             // Only seat 0 says it is ready before both join. Bob is the one who stays not ready
             // and is expected to time out.
             p.seat0->Send(P::C2S_Ready{});
             p.seat0->Send(P::C2S_JoinTable{0});
             p.seat1->Send(P::C2S_JoinTable{0});
             server.Frame();
             return p;
         },
         CServerGameTable::kReadyTimeout, kLogReadyTimeout},
        {"character select",
         [](TestServer& server, platform::ScopedFakeClock& clock) {
             Players p = ToCharacterSelect(server, clock);
             // Only seat 0 picks, so bob is the laggard in character select.
             p.seat0->Send(P::C2S_SelectCharacter{0});
             return p;
         },
         CServerGameTable::kCharacterSelectTimeout, kLogCharacterSelectTimeout},
        {"loading",
         [](TestServer& server, platform::ScopedFakeClock& clock) {
             Players p = ToCharacterSelect(server, clock);
             p.seat0->Send(P::C2S_SelectCharacter{0});
             p.seat1->Send(P::C2S_SelectCharacter{0});
             server.Frame();
             // Only seat 0 finishes loading, so bob is the laggard while loading.
             p.seat0->Send(P::C2S_LoadingDone{});
             return p;
         },
         CServerGameTable::kLoadingTimeout, kLogLoadingTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        Players p = c.setUp(server, clock);
        // Exactly the limit in milliseconds is not yet a time-out. One more millisecond, after the
        // next check, closes bob and not alice.
        AdvanceWithPings(server, clock, c.limit);
        server.Frame();
        EXPECT_FALSE(p.seat1->IsClosed());
        AdvanceWithPings(server, clock, 1);
        server.Frame();
        EXPECT_FALSE(p.seat0->IsClosed());
        EXPECT_TRUE(p.seat1->IsClosed());
        // Exactly one log entry, the case's reason filled in with bob's name.
        EXPECT_EQ(server.Log().entries, (std::vector<std::string>{Reason(c.reason, "bob")}));
        // The closed seat is handled in a later frame, which returns the table to waiting.
        server.Frame();
        EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
    }
}

// A match at table 0 decided for `winner` by the seat whose report counts.
void Decide(TestServer& server, TestClient* reporter, std::uint32_t winner) {
    // Sends the table's current match id, so the report is not dropped as belonging to an old
    // match.
    reporter->Send(P::C2S_MatchResult{winner, server.Table(0).GetMatchId()});
    server.Frame();
}

TEST(CServerGameTable, StartDelay_NoCharacterSelectWithin2000msOfTheLastStateChange) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    Players p = ToMatch(server, clock);
    TestClient* next = LoggedIn(server, "carol", 0x7F000003);
    // Carol readies and joins while the match runs. When the loser leaves, she takes seat 1, so a
    // new match could start right away.
    next->Send(P::C2S_Ready{});
    next->Send(P::C2S_JoinTable{0});
    // Seat 0 readies too. Only the start delay stands in the way, counted from the state change
    // when the match ended.
    p.seat0->Send(P::C2S_Ready{});
    Decide(server, p.seat0, 0);
    ASSERT_EQ(server.Table(0).FindSeat(&next->User()), 1);
    // After exactly kStartDelay ms the table still waits. One more millisecond lets it enter
    // character select.
    AdvanceWithPings(server, clock, CServerGameTable::kStartDelay);
    server.Frame();
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
    AdvanceWithPings(server, clock, 1);
    server.Frame();
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kCharacterSelect);
}

TEST(CServerGameTable, ReportResult_OncePerMatchFromTheSeatWithTheLongerStreak) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    Players p = ToMatch(server, clock);
    const std::uint32_t match = server.Table(0).GetMatchId();
    // Equal streaks: only seat 0 counts. Old match ids and winner -1 change nothing.
    p.seat1->Send(P::C2S_MatchResult{1, match});
    p.seat0->Send(P::C2S_MatchResult{1, match - 1});
    p.seat0->Send(P::C2S_MatchResult{0xFFFFFFFF, match});
    server.Frame();
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kMatch);
    // Seat 0 itself reports that seat 1 won. Alice loses her seat and bob keeps seat 1 with a
    // streak of 1.
    Decide(server, p.seat0, 1);
    EXPECT_EQ(server.Table(0).FindSeat(&p.seat1->User()), 1);
    EXPECT_EQ(p.seat0->User().table, -1);
    EXPECT_EQ(server.Table(0).GetWinStreak(1), 1u);

    // Seat 1 now has the longer streak: only its report counts.
    TestClient* next = LoggedIn(server, "carol", 0x7F000003);
    for (TestClient* c : {next, p.seat1}) c->Send(P::C2S_Ready{});
    next->Send(P::C2S_JoinTable{0});
    // Passes the start delay so the next frame starts character select for carol and bob.
    AdvanceWithPings(server, clock, 2001);
    server.Frame();
    SelectAndLoad(server, {next, p.seat1});
    ASSERT_EQ(server.Table(0).GetState(), CServerGameTable::kMatch);
    // Carol, at seat 0 with streak 0, reports first. The table stays in the match because only
    // bob's report counts now.
    Decide(server, next, 0);
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kMatch);
    // Bob reports carol as the winner. She keeps seat 0 with streak 1, and seat 1's streak drops
    // back to 0.
    Decide(server, p.seat1, 0);
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
    EXPECT_EQ(server.Table(0).FindSeat(&next->User()), 0);
    EXPECT_EQ(server.Table(0).GetWinStreak(0), 1u);
    EXPECT_EQ(server.Table(0).GetWinStreak(1), 0u);
    // A second report of the same match changes nothing.
    Decide(server, next, 1);
    EXPECT_EQ(server.Table(0).FindSeat(&next->User()), 0);
}

TEST(CServerGameTable, DrawOrEventMode_BothPlayersLoseTheirSeatsToTheQueue) {
    struct Case {
        bool eventMode;
        std::uint32_t winner;
        bool streaksSent;  // a draw resets the streaks; an event table keeps none
    };
    // Winner 2 on a normal table is a draw. On an event table, a win for either seat still clears
    // both seats.
    for (const Case c : {Case{false, 2, true}, Case{true, 0, false}, Case{true, 1, false}}) {
        SCOPED_TRACE(c.winner);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        server.Table(0).Settings().eventMode = c.eventMode;
        Players p = ToMatch(server, clock);
        TestClient* third = LoggedIn(server, "carol", 0x7F000003);
        TestClient* fourth = LoggedIn(server, "dave", 0x7F000004);
        // Carol and dave queue at the table. Once the seats clear, they fill seats 0 and 1 in the
        // order they joined.
        third->Send(P::C2S_JoinTable{0});
        fourth->Send(P::C2S_JoinTable{0});
        // Two frames let the joins settle before the queues are drained, so the checks see only
        // messages from the decision.
        server.Frame(2);
        DrainAll(server);
        Decide(server, p.seat0, c.winner);
        server.Frame();
        std::vector<Id> expected = {Id::S2C_SeatLost, Id::S2C_MatchResult, Id::S2C_SeatNames,
                                    Id::S2C_QueueLength};
        if (c.streaksSent) expected.push_back(Id::S2C_WinStreaks);
        for (TestClient* player : {p.seat0, p.seat1}) {
            EXPECT_EQ(Ids(Without(player->Receive(), Id::S2C_InputFrame)), expected);
            EXPECT_EQ(player->User().table, -1);
        }
        EXPECT_EQ(server.Table(0).FindSeat(&third->User()), 0);
        EXPECT_EQ(server.Table(0).FindSeat(&fourth->User()), 1);
        EXPECT_EQ(server.Table(0).GetWinStreak(0), 0u);
    }
}

// A mirror table sends each frame to its mirror spectator in the frame it is played, although the
// watching delay here is 30.
TEST(CServerGameTable, MirrorClient_FlushedEveryFrameAndKeptForTheNextMatch) {
    platform::ScopedFakeClock clock(1000);
    TestServer server(4, 64, 30);
    server.Table(0).Settings().mirror = true;
    // The mirror's address is on the table's mirror list. It logs in and is never told to watch,
    // yet it gets the match start and every frame.
    server.App().SetMirrorIpList({0x0A000001});
    TestClient* mirror = server.Connect(0x0A000001);
    mirror->Login("mirror", P::kProtocolVersion, 1);
    Players p = ToMatch(server, clock);
    server.Frame();
    auto seen = mirror->Receive();
    EXPECT_EQ(OfId(seen, Id::S2C_MatchStart).size(), 1u);
    EXPECT_EQ(OfId(seen, Id::S2C_BattleStart).size(), 1u);
    for (int i = 0; i < 3; ++i) {
        server.Frame();
        EXPECT_EQ(Ids(mirror->Receive()), (std::vector<Id>{Id::S2C_WatchFrame}));
    }
    // After the result the mirror gets no WatchEnded. It stays a spectator of table 0, waiting to
    // be served by the next match.
    Decide(server, p.seat0, 0);
    server.Frame();
    seen = mirror->Receive();
    EXPECT_EQ(OfId(seen, Id::S2C_MatchResult).size(), 1u);
    EXPECT_TRUE(OfId(seen, Id::S2C_WatchEnded).empty());
    EXPECT_EQ(mirror->User().watchTable, 0);
    EXPECT_TRUE(server.Table(0).IsSpectator(mirror->User()));
    EXPECT_FALSE(server.Table(0).IsServedSpectator(mirror->User()));
}

TEST(CServerGameTable, OverlongMatch_EndsAsADrawWhenTheFrameRecordIsFull) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    Players p = ToMatch(server, clock);
    while (server.Table(0).GetFrameCount() < CServerGameTable::kMaxMatchFrames) {
        // The players keep their connections alive, as clients in a battle do.
        const bool ping = server.Table(0).GetFrameCount() % 300 == 0;
        if (ping) {
            p.seat0->Send(P::C2S_Ping{0});
            p.seat1->Send(P::C2S_Ping{0});
        }
        server.Frame();
        if (ping) clock.Advance(5000);
        // Output is thrown away each frame so the sockets' buffers do not grow over the long
        // match.
        p.seat0->Socket().TakeSent();
        p.seat1->Socket().TakeSent();
    }
    // A full frame record does not end the match in the frame that filled it. The two frames below
    // do.
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kMatch);
    server.Frame(2);
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
    for (TestClient* player : {p.seat0, p.seat1}) {
        const auto received = player->Receive();
        ASSERT_EQ(OfId(received, Id::S2C_SeatLost).size(), 1u);
        EXPECT_EQ(OfId(received, Id::S2C_MatchResult)[0].As<P::S2C_MatchResult>(),
                  (P::S2C_MatchResult{2, 0}));
        EXPECT_FALSE(player->IsClosed());
    }
}

}  // namespace
}  // namespace game::testing
