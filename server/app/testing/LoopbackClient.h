// A scripted client of the match server over loopback: the game's encrypted stream, bound to its own
// address 127.0.0.N, sending client messages with their serials and parsing every server message
// (id, size and checksum checked). One thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "framework/EncryptedSocket.h"
#include "server/protocol/MatchServerProtocol.h"
#include "server/protocol/testing/ServerStream.h"

namespace servertest {

using Received = protocoltest::ServerMessage;

class LoopbackClient {
public:
    // Connects from 127.0.0.<lastByte> to 127.0.0.1:port and waits for the connection (up to 5 s in the
    // Release build).
    LoopbackClient(std::uint8_t lastByte, std::uint16_t port);

    bool IsConnected() const;
    // True once the server ended the connection (or it failed).
    bool IsClosed() const;

    template <class M>
    void Send(const M& message) {
        SendBuilt(game::MatchServerProtocol::Build(serial++, message));
    }
    // Sends a message built elsewhere (a wrong serial, for example) and flushes.
    void SendBuilt(const game::MatchServerProtocol::Message& message);
    void Login(const char* name, std::uint32_t mirror = 0);
    void Ping();

    // Receives what has arrived and returns every whole message not taken yet; a malformed stream
    // marks the client and stops parsing.
    std::vector<Received> Take();
    // Receives until a message with `id` arrives or `timeoutMs` pass; the messages before it are
    // dropped, the ones after it stay for the next call. False on time-out.
    bool WaitFor(game::MatchServerProtocol::MessageId id, std::uint32_t timeoutMs, Received* found = nullptr);
    // Polls until the connection is closed; false when it is still open after `timeoutMs`.
    bool WaitClosed(std::uint32_t timeoutMs);
    bool Malformed() const { return malformed; }
    // The connection's handle, for a wait on several clients at once.
    SOCKET Handle() const { return socket->GetSocket(); }

private:
    std::unique_ptr<gmlib::CEncryptedSocket> socket;
    void Pump();

    std::uint32_t serial = 0;
    std::deque<Received> inbox;
    bool malformed = false;
};

}  // namespace servertest
