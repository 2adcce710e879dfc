/*
 * Runs a match server core in one process so tests can drive it. The constructor builds the game
 * center under the application lock. It makes every table watchable and recorded, starts the
 * center, and replaces the readiness check with one that marks every socket readable. Connect
 * pairs a FakeSocket with a UserData and hands them to the center as an accepted connection. It
 * keeps the TestClient in a deque, which leaves existing elements in place when it grows at the
 * back, so pointers it returned earlier stay valid. Frame calls Update once per frame, and Receive
 * parses what the core flushed to a client's fake socket.
 */
#include "server/core/testing/TestServer.h"

#include <algorithm>

#include "platform/win32/Time.h"

namespace game::testing {

namespace P = MatchServerProtocol;

std::vector<P::MessageId> Ids(const std::vector<ReceivedMessage>& messages) {
    std::vector<P::MessageId> ids;
    for (const auto& m : messages) ids.push_back(m.Id());
    return ids;
}

void TestClient::Login(const std::string& name, std::uint32_t version, std::uint32_t mirror,
                       std::uint32_t controlType) {
    P::C2S_Login login;
    login.version = version;
    login.name = P::MakeTextField<12>(name);
    login.controlType = controlType;
    login.mirror = mirror;
    Send(login);
}

std::vector<ReceivedMessage> TestClient::Receive() {
    // Bytes left from the previous call come first, so a message split across two flushes parses
    // once its tail arrives.
    const auto fresh = socket->TakeSent();
    pending.insert(pending.end(), fresh.begin(), fresh.end());
    std::vector<ReceivedMessage> messages;
    // The server never sends these two; their size alone could not be checked.
    constexpr auto sent = [](std::uint32_t id) {
        return id != static_cast<std::uint32_t>(P::MessageId::S2C_Disconnect) &&
               id != static_cast<std::uint32_t>(P::MessageId::S2C_MirrorMode);
    };
    // Once a parse fails, the flag stays set and later calls only collect bytes and return
    // nothing.
    if (!malformed) malformed = !protocoltest::TakeServerMessages(pending, messages, sent);
    return messages;
}

TestServer::TestServer(std::uint32_t tableCount, std::uint32_t userLimit, std::uint32_t watchingDelay)
    : app(log) {
    app.Lock(0);
    CServerGameCenter& center = app.CreateGameCenter(tableCount, userLimit);
    for (std::uint32_t i = 0; i < tableCount; ++i) {
        TableSettings& settings = center.GetTable(i).Settings();
        settings.title = "Table " + std::to_string(i);
        settings.watch = true;
        settings.rec = true;
    }
    center.SetRunning(true);
    app.SetWatchingDelay(watchingDelay);
    // No system stands behind the fake sockets: every frame receives on all of them.
    app.SetReadinessCheck([](std::vector<WSAPOLLFD>& entries) {
        for (WSAPOLLFD& entry : entries) entry.revents = POLLRDNORM;
    });
    app.Unlock();
}

TestClient* TestServer::Connect(std::uint32_t addressKey) {
    auto* socket = new FakeSocket(nextHandle++);
    UserPtr user(new UserData);
    user->socket = gmlib::smart_ptr<gmlib::ISocket>(socket);
    CApplication::PrepareSocket(*socket);
    user->address.sin_family = AF_INET;
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(addressKey >> 24), static_cast<std::uint8_t>(addressKey >> 16),
        static_cast<std::uint8_t>(addressKey >> 8), static_cast<std::uint8_t>(addressKey)};
    std::copy_n(bytes, 4, reinterpret_cast<std::uint8_t*>(&user->address.sin_addr.s_addr));
    app.Lock(0);
    const bool added = Center().AddConnection(user, timeGetTime());
    app.Unlock();
    // A refused connection is never kept as a client.
    if (!added) return nullptr;
    clients.emplace_back(user, socket);
    return &clients.back();
}

void TestServer::Frame(int count) {
    for (int i = 0; i < count; ++i) app.Update();
}

}  // namespace game::testing
