// The codec and the encrypted sockets together, as the game and the server use them: a client and a
// server socket over loopback exchange protocol messages in both directions.
#include <gtest/gtest.h>

#include "framework/EncryptedSocket.h"
#include "framework/SmartPtr.h"
#include "framework/tests/SocketPump.h"
#include "platform/win32/Time.h"
#include "platform/winsock/tests/Loopback.h"
#include "server/protocol/MatchServerProtocol.h"

namespace msp = game::MatchServerProtocol;

namespace {

using gmlib::SocketStatus;
using gmlib::SocketUpdateFlags;

void SendMessage(gmlib::ISocket& socket, const msp::Message& message) {
    socket.Send(message.data(), static_cast<int>(message.size));
}

// Takes the next whole server message off the front of the buffer, as the client's network step does.
bool TakeServerMessage(std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& message) {
    // The 4-byte id must be present before the size can be known. An unknown id gives size 0 and
    // leaves the bytes in place. The trailer is not checked here; the receive loop checks it.
    if (buffer.size() < 4) return false;
    const std::size_t size = msp::MessageSize(msp::ReadU32(buffer.data()));
    if (size == 0 || buffer.size() < size) return false;
    message.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    return true;
}

// Takes the next whole client message whose serial is the expected one, as the server's pass does.
bool TakeClientMessage(std::vector<std::uint8_t>& buffer, std::uint32_t& expectedSerial,
                       std::vector<std::uint8_t>& message) {
    if (buffer.size() < msp::kClientHeaderSize) return false;
    const msp::ClientHeader header = msp::ReadClientHeader(buffer.data());
    // EXPECT instead of an early return: a wrong serial is recorded, but the message is still
    // taken.
    EXPECT_EQ(expectedSerial, header.serial);
    const std::size_t size = msp::MessageSize(header.id);
    if (size == 0 || buffer.size() < size) return false;
    message.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    // One serial per message: login 0, inputs 1 to 10 and ping 11 leave 12, as checked after the
    // exchange.
    ++expectedSerial;
    return true;
}

TEST(ProtocolOverSocket, ClientAndServer_ExchangeMessagesBothWays) {
    loopback::WinSockSession session;
    loopback::Listener listener;

    gmlib::smart_ptr<gmlib::ISocket> client(gmlib::CEncryptedSocket::Create("127.0.0.1", listener.port));
    ASSERT_EQ(SocketStatus::Connected, socket_pump::Settle(*client));
    std::uint32_t clientSerial = 0;
    // Sent as the Network scene does: once connected, possibly before the seed has arrived.
    SendMessage(*client,
                msp::Build(clientSerial++,
                           msp::C2S_Login{msp::kProtocolVersion, msp::MakeTextField<12>("player"), 0, 0, 0}));

    // The server's accept path.
    const std::uint64_t seed = gmlib::EncryptedStream::MakeSeed(timeGetTime());
    // The 64-bit seed is passed to the socket as its low and high 32-bit halves.
    gmlib::smart_ptr<gmlib::ISocket> server(new gmlib::CEncryptedSocket(
        listener.Accept(), static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)));
    server->SetReceiveTimeout(7000);

    for (std::uint32_t i = 0; i < 10; ++i)
        SendMessage(*client, msp::Build(clientSerial++, msp::C2S_Input{i, 100 + i}));
    SendMessage(*client, msp::Build(clientSerial++, msp::C2S_Ping{1234}));

    std::uint32_t expectedSerial = 0;
    std::vector<std::uint8_t> message;
    std::vector<msp::C2S_Input> inputs;
    msp::C2S_Login login;
    msp::C2S_Ping ping;
    bool gotLogin = false, gotPing = false;
    loopback::WaitUntil([&] {
        client->Update(SocketUpdateFlags::FlushAndReceive);
        server->Update(SocketUpdateFlags::FlushAndReceive);
        // Each message is parsed as all three types and only the matching one succeeds. A failed
        // parse leaves its output alone, so login and ping keep the values from their own
        // messages.
        while (TakeClientMessage(server->GetInputBuffer(), expectedSerial, message)) {
            msp::C2S_Input input;
            if (msp::Parse(message, input)) inputs.push_back(input);
            gotLogin |= msp::Parse(message, login);
            gotPing |= msp::Parse(message, ping);
        }
        // Ping was sent last, so once it arrives the login and all inputs have arrived before it.
        return gotPing;
    });
    EXPECT_TRUE(gotLogin);
    EXPECT_EQ("player", msp::FieldText(login.name));
    EXPECT_EQ(msp::kProtocolVersion, login.version);
    ASSERT_EQ(10u, inputs.size());
    EXPECT_EQ(9u, inputs[9].pad);
    EXPECT_EQ(1234u, ping.clientTime);
    EXPECT_EQ(12u, expectedSerial);

    msp::TableInfoRecord table;
    table.table = 3;
    table.title = msp::MakeTextField<48>("table three");
    // The pong echoes the clientTime from the ping.
    SendMessage(*server, msp::Build(msp::S2C_Pong{ping.clientTime}));
    SendMessage(*server, msp::Build(table));
    for (std::uint32_t i = 0; i < 10; ++i)
        SendMessage(*server, msp::Build(msp::S2C_InputFrame{msp::PackPadWords(i, 0x80), 100 + i}));

    int frames = 0;
    bool gotPong = false, gotTable = false;
    loopback::WaitUntil([&] {
        server->Update(SocketUpdateFlags::FlushAndReceive);
        // The client sends nothing here, so it only receives.
        client->Update(SocketUpdateFlags::Receive);
        while (TakeServerMessage(client->GetInputBuffer(), message)) {
            // TakeServerMessage checks only the id and the size, so the trailer is checked here.
            EXPECT_TRUE(msp::HasValidTrailer(message));
            msp::S2C_Pong pong;
            msp::TableInfoRecord info;
            msp::S2C_InputFrame frame;
            if (msp::Parse(message, pong)) gotPong = pong.clientTime == 1234;
            if (msp::Parse(message, info))
                gotTable = msp::FieldText(info.title) == "table three" && info.table == 3;
            if (msp::Parse(message, frame)) {
                EXPECT_EQ(static_cast<std::uint32_t>(frames), msp::UnpackPadWord(frame.packedPad, 0));
                EXPECT_EQ(0x80u, msp::UnpackPadWord(frame.packedPad, 1));
                ++frames;
            }
        }
        // The frames were sent after the pong and the table, so all ten arriving means those two
        // have arrived as well.
        return frames == 10;
    });
    EXPECT_TRUE(gotPong);
    EXPECT_TRUE(gotTable);
    EXPECT_EQ(10, frames);
    EXPECT_EQ(SocketStatus::Connected, client->GetStatus());
    EXPECT_EQ(SocketStatus::Connected, server->GetStatus());
}

}  // namespace
