// The encrypted byte stream of the match protocol, and the socket that carries it.
//
// EncryptedStream, on the wire:
//  1. The server first sends the 64-bit seed S: low word then high word, each little-endian, every
//     byte XOR 0x3B. Nothing else on the connection goes unscrambled.
//  2. Stream A is MT19937 seeded with S (key {high, low}); its first two outputs x1, x2 only seed
//     stream B (key {x1, x2}).
//  3. Client to server, each byte is XORed with the low byte of A's next output (A's third output
//     first); server to client, after the seed, with B's (B's first output first). One output per
//     byte, in wire order, never skipped or rewound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Random.h"
#include "framework/Socket.h"

namespace gmlib {

struct EncryptedStream {
    static constexpr std::size_t kSeedSize = 8;
    static constexpr std::uint8_t kSeedMask = 0x3B;

    // The server's seed for a new connection: a fresh MT19937 seeded with `time` (key {0, time})
    // gives the high word first and the low word second.
    static std::uint64_t MakeSeed(std::uint32_t time);
    // The 8 handshake bytes of a seed, and back.
    static std::array<std::uint8_t, kSeedSize> EncodeSeed(std::uint64_t seed);
    static std::uint64_t DecodeSeed(const std::uint8_t* bytes);
    // Seeds stream A with the seed, draws x1 and x2 from it and seeds stream B with them.
    static void SeedStreams(std::uint64_t seed, CRandomMT& streamA, CRandomMT& streamB);
    // XORs each byte with the low byte of the stream's next output.
    static void Apply(CRandomMT& stream, std::uint8_t* bytes, std::size_t size);
};

// A CSocket whose bytes travel as an EncryptedStream. The client role connects with Create and waits
// for the seed; the server role wraps an accepted handle and sends the seed at once.
class CEncryptedSocket : public CSocket {
public:
    // A new client socket that starts connecting at once; null only when it cannot be allocated.
    // The caller owns it (hold it in a smart_ptr<ISocket>).
    static CEncryptedSocket* Create(const char* host, std::uint16_t port);

    // Client role: connects like CSocket's outgoing constructor. Sends made while connecting are lost;
    // sends made once connected but before the seed arrived are queued and go out, scrambled and in
    // order, as soon as it has.
    CEncryptedSocket(const char* host, std::uint16_t port);
    // Server role over an accepted handle: sends the masked seed {seedHigh, seedLow} at once with one
    // send, and closes the socket (status Closed) when that send does not take all 8 bytes.
    CEncryptedSocket(SOCKET s, std::uint32_t seedLow, std::uint32_t seedHigh);
    ~CEncryptedSocket() override;

    // Scrambles the bytes into the output buffer at once (so a partial flush cannot upset the stream),
    // or queues them plain until the seed has arrived.
    void Send(const void* data, int length) override;
    // Client role before the seed: one recv for the rest of the seed, then the queued sends; the bytes
    // after the seed wait for the next call. Afterwards as CSocket::Receive, deciphering every byte.
    void Receive() override;
    // Before the seed, receives at once as Receive does; afterwards as CSocket's.
    void QueueReceive(SocketBatch& batch) override;

protected:
    void DecodeReceived(std::uint8_t* bytes, std::size_t size) override;

private:
    void ReceiveSeed();

    bool handshakeDone;
    std::vector<std::uint8_t> seedBuffer;
    std::vector<std::uint8_t> pending;
    CRandomMT receiveStream;
    CRandomMT sendStream;
};

}  // namespace gmlib
