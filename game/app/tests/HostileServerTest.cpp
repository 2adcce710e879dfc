// Servers that misbehave, built from the protocol's own messages: bursts, floods, messages out of
// their sequence and frames that stop coming. The game must go on and end such a connection with the
// connection-lost dialog (error kind 2 over the title).
#include "game/app/tests/NetworkStepFixture.h"

namespace {

using namespace networktest;
using HostileServerTest = NetworkStepTest;
using HostileServerLoopTest = NetworkLoopTest;

// The connection-lost dialog over the title.
std::vector<int> LostDialog() {
    return {0, 7};
}

Bytes Repeated(const Bytes& message, std::size_t count) {
    Bytes all;
    all.reserve(message.size() * count);
    for (std::size_t i = 0; i < count; ++i) all.insert(all.end(), message.begin(), message.end());
    return all;
}

// One of each message the server sends in and around a match, on the wire.
struct Messages {
    Bytes select, player, spectator, battle, input, watch, result, lost, ended;
};
Messages ServerMessages() {
    return {Wire(SelectRecord()),
            Wire(MatchRecord(0)),
            Wire(MatchRecord(2)),
            Wire(P::S2C_BattleStart{}),
            Wire(P::S2C_InputFrame{}),
            Wire(P::S2C_WatchFrame{}),
            Wire(P::S2C_MatchResult{.winner = 1}),
            Wire(P::S2C_OpponentLost{}),
            Wire(P::S2C_WatchEnded{})};
}

// The sequences the real server sends each keep the connection.
TEST_F(HostileServerTest, TheServersOwnSequences_AreObeyed) {
    const auto [select, player, spectator, battle, input, watch, result, lost, ended] = ServerMessages();
    const std::vector<Bytes> sequences[] = {
        {select, input, player, input, battle, input, result, select},  // a winner stays seated
        {select, input, lost},
        {select, player, lost},
        {select, player, battle, input, lost},
        {spectator, battle, watch, watch, result, spectator},
        {spectator, lost},
        {spectator, battle, watch, ended, ended},  // a stop that crossed the match's end
        {ended},
        {spectator, battle, watch, select, input},  // the own table's turn cuts a watch short
    };
    for (const std::vector<Bytes>& sequence : sequences) {
        SCOPED_TRACE(::testing::Message() << &sequence - sequences);
        Reconnect();
        for (const Bytes& message : sequence) {
            Step(message);
            ASSERT_TRUE(thread.GetNetwork().HoldsSocket()) << std::hex << P::ReadU32(message.data());
        }
        EXPECT_NE(2, thread.GetNetwork().GetErrorKind());  // 1 after a lost opponent
    }
}

// A seated player in the game center told to play a battle with no character select, and every other
// message out of its place: the connection ends with the lost dialog.
TEST_F(HostileServerTest, MessagesOutOfSequence_EndTheConnectionWithKind2) {
    const auto [select, player, spectator, battle, input, watch, result, lost, ended] = ServerMessages();
    const std::vector<Bytes> sequences[] = {
        {player},  // the fault as found: a match start, then a battle start, in the game center
        {battle},
        {input},
        {watch},
        {result},
        {lost},
        {select, select},
        {select, spectator},
        {select, battle},
        {select, watch},
        {select, ended},
        {select, result},
        {select, Wire(MatchRecord(0, 1))},  // another table's match start
        {select, player, player},
        {select, player, input, result},
        {select, player, battle, select},
        {select, player, battle, Wire(P::S2C_MatchResult{.winner = 1, .table = 1})},
        {spectator, spectator},
        {spectator, watch},
        {spectator, battle, input},
        {spectator, battle, battle},
    };
    for (const std::vector<Bytes>& sequence : sequences) {
        SCOPED_TRACE(::testing::Message() << &sequence - sequences);
        Reconnect();
        center->MakeTable(1);
        SetStack({0, 4});
        for (const Bytes& message : sequence) Step(message);
        EXPECT_FALSE(thread.GetNetwork().HoldsSocket());
        EXPECT_EQ(2, thread.GetNetwork().GetErrorKind());
        EXPECT_EQ(LostDialog(), Stack());
    }
}

// 100,000 small messages waiting at once are all handled in one step (the benchmark times it), and
// the frame loop takes the next input right after.
TEST_F(HostileServerLoopTest, BurstOf100000Messages_IsHandledAndTheLoopGoesOn) {
    Bytes burst = Repeated(Wire(P::S2C_UserCount{.count = 5}), 99999);
    const Bytes last = Wire(P::S2C_UserCount{.count = 6});
    burst.insert(burst.end(), last.begin(), last.end());
    Step(burst);
    EXPECT_TRUE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(6, center->userCount);
    EXPECT_EQ(0u, Buffered());

    thread.PushInput(0x10, 0, 0);
    thread.RunFramePass();
    EXPECT_EQ(0x10u, thread.GetHistoryEntry(0).buttons);
}

// A late spectator's catch-up, the whole of a longest match in one burst, fits the receive buffer and
// the watch frame queue.
TEST_F(HostileServerTest, LateSpectatorsCatchUp_FitsTheBounds) {
    EXPECT_EQ(game::CNetworkClient::kReceiveCapacity, socket->GetInputCapacity());
    const Bytes catchUp = Join({Wire(MatchRecord(2)), Wire(P::S2C_BattleStart{}),
                                Repeated(Wire(P::S2C_WatchFrame{.packedPad = 3}), 36000)});
    socket->Arrive(catchUp.data(), catchUp.size());
    for (int step = 0; step < 3; ++step) thread.NetworkStep();
    EXPECT_TRUE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(36000u, thread.GetNetwork().GetWatchFrames().size());
    EXPECT_EQ(0u, Buffered());
}

// A server that keeps sending faster than the game consumes: past the receive buffer's capacity the
// connection ends; the buffer never held more.
TEST_F(HostileServerTest, FloodPastTheReceiveCapacity_EndsTheConnectionWithKind2) {
    EXPECT_EQ(game::CNetworkClient::kReceiveCapacity, socket->GetInputCapacity());
    const Bytes fill = Repeated(Wire(P::S2C_Pong{}), game::CNetworkClient::kReceiveCapacity / 12);
    socket->Deliver(fill.data(), fill.size() - 1);  // waits whole in the buffer, as after a stall
    const Bytes more = Wire(P::S2C_Pong{});
    socket->Arrive(more.data(), more.size());
    thread.NetworkStep();
    EXPECT_FALSE(thread.GetNetwork().HoldsSocket());
    EXPECT_EQ(2, thread.GetNetwork().GetErrorKind());
    EXPECT_EQ(LostDialog(), Stack());
}

// Relayed frames that stop while due: the keep-alive's answers keep the socket alive, but after the
// receive time-out without a frame the connection ends. Outside a match nothing is due.
TEST_F(HostileServerTest, RelayedFramesStopWhileDue_TheLostDialogAfterTheReceiveTimeout) {
    struct Case {
        const char* where;
        std::vector<Bytes> before;
        Bytes frame;
        bool due;
    } const cases[] = {
        {"game center", {}, Wire(P::S2C_UserCount{}), false},
        {"character select", {Wire(SelectRecord())}, Wire(P::S2C_InputFrame{}), true},
        {"battle",
         {Wire(SelectRecord()), Wire(MatchRecord(0)), Wire(P::S2C_BattleStart{})},
         Wire(P::S2C_InputFrame{}),
         true},
        {"watching", {Wire(MatchRecord(2)), Wire(P::S2C_BattleStart{})}, Wire(P::S2C_WatchFrame{}), true},
        {"watched match loading", {Wire(MatchRecord(2))}, Wire(P::S2C_UserCount{}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Reconnect();
        socket->SetReceiveTimeout(7000);
        SetStack({0, 4});
        for (const Bytes& message : c.before) Step(message);
        // Frames for a while, then only the keep-alive's answers, one a second.
        for (int i = 0; i < 3; ++i) {
            clock.Advance(16);
            Step(c.frame);
        }
        for (int second = 1; second <= 6; ++second) {
            clock.Advance(1000);
            Step(Wire(P::S2C_Pong{}));
        }
        clock.Advance(999);
        Step(Wire(P::S2C_Pong{}));
        ASSERT_TRUE(thread.GetNetwork().HoldsSocket());
        clock.Advance(1);
        thread.NetworkStep();
        EXPECT_EQ(!c.due, thread.GetNetwork().HoldsSocket());
        if (c.due) {
            EXPECT_EQ(2, thread.GetNetwork().GetErrorKind());
            EXPECT_EQ(LostDialog(), Stack());
        }
    }
}

}  // namespace
