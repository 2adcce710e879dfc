#include <gtest/gtest.h>

#include "framework/EncryptedSocket.h"
#include "framework/SmartPtr.h"
#include "framework/tests/SocketPump.h"
#include "platform/win32/Time.h"
#include "platform/winsock/tests/Loopback.h"
#include "platform/winsock/tests/ReadableWatch.h"

namespace {

using gmlib::CEncryptedSocket;
using gmlib::EncryptedStream;
using gmlib::SocketStatus;
using gmlib::SocketUpdateFlags;
using Bytes = std::vector<std::uint8_t>;
using loopback::ReadExactly;
using socket_pump::ReceiveAtLeast;
using socket_pump::Settle;

// Worked out independently of this code (a separate MT19937 and CRC-32/MPEG-2) for the seed that a
// server makes at timeGetTime() = 1000.
constexpr std::uint64_t kSeed1000 = 0x93A38DFE5CE505F5;
const Bytes kHandshake1000 = {0xCE, 0x3E, 0xDE, 0x67, 0xC5, 0xB6, 0x98, 0xA8};
// Stream A from its third output, stream B from its first (low bytes).
const Bytes kKeyA1000 = {0xBE, 0x6B, 0xCE, 0xE6, 0x7E, 0x3C, 0x8B, 0xD6, 0x52, 0xAF, 0x4D, 0x7F};
const Bytes kKeyB1000 = {0x09, 0x4A, 0x0D, 0x77, 0xBC, 0xFA, 0xF8, 0x28};
// C2S_Ping, serial 0, time 1000, as the client sends it first.
const Bytes kPingPlain = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81, 0xE8, 0x03, 0x00, 0x00};
const Bytes kPingWire1000 = {0xBE, 0x6B, 0xCE, 0xE6, 0x7E, 0x3C, 0x8B, 0x57, 0xBA, 0xAC, 0x4D, 0x7F};
// S2C_BattleStart, as the server sends it first.
const Bytes kBattleStartPlain = {0x09, 0x00, 0x00, 0x80, 0x28, 0x3F, 0x8F, 0x8B};
const Bytes kBattleStartWire1000 = {0x00, 0x4A, 0x0D, 0xF7, 0x94, 0xC5, 0x77, 0xA3};

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void SendRaw(SOCKET s, const Bytes& bytes) {
    ASSERT_EQ(static_cast<int>(bytes.size()),
              send(s, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0));
}

// Reads `size` bytes from `s`, or fewer when they do not come within 5 s (`s` becomes non-blocking).
Bytes ReadWithin(SOCKET s, std::size_t size) {
    u_long nonBlocking = 1;
    EXPECT_EQ(0, ioctlsocket(s, FIONBIO, &nonBlocking));
    Bytes bytes(size);
    std::size_t got = 0;
    loopback::WaitUntil([&] {
        const int n = recv(s, reinterpret_cast<char*>(bytes.data() + got), static_cast<int>(size - got), 0);
        if (n > 0) got += static_cast<std::size_t>(n);
        return got == size || n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
    });
    bytes.resize(got);
    return bytes;
}

class EncryptedSocketTest : public ::testing::Test {
protected:
    loopback::WinSockSession session;
    platform::ScopedFakeClock clock{1000};
    loopback::Listener listener;

    static void Flush(gmlib::ISocket& socket) { socket.Update(SocketUpdateFlags::Flush); }
};

TEST(EncryptedStream, SeedAndStreams_MatchIndependentVectors) {
    EXPECT_EQ(kSeed1000, EncryptedStream::MakeSeed(1000));
    const auto handshake = EncryptedStream::EncodeSeed(kSeed1000);
    EXPECT_EQ(kHandshake1000, Bytes(handshake.begin(), handshake.end()));
    EXPECT_EQ(kSeed1000, EncryptedStream::DecodeSeed(handshake.data()));

    gmlib::CRandomMT a(0), b(0);
    EncryptedStream::SeedStreams(kSeed1000, a, b);
    Bytes keyA(kKeyA1000.size()), keyB(kKeyB1000.size());
    EncryptedStream::Apply(a, keyA.data(), keyA.size());
    EncryptedStream::Apply(b, keyB.data(), keyB.size());
    EXPECT_EQ(kKeyA1000, keyA);
    EXPECT_EQ(kKeyB1000, keyB);
}

// Each byte takes the low byte of one output, whatever the pieces the bytes come in: pieces that end
// inside a block of keys or cross the generator's 624-word state.
TEST(EncryptedStream, Apply_TakesOneOutputAByteInPiecesOfAnySize) {
    const std::vector<std::vector<std::size_t>> splits = {{1},         {63, 1, 64, 65}, {700},
                                                          {623, 2, 1}, {5, 1300},       {0, 129, 0, 1000}};
    for (const auto& pieces : splits) {
        gmlib::CRandomMT applied(kSeed1000), reference(kSeed1000);
        Bytes bytes;
        for (const std::size_t piece : pieces) {
            Bytes chunk(piece, 0x5A);
            EncryptedStream::Apply(applied, chunk.data(), chunk.size());
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        }
        Bytes expected(bytes.size());
        for (std::uint8_t& b : expected) b = static_cast<std::uint8_t>(0x5A ^ reference.Next32());
        EXPECT_EQ(expected, bytes) << "first piece " << pieces.front() << " of " << pieces.size();
        EXPECT_EQ(reference.Next32(), applied.Next32()) << "the stream moved on by one output a byte";
    }
}

// The seed's lowest byte travels first.
TEST(EncryptedStream, EncodeSeed_SendsTheLowWordFirst) {
    const auto bytes = EncryptedStream::EncodeSeed(0x0102030405060708);
    EXPECT_EQ(Bytes({0x08 ^ 0x3B, 0x07 ^ 0x3B, 0x06 ^ 0x3B, 0x05 ^ 0x3B, 0x04 ^ 0x3B, 0x03 ^ 0x3B,
                     0x02 ^ 0x3B, 0x01 ^ 0x3B}),
              Bytes(bytes.begin(), bytes.end()));
}

TEST_F(EncryptedSocketTest, Server_SpeaksTheGoldenStream) {
    SOCKET client = loopback::Connect(listener.port);
    CEncryptedSocket server(listener.Accept(), static_cast<std::uint32_t>(kSeed1000),
                            static_cast<std::uint32_t>(kSeed1000 >> 32));
    EXPECT_EQ(SocketStatus::Connected, server.GetStatus());
    EXPECT_EQ(kHandshake1000, ReadExactly(client, 8));

    server.Send(kBattleStartPlain.data(), static_cast<int>(kBattleStartPlain.size()));
    Flush(server);
    EXPECT_EQ(kBattleStartWire1000, ReadExactly(client, 8));

    SendRaw(client, kPingWire1000);
    ReceiveAtLeast(server, kPingPlain.size());
    EXPECT_EQ(kPingPlain, server.GetInputBuffer());
    closesocket(client);
}

// The seed arrives as 3 and then 5 bytes, the second part together with the first message. The
// message sent while waiting goes out right after the seed; the message that shared the seed's
// segment is read by the next update.
TEST_F(EncryptedSocketTest, Client_TakesASeedInPiecesAndQueuesSendsUntilItHasIt) {
    gmlib::smart_ptr<gmlib::ISocket> client(CEncryptedSocket::Create("127.0.0.1", listener.port));
    ASSERT_FALSE(client.IsEmpty());
    client->Send("lost", 4);  // still connecting
    Settle(*client);
    ASSERT_EQ(SocketStatus::Connected, client->GetStatus());
    SOCKET server = listener.Accept();

    client->Send(kPingPlain.data(), static_cast<int>(kPingPlain.size()));
    Flush(*client);  // queued: nothing may go out before the seed
    {
        // Each piece has arrived before the update that reads it, so the client sees it alone.
        loopback::ReadableWatch readable(client->GetSocket());
        SendRaw(server, Bytes(kHandshake1000.begin(), kHandshake1000.begin() + 3));
        ASSERT_TRUE(readable.Wait());
        client->Update(SocketUpdateFlags::FlushAndReceive);
        SendRaw(server,
                Concat(Bytes(kHandshake1000.begin() + 3, kHandshake1000.end()), kBattleStartWire1000));
        ASSERT_TRUE(readable.Wait());
        client->Update(SocketUpdateFlags::FlushAndReceive);
    }
    EXPECT_TRUE(client->GetInputBuffer().empty());
    Flush(*client);
    EXPECT_EQ(kPingWire1000, ReadWithin(server, kPingWire1000.size()));  // nothing, had the seed gone wrong

    ReceiveAtLeast(*client, kBattleStartPlain.size());
    EXPECT_EQ(kBattleStartPlain, client->GetInputBuffer());
    closesocket(server);
}

TEST_F(EncryptedSocketTest, ClientAndServer_AgreeInBothDirectionsForAnySeed) {
    for (std::uint64_t seed :
         {std::uint64_t{0}, kSeed1000, ~std::uint64_t{0}, EncryptedStream::MakeSeed(0xFFFFFFFF)}) {
        CEncryptedSocket client("127.0.0.1", listener.port);
        Settle(client);
        ASSERT_EQ(SocketStatus::Connected, client.GetStatus());
        const std::string early = "sent before the seed;";
        client.Send(early.data(), static_cast<int>(early.size()));
        CEncryptedSocket server(listener.Accept(), static_cast<std::uint32_t>(seed),
                                static_cast<std::uint32_t>(seed >> 32));

        std::string late;
        for (int i = 0; i < 3000; ++i) late += static_cast<char>('a' + i % 26);
        client.Update(SocketUpdateFlags::FlushAndReceive);  // the seed may or may not be there yet
        client.Send(late.data(), static_cast<int>(late.size()));
        const std::string expected = early + late;
        loopback::WaitUntil([&] {
            client.Update(SocketUpdateFlags::FlushAndReceive);
            server.Update(SocketUpdateFlags::Receive);
            return server.GetInputBuffer().size() >= expected.size();
        });
        EXPECT_EQ(expected, std::string(server.GetInputBuffer().begin(), server.GetInputBuffer().end()))
            << seed;

        const std::string reply(2500, 'r');
        server.Send(reply.data(), static_cast<int>(reply.size()));
        Flush(server);
        ReceiveAtLeast(client, reply.size());
        EXPECT_EQ(reply, std::string(client.GetInputBuffer().begin(), client.GetInputBuffer().end())) << seed;
    }
}

TEST_F(EncryptedSocketTest, Client_WhosePeerClosesBeforeTheSeed_EndsClosed) {
    CEncryptedSocket client("127.0.0.1", listener.port);
    Settle(client);
    SOCKET server = listener.Accept();
    client.Send("never", 5);
    SendRaw(server, Bytes(kHandshake1000.begin(), kHandshake1000.begin() + 3));
    closesocket(server);
    EXPECT_EQ(SocketStatus::Closed,
              socket_pump::UntilDisconnected(client, SocketUpdateFlags::FlushAndReceive));
}

// A server that never sends its seed: the receive time-out still ends the wait.
TEST_F(EncryptedSocketTest, Client_WaitingForTheSeed_TimesOut) {
    CEncryptedSocket client("127.0.0.1", listener.port);
    Settle(client);
    SOCKET server = listener.Accept();
    client.SetReceiveTimeout(7000);
    clock.Advance(6999);
    client.Update(SocketUpdateFlags::Receive);
    EXPECT_EQ(SocketStatus::Connected, client.GetStatus());
    clock.Advance(1);
    client.Update(SocketUpdateFlags::Receive);
    EXPECT_EQ(SocketStatus::ReceiveTimedOut, client.GetStatus());
    closesocket(server);
}

TEST_F(EncryptedSocketTest, Server_WhoseSeedCannotGoOut_IsClosed) {
    CEncryptedSocket invalid(INVALID_SOCKET, 1, 2);
    EXPECT_EQ(SocketStatus::Closed, invalid.GetStatus());

    SOCKET client = loopback::Connect(listener.port);
    SOCKET accepted = listener.Accept();
    shutdown(accepted, SD_SEND);
    CEncryptedSocket server(accepted, 1, 2);
    EXPECT_EQ(SocketStatus::Closed, server.GetStatus());
    EXPECT_EQ(INVALID_SOCKET, server.GetSocket());
    closesocket(client);
}

}  // namespace
