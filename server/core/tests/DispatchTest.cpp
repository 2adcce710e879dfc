// Reading client messages after login: order and pace, the checks of each message, the buffer caps
// and faults inside Update.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "platform/win32/tests/TestTime.h"
#include "server/core/ServerLogText.h"
#include "server/core/tests/ServerScenario.h"

namespace game::testing {
namespace {

TEST(CApplicationDispatch, SerialSkip_ClosesWithLog) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = LoggedIn(server, "alice");
    // The next ping now carries a serial one past the one the server expects.
    client->SkipSerial();
    client->Send(P::C2S_Ping{0});
    server.Frame();
    EXPECT_TRUE(client->IsClosed());
    // No pong comes back, because the out-of-order message is not handled.
    EXPECT_TRUE(client->Receive().empty());
    EXPECT_EQ(server.Log().entries, (std::vector<std::string>{Reason(kLogSerialError, "alice")}));
}

TEST(CApplicationDispatch, TenMessagesPerFrame_TheEleventhWaits) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = LoggedIn(server, "alice");
    // The login used serial 0, so these pings carry serials 1 to 11.
    for (std::uint32_t i = 0; i < 11; ++i) client->Send(P::C2S_Ping{i});
    server.Frame();
    // A frame handles at most ten messages per client, and the eleventh stays buffered for the
    // next frame.
    EXPECT_EQ(client->Receive().size(), 10u);
    EXPECT_EQ(client->User().expectedSerial, 11u);  // the login and ten pings
    server.Frame();
    const auto last = client->Receive();
    ASSERT_EQ(last.size(), 1u);
    // The held-back ping is the one sent with index 10, and it is answered in the following frame.
    EXPECT_EQ(last[0].As<P::S2C_Pong>().clientTime, 10u);
}

TEST(CApplicationDispatch, SplitMessage_SerialCheckedAtOnceHandledWhenWhole) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* good = LoggedIn(server, "alice");
    // The request is built with the client's current serial, but its bytes are delivered by hand,
    // so NextSerial is not advanced.
    const auto join = P::Build(good->NextSerial(), P::C2S_JoinTable{0});
    // Ten bytes cover the header and part of the table word, and the join must wait until the rest
    // arrives.
    good->SendRaw({join.data(), 10});
    server.Frame();
    EXPECT_EQ(good->User().table, -1);
    good->SendRaw({join.data() + 10, join.size - 10});
    server.Frame();
    EXPECT_EQ(good->User().table, 0);

    // A wrong serial is caught from the header alone.
    TestClient* bad = LoggedIn(server, "bob");
    // The serial is one too high, and only the serial and id words are delivered, which is enough
    // for the check to fail.
    const auto wrong = P::Build(bad->NextSerial() + 1, P::C2S_JoinTable{0});
    bad->SendRaw({wrong.data(), 8});
    server.Frame();
    EXPECT_TRUE(bad->IsClosed());
}

TEST(CApplicationDispatch, InvalidRequest_DisconnectsWithItsReason) {
    struct Case {
        const char* what;
        void (*setUp)(TestServer&, TestClient&);
        P::Message message;
        const char* reason;
    };
    // Each setUp leaves the client still connected and in the state that makes the case's message
    // invalid.
    auto none = [](TestServer&, TestClient&) {};
    auto atTable = [](TestServer& server, TestClient& client) {
        client.Send(P::C2S_JoinTable{1});
        server.Frame();
    };
    auto watching = [](TestServer& server, TestClient& client) {
        client.Send(P::C2S_Watch{1});
        server.Frame();
    };
    auto playing = [](TestServer& server, TestClient& client) {
        TestClient* opponent = LoggedIn(server, "bob", 0x7F000002);
        client.Send(P::C2S_JoinTable{1});
        opponent->Send(P::C2S_JoinTable{1});
        server.Frame();
        // Alice must be seated; forcing character select makes her count as a player of a running
        // table.
        ASSERT_EQ(server.Table(1).FindSeat(&client.User()), 0);
        server.Table(1).SetState(CServerGameTable::kCharacterSelect);
    };
    // The flag is cleared directly on table 2, without any message.
    auto noWatchFlag = [](TestServer& server, TestClient&) { server.Table(2).Settings().watch = false; };
    // The id word sits at offset 4, after the serial. Rewriting it keeps a ping-sized body under
    // an id the server must refuse.
    P::Message unknown = P::Build(0, P::C2S_Ping{});
    P::WriteU32(unknown.bytes.data() + 4, 0x8100000B);
    P::Message serverId = P::Build(0, P::C2S_Ping{});
    P::WriteU32(serverId.bytes.data() + 4, 0x80000000);
    const Case cases[] = {
        {"table past the end", none, P::Build(0, P::C2S_JoinTable{4}), kLogInvalidTable},
        {"table index that is negative if signed", none, P::Build(0, P::C2S_JoinTable{0xFFFFFFFF}),
         kLogInvalidTable},
        {"join while at a table", atTable, P::Build(0, P::C2S_JoinTable{2}), kLogInvalidSeat},
        {"leave while at no table", none, P::Build(0, P::C2S_LeaveTable{}), kLogInvalidLeave},
        {"select at no table", none, P::Build(0, P::C2S_SelectCharacter{1}), kLogInvalidCharacterSelect},
        {"select while watching", watching, P::Build(0, P::C2S_SelectCharacter{1}),
         kLogInvalidCharacterSelect},
        {"loading done without a seat", none, P::Build(0, P::C2S_LoadingDone{}), kLogInvalidLoading},
        {"watch past the end", none, P::Build(0, P::C2S_Watch{4}), kLogInvalidWatch},
        {"watch index that is negative if signed", none, P::Build(0, P::C2S_Watch{0xFFFFFFFF}),
         kLogInvalidWatch},
        {"watch a table without Watch", noWatchFlag, P::Build(0, P::C2S_Watch{2}), kLogInvalidWatch},
        {"watch while watching", watching, P::Build(0, P::C2S_Watch{2}), kLogInvalidWatch},
        {"watch the same table again", watching, P::Build(0, P::C2S_Watch{1}), kLogInvalidWatch},
        {"watch while playing", playing, P::Build(0, P::C2S_Watch{2}), kLogInvalidWatch},
        {"second login", none,
         P::Build(0, P::C2S_Login{P::kProtocolVersion, P::MakeTextField<12>("x"), 0, 0, 0}),
         kLogInvalidMessage},
        {"unknown client id", none, unknown, kLogInvalidMessage},
        {"server id", none, serverId, kLogInvalidMessage},
    };
    // Each case gets its own clock and server, so log lines and user state never carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        TestClient* client = LoggedIn(server, "alice");
        c.setUp(server, *client);
        ASSERT_FALSE(client->IsClosed());
        // The serial is written last because setUp may already have sent messages and advanced the
        // client's counter.
        P::Message message = c.message;
        P::WriteU32(message.bytes.data(), client->NextSerial());
        client->SendBuilt(message);
        server.Frame();
        EXPECT_TRUE(client->IsClosed());
        EXPECT_EQ(server.Log().entries, (std::vector<std::string>{Reason(c.reason, "alice")}));
    }
}

TEST(CApplicationDispatch, SelectCharacter_AcceptsZeroToSevenAndClosesSilentlyAbove) {
    for (const std::uint32_t character : {0u, 7u, 8u, 11u, 12u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(character);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        Players players = ToCharacterSelect(server, clock);
        players.seat1->Send(P::C2S_SelectCharacter{character});
        server.Frame();
        // Indices 0 to 7 are stored for seat 1; anything higher closes the connection.
        const bool valid = character <= 7;
        EXPECT_EQ(players.seat1->IsClosed(), !valid);
        if (valid) {
            EXPECT_EQ(server.Table(0).GetCharacter(1), static_cast<std::int32_t>(character));
        }
        // Both outcomes leave the log empty, so a closed connection here is silent.
        EXPECT_TRUE(server.Log().entries.empty());
    }
}

TEST(CApplicationDispatch, Watch_WhileQueuedAllowedAndStopActsOnTheWatchedTable) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = LoggedIn(server, "alice");
    TestClient* other = LoggedIn(server, "bob");
    other->Send(P::C2S_JoinTable{0});
    client->Send(P::C2S_JoinTable{0});
    client->Send(P::C2S_Watch{2});
    // Alice's join and watch are both handled before the asserts below.
    server.Frame();
    server.Frame();
    // alice's messages are read first (map order), so she takes seat 0.
    ASSERT_EQ(server.Table(0).FindSeat(&client->User()), 0);
    // Alice is seated at table 0 and watching table 2 at the same time.
    EXPECT_EQ(client->User().watchTable, 2);

    // The stop affects only the watched table; the seat at table 0 stays.
    client->Send(P::C2S_StopWatching{});
    server.Frame();
    EXPECT_FALSE(client->IsClosed());
    EXPECT_EQ(client->User().watchTable, -1);
    EXPECT_FALSE(server.Table(2).IsSpectator(client->User()));
    EXPECT_EQ(server.Table(0).FindSeat(&client->User()), 0);
    EXPECT_EQ(OfId(client->Receive(), Id::S2C_WatchEnded).size(), 1u);
}

// A spectator's stop that crosses the end of the match it watched (the server has just sent
// S2C_WatchEnded) is answered the same way again: no disconnect and no log line.
TEST(CApplicationDispatch, StopWatching_AfterTheWatchEnded_AnswersWatchEndedAndStaysConnected) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = LoggedIn(server, "alice");
    DrainAll(server);
    // Alice is watching nothing here, yet the stop is still answered with S2C_WatchEnded and not
    // treated as invalid.
    client->Send(P::C2S_StopWatching{});
    server.Frame();
    EXPECT_FALSE(client->IsClosed());
    EXPECT_EQ(client->User().watchTable, -1);
    EXPECT_EQ(OfId(client->Receive(), Id::S2C_WatchEnded).size(), 1u);
    EXPECT_TRUE(server.Log().entries.empty());
}

// "Watch while queued" names the table the client queues at; a seated player waiting for its match
// may choose it too, and is no longer a spectator once its match begins.
TEST(CApplicationDispatch, Watch_BySeatedPlayerOfAWaitingTableAllowedUntilItsMatchBegins) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = LoggedIn(server, "alice");
    // Ready, then join, handled over two frames, leaves alice seated alone at table 0 and waiting.
    client->Send(P::C2S_Ready{});
    client->Send(P::C2S_JoinTable{0});
    server.Frame(2);
    ASSERT_EQ(server.Table(0).FindSeat(&client->User()), 0);
    DrainAll(server);

    // The table she is seated at can also be the one she watches.
    client->Send(P::C2S_Watch{0});
    server.Frame();
    EXPECT_FALSE(client->IsClosed());
    EXPECT_EQ(Ids(client->Receive()), (std::vector<Id>{Id::S2C_WatchStarted}));
    EXPECT_EQ(client->User().watchTable, 0);

    TestClient* opponent = LoggedIn(server, "bob", 0x7F000002);
    opponent->Send(P::C2S_Ready{});
    opponent->Send(P::C2S_JoinTable{0});
    // Pings keep both connections alive while the clock passes the start delay.
    AdvanceWithPings(server, clock, CServerGameTable::kStartDelay + 1);
    server.Frame();
    ASSERT_EQ(server.Table(0).GetState(), CServerGameTable::kCharacterSelect);
    // The match start ends her watch without a log line.
    EXPECT_EQ(client->User().watchTable, -1);
    EXPECT_FALSE(server.Table(0).IsSpectator(client->User()));
    EXPECT_TRUE(server.Log().entries.empty());
}

TEST(CApplicationDispatch, LeaveTable_RefusedOnlyToAPlayerOfARunningTable) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    Players players = ToCharacterSelect(server, clock);
    TestClient* queued = LoggedIn(server, "carol");
    queued->Send(P::C2S_JoinTable{0});
    server.Frame();
    DrainAll(server);

    // Both leave requests are handled in the same frame: the seated player of the running table is
    // refused, and the queued user is let out.
    players.seat0->Send(P::C2S_LeaveTable{});
    queued->Send(P::C2S_LeaveTable{});
    server.Frame();
    EXPECT_EQ(OfId(players.seat0->Receive(), Id::S2C_LeaveRefused).size(), 1u);
    EXPECT_EQ(server.Table(0).FindSeat(&players.seat0->User()), 0);
    EXPECT_EQ(OfId(queued->Receive(), Id::S2C_TableLeft).size(), 1u);
    EXPECT_EQ(queued->User().table, -1);
    EXPECT_TRUE(server.Table(0).GetQueue().empty());
}

TEST(CApplicationDispatch, MatchResultWhileWaiting_IgnoredButConsumed) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    Players players = SeatTwo(server);
    // On a table that is only waiting, a result changes no streak, and the ping after it is still
    // read and answered.
    players.seat0->Send(P::C2S_MatchResult{0, 0});
    players.seat0->Send(P::C2S_Ping{5});
    server.Frame();
    EXPECT_FALSE(players.seat0->IsClosed());
    EXPECT_EQ(server.Table(0).GetWinStreak(0), 0u);
    EXPECT_EQ(OfId(players.seat0->Receive(), Id::S2C_Pong).size(), 1u);
}

TEST(CApplicationDispatch, InputCap_ClosesAClientThatSendsFasterThanItIsRead) {
    struct Case {
        std::uint32_t pings;
        bool closed;
    };
    // 12 bytes a ping, 10 read per frame: the rest stays buffered. The cap holds from the moment the
    // bytes come in, before the frame handles any.
    for (const Case c : {Case{5461, false}, Case{5462, true}}) {
        SCOPED_TRACE(c.pings);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        TestClient* client = LoggedIn(server, "alice");
        for (std::uint32_t i = 0; i < c.pings; ++i) client->Send(P::C2S_Ping{i});
        server.Frame();
        EXPECT_EQ(client->IsClosed(), c.closed);
        if (c.closed) {
            EXPECT_EQ(server.Log().entries, (std::vector<std::string>{Reason(kLogInputOverflow, "alice")}));
        }
    }
}

// The cap is applied where the bytes come in: a flood closes its connection in the frame's receive
// pass, logged in or not, before any of it is handled; one byte less is handled (and here refused as
// out of order).
TEST(CApplicationDispatch, ReceivePass_ClosesAConnectionPastTheInputCapBeforeHandlingIt) {
    struct Case {
        bool loggedIn;
        std::size_t bytes;
        const char* reason;
    };
    for (const Case c : {Case{false, CApplication::kInputCap, kLogSerialError},
                         Case{false, CApplication::kInputCap + 1, kLogInputOverflow},
                         Case{true, CApplication::kInputCap + 1, kLogInputOverflow}}) {
        SCOPED_TRACE(::testing::Message() << c.loggedIn << " " << c.bytes);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        // A client that has not logged in comes straight from Connect.
        TestClient* client = c.loggedIn ? LoggedIn(server, "alice") : server.Connect();
        // The connection's socket carries the application's input cap as its own limit.
        EXPECT_EQ(CApplication::kInputCap, client->Socket().GetInputLimit());
        // Lines written while logging in are dropped, so only the flood's line is compared.
        server.Log().entries.clear();
        // Exactly kInputCap bytes are taken in and then handled, and their first word fails as a
        // serial. One byte more closes the connection as an overflow before anything is handled.
        const std::vector<std::uint8_t> flood(c.bytes, 0xA5);
        client->Socket().Arrive(flood.data(), flood.size());
        server.Frame();
        EXPECT_TRUE(client->IsClosed());
        EXPECT_EQ(server.Log().entries,
                  (std::vector<std::string>{FormatString(c.reason, client->User().name.c_str())}));
    }
}

// The frame receives once, before it handles messages, on the connections that its readiness check
// reports; what it took in is handled whole and in order, however the stream was split.
TEST(CApplicationDispatch, Frame_ReceivesWhereTheReadinessCheckReportsAndHandlesWholeMessages) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = LoggedIn(server, "alice");
    client->Receive();
    std::vector<std::uint8_t> stream;
    // Each ping is built by hand with the client's serial, and SkipSerial keeps the counter in
    // step for the next one.
    for (std::uint32_t i = 0; i < 3; ++i) {
        const P::Message ping = P::Build(client->NextSerial(), P::C2S_Ping{100 + i});
        client->SkipSerial();
        stream.insert(stream.end(), ping.data(), ping.data() + ping.size);
    }
    FakeSocket& socket = client->Socket();
    bool ready = false;
    // Only this socket is reported, and only once ready is set.
    server.App().SetReadinessCheck([&](std::vector<WSAPOLLFD>& entries) {
        for (WSAPOLLFD& entry : entries)
            entry.revents = ready && entry.fd == socket.GetSocket() ? POLLRDNORM : 0;
    });
    const std::size_t split = 5;  // inside the first message's header
    socket.Arrive(stream.data(), split);
    // While it is not reported, the five bytes stay waiting in the socket and nothing reaches the
    // input buffer.
    server.Frame(3);
    EXPECT_EQ(split, socket.Waiting());
    EXPECT_TRUE(socket.GetInputBuffer().empty());

    ready = true;
    // The five header bytes are received, but the first ping is not yet whole.
    server.Frame();
    EXPECT_EQ(0u, socket.Waiting());
    EXPECT_TRUE(client->Receive().empty());  // the first message is not whole yet
    // Once the rest arrives and is received, the three pongs come back in send order.
    socket.Arrive(stream.data() + split, stream.size() - split);
    server.Frame();
    std::vector<std::uint32_t> times;
    for (const ReceivedMessage& pong : client->Receive()) times.push_back(pong.As<P::S2C_Pong>().clientTime);
    EXPECT_EQ((std::vector<std::uint32_t>{100, 101, 102}), times);
    EXPECT_EQ(0u, socket.Waiting());
    EXPECT_FALSE(client->IsClosed());
}

TEST(CApplicationDispatch, OutputCap_ClosesAClientThatNeverReads) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* reader = LoggedIn(server, "alice");
    TestClient* stuck = LoggedIn(server, "bob");
    // Bob's peer stops reading, so his pongs pile up in the socket's output.
    stuck->Socket().SetPeerReads(false);
    // Ten pongs of 12 bytes a frame.
    const int frames = static_cast<int>(CApplication::kOutputCap / 120) + 1;
    for (int frame = 0; frame < frames && !stuck->IsClosed(); ++frame) {
        for (std::uint32_t i = 0; i < 10; ++i) {
            reader->Send(P::C2S_Ping{i});
            stuck->Send(P::C2S_Ping{i});
        }
        server.Frame();
        // Alice's output is drained every frame, so only bob approaches the cap.
        reader->Socket().TakeSent();
        // Output never runs past the cap by more than one frame's pongs.
        EXPECT_LE(stuck->Socket().GetOutputSize(), CApplication::kOutputCap + 120);
    }
    EXPECT_TRUE(stuck->IsClosed());
    EXPECT_FALSE(reader->IsClosed());
    EXPECT_EQ(server.Log().entries, (std::vector<std::string>{Reason(kLogOutputOverflow, "bob")}));
}

// A socket whose flush throws, standing for any fault inside Update.
class ThrowingSocket : public FakeSocket {
public:
    using FakeSocket::FakeSocket;
    // Only the flush pass throws; every other pass goes on to the base socket.
    void Update(gmlib::SocketUpdateFlags flags) override {
        if (flags & gmlib::SocketUpdateFlags::Flush) throw std::runtime_error("fault");
        FakeSocket::Update(flags);
    }
};

TEST(CApplicationDispatch, FaultInUpdate_ReportedWithStepAndMessageIdAndLockReleased) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    UserPtr user(new UserData);
    // The user is added to the center directly, so the connection uses the throwing socket and
    // Connect is bypassed.
    user->socket = gmlib::smart_ptr<gmlib::ISocket>(new ThrowingSocket(7));
    ASSERT_TRUE(server.Center().AddConnection(user, timeGetTime()));
    // A ping, then the header of a watch request whose table word has not arrived yet.
    const auto ping = P::Build(0, P::C2S_Ping{});
    const auto watch = P::Build(1, P::C2S_Watch{0});
    // The bytes are placed straight into the input buffer, so no receive pass is needed to have a
    // full ping and a partial watch waiting.
    auto& input = user->socket->GetInputBuffer();
    input.assign(ping.data(), ping.data() + ping.size);
    input.insert(input.end(), watch.data(), watch.data() + P::kClientHeaderSize);

    // Update returns 0 after the fault, and exactly one fault line is reported.
    EXPECT_EQ(server.App().Update(), 0);
    ASSERT_EQ(server.Log().faults.size(), 1u);
    // Step 7 is the flush pass; the last message to pass the serial check was the watch request.
    EXPECT_EQ(server.Log().faults[0], FormatString("RunningError:%x:%d,%d", 0x20404, 7, 0x81000009));
    // Another thread can only take the lock if Update released it after the throw; the wait fails
    // the test if it does not.
    auto other = std::async(std::launch::async, [&] {
        server.App().Lock(0);
        server.App().Unlock();
    });
    EXPECT_EQ(other.wait_for(platform::test::Scaled(std::chrono::seconds(10))), std::future_status::ready);
}

TEST(CApplicationDispatch, StoppedServer_UpdateDoesNothing) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = server.Connect();
    client->Login("alice");
    // With the center stopped, the login is left unread, and 60 s pass without closing the silent
    // connection.
    server.Center().SetRunning(false);
    clock.Advance(60000);
    server.Frame();
    EXPECT_FALSE(client->IsClosed());
    EXPECT_FALSE(client->User().loggedIn);
}

}  // namespace
}  // namespace game::testing
