// A match server core with scripted clients, all in one process: each client is a registered user
// on a fake socket that sends protocol messages with proper serials and parses what the server
// flushed to it (every message's id, size and CRC checked).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/testing/FakeSocket.h"
#include "server/core/Application.h"
#include "server/core/testing/RecordingLog.h"
#include "server/protocol/MatchServerProtocol.h"
#include "server/protocol/testing/ServerStream.h"

namespace game::testing {

using ReceivedMessage = protocoltest::ServerMessage;

std::vector<MatchServerProtocol::MessageId> Ids(const std::vector<ReceivedMessage>& messages);

class TestClient {
public:
    TestClient(const UserPtr& user, FakeSocket* socket) : user(user), socket(socket) {}

    template <class M>
    void Send(const M& message) {
        SendBuilt(MatchServerProtocol::Build(serial++, message));
    }
    void SendBuilt(const MatchServerProtocol::Message& message) {
        socket->Deliver(message.data(), message.size);
    }
    void SendRaw(std::span<const std::uint8_t> bytes) { socket->Deliver(bytes.data(), bytes.size()); }
    // C2S_Login with the given name (up to 12 bytes), version and mirror flag.
    void Login(const std::string& name, std::uint32_t version = MatchServerProtocol::kProtocolVersion,
               std::uint32_t mirror = 0, std::uint32_t controlType = 0);
    // Skips a serial, as a client that lost count would.
    void SkipSerial() { ++serial; }

    // The server messages flushed to this client since the last call, in order. A byte run that is no
    // complete, known, correctly checksummed server message sets Malformed() and stops the parse.
    std::vector<ReceivedMessage> Receive();
    bool Malformed() const { return malformed; }
    // Bytes received that do not yet make a whole message.
    std::size_t PendingBytes() const { return pending.size(); }

    bool IsClosed() const { return user->IsClosed(); }
    UserData& User() const { return *user; }
    FakeSocket& Socket() const { return *socket; }
    std::uint32_t NextSerial() const { return serial; }

private:
    UserPtr user;
    FakeSocket* socket;
    std::uint32_t serial = 0;
    std::vector<std::uint8_t> pending;
    bool malformed = false;
};

class TestServer {
public:
    // A running server with `tableCount` tables that admit spectators, the user limit `userLimit` and
    // the spectator delay `watchingDelay`. A ScopedFakeClock must be installed for its lifetime.
    explicit TestServer(std::uint32_t tableCount = 4, std::uint32_t userLimit = 64,
                        std::uint32_t watchingDelay = 30);

    // A new connection from the IPv4 address a.b.c.d given as the key a << 24 | b << 16 | c << 8 | d,
    // held by the game center as the accept path holds it, waiting to log in. Null when the center
    // refused it.
    TestClient* Connect(std::uint32_t addressKey = 0x7F000001);
    // Runs `count` server frames.
    void Frame(int count = 1);

    CApplication& App() { return app; }
    CServerGameCenter& Center() { return *app.GetGameCenter(); }
    CServerGameTable& Table(std::uint32_t index) { return Center().GetTable(index); }
    RecordingLog& Log() { return log; }
    std::deque<TestClient>& Clients() { return clients; }

private:
    RecordingLog log;
    CApplication app;
    SOCKET nextHandle = 100;
    std::deque<TestClient> clients;
};

}  // namespace game::testing
