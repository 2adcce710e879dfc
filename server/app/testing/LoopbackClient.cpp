/*
 * Drives one scripted connection to the server. The constructor binds the socket's outgoing
 * address and waits until connecting ends. Send stamps each message with the next serial. Pump
 * receives and parses arrivals into an inbox queue, which Take empties and WaitFor and WaitClosed
 * poll through.
 */
#include "server/app/testing/LoopbackClient.h"

#include <cstring>
#include <mutex>

#include "platform/win32/Time.h"
#include "platform/win32/tests/Waiting.h"
#include "platform/winsock/WinSock.h"

namespace servertest {

namespace P = game::MatchServerProtocol;

namespace {

// The outgoing address is process-wide, so clients connect one after another.
std::mutex connectLock;

}  // namespace

LoopbackClient::LoopbackClient(std::uint8_t lastByte, std::uint16_t port) {
    // The lock is held from setting the address until it is reset to INADDR_ANY, so two
    // constructors cannot swap their addresses. For example, lastByte 5 gives 127.0.0.5.
    std::lock_guard guard(connectLock);
    platform::SetOutgoingLocalAddress(htonl(0x7F000000u | lastByte));
    socket = std::make_unique<gmlib::CEncryptedSocket>("127.0.0.1", port);
    platform::test::WaitUntil([&] {
        socket->Update(gmlib::SocketUpdateFlags::None);
        // The constructor returns once the status leaves Connecting, whether connected or failed.
        return socket->GetStatus() != gmlib::SocketStatus::Connecting;
    });
    platform::SetOutgoingLocalAddress(INADDR_ANY);
}

bool LoopbackClient::IsConnected() const {
    return socket->GetStatus() == gmlib::SocketStatus::Connected;
}

bool LoopbackClient::IsClosed() const {
    const gmlib::SocketStatus status = socket->GetStatus();
    return status != gmlib::SocketStatus::Connected && status != gmlib::SocketStatus::Connecting;
}

void LoopbackClient::SendBuilt(const P::Message& message) {
    socket->Send(message.data(), static_cast<int>(message.size));
    socket->Update(gmlib::SocketUpdateFlags::Flush);
}

void LoopbackClient::Login(const char* name, std::uint32_t mirror) {
    P::C2S_Login login;
    login.version = P::kProtocolVersion;
    // A name that fills the field is copied without a terminator; a longer one is cut to the
    // field's size.
    std::memcpy(login.name.data(), name, std::min<std::size_t>(std::strlen(name), login.name.size()));
    login.mirror = mirror;
    Send(login);
}

void LoopbackClient::Ping() {
    P::C2S_Ping ping;
    ping.clientTime = timeGetTime();
    Send(ping);
}

void LoopbackClient::Pump() {
    socket->Update(gmlib::SocketUpdateFlags::FlushAndReceive);
    // Once the stream is malformed, Update still receives, but nothing more is parsed.
    if (malformed) return;
    std::vector<Received> arrived;
    // Messages parsed before the bad one are still delivered.
    malformed = !protocoltest::TakeServerMessages(socket->GetInputBuffer(), arrived);
    for (Received& message : arrived) inbox.push_back(std::move(message));
}

std::vector<Received> LoopbackClient::Take() {
    Pump();
    std::vector<Received> messages(std::make_move_iterator(inbox.begin()),
                                   std::make_move_iterator(inbox.end()));
    inbox.clear();
    return messages;
}

bool LoopbackClient::WaitFor(P::MessageId id, std::uint32_t timeoutMs, Received* found) {
    return platform::test::WaitUntil(
        [&] {
            Pump();
            while (!inbox.empty()) {
                Received message = std::move(inbox.front());
                inbox.pop_front();
                // Messages with other ids are discarded here for good.
                if (message.Id() != id) continue;
                if (found != nullptr) *found = std::move(message);
                return true;
            }
            return false;
        },
        std::chrono::milliseconds(timeoutMs));
}

bool LoopbackClient::WaitClosed(std::uint32_t timeoutMs) {
    return platform::test::WaitUntil(
        [&] {
            // Pumping stops as soon as the socket is closed.
            if (!IsClosed()) Pump();
            return IsClosed();
        },
        std::chrono::milliseconds(timeoutMs));
}

}  // namespace servertest
