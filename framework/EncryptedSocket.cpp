#include "framework/EncryptedSocket.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "platform/win32/Time.h"

namespace gmlib {

std::uint64_t EncryptedStream::MakeSeed(std::uint32_t time) {
    CRandomMT generator(time);
    const std::uint64_t high = generator.Next32();
    const std::uint64_t low = generator.Next32();
    return high << 32 | low;
}

std::array<std::uint8_t, EncryptedStream::kSeedSize> EncryptedStream::EncodeSeed(std::uint64_t seed) {
    std::array<std::uint8_t, kSeedSize> bytes;
    for (std::size_t i = 0; i < kSeedSize; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed >> (8 * i)) ^ kSeedMask;
    return bytes;
}

std::uint64_t EncryptedStream::DecodeSeed(const std::uint8_t* bytes) {
    std::uint64_t seed = 0;
    for (std::size_t i = 0; i < kSeedSize; ++i)
        seed |= std::uint64_t{static_cast<std::uint8_t>(bytes[i] ^ kSeedMask)} << (8 * i);
    return seed;
}

void EncryptedStream::SeedStreams(std::uint64_t seed, CRandomMT& streamA, CRandomMT& streamB) {
    streamA.SetSeed(seed);
    const std::uint64_t x1 = streamA.Next32();
    const std::uint64_t x2 = streamA.Next32();
    streamB.SetSeed(x1 << 32 | x2);
}

void EncryptedStream::Apply(CRandomMT& stream, std::uint8_t* bytes, std::size_t size) {
    // The key stream a block of outputs at a time: one call tempers many words, not one a byte.
    std::uint32_t keys[64];
    while (size > 0) {
        const std::size_t n = std::min(size, std::size(keys));
        stream.Fill(keys, n);
        for (std::size_t i = 0; i < n; ++i) bytes[i] ^= static_cast<std::uint8_t>(keys[i]);
        bytes += n;
        size -= n;
    }
}

CEncryptedSocket* CEncryptedSocket::Create(const char* host, std::uint16_t port) {
    return new (std::nothrow) CEncryptedSocket(host, port);
}

// Both streams get a provisional seed; the handshake seeds them for real before any byte uses them.
CEncryptedSocket::CEncryptedSocket(const char* host, std::uint16_t port)
    : CSocket(host, port), handshakeDone(false), receiveStream(timeGetTime()), sendStream(timeGetTime()) {
    seedBuffer.reserve(EncryptedStream::kSeedSize);
}

CEncryptedSocket::CEncryptedSocket(SOCKET s, std::uint32_t seedLow, std::uint32_t seedHigh)
    : CSocket(s), handshakeDone(true), receiveStream(0), sendStream(0) {
    const std::uint64_t seed = std::uint64_t{seedHigh} << 32 | seedLow;
    const auto handshake = EncryptedStream::EncodeSeed(seed);
    // Straight on the handle, ahead of anything in the output buffer; not retried.
    if (send(socket, reinterpret_cast<const char*>(handshake.data()), static_cast<int>(handshake.size()),
             0) != static_cast<int>(handshake.size()))
        Close();
    EncryptedStream::SeedStreams(seed, receiveStream, sendStream);
}

CEncryptedSocket::~CEncryptedSocket() = default;

void CEncryptedSocket::Send(const void* data, int length) {
    if (socket == INVALID_SOCKET || length <= 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!handshakeDone) {
        pending.insert(pending.end(), bytes, bytes + length);
        return;
    }
    const std::size_t start = outputBuffer.size();
    outputBuffer.insert(outputBuffer.end(), bytes, bytes + length);
    EncryptedStream::Apply(sendStream, outputBuffer.data() + start, static_cast<std::size_t>(length));
}

void CEncryptedSocket::Receive() {
    if (socket == INVALID_SOCKET) return;
    if (!handshakeDone) {
        ReceiveSeed();
        return;
    }
    CSocket::Receive();
}

void CEncryptedSocket::QueueReceive(SocketBatch& batch) {
    if (!handshakeDone) {
        Update(SocketUpdateFlags::Receive);
        return;
    }
    CSocket::QueueReceive(batch);
}

void CEncryptedSocket::DecodeReceived(std::uint8_t* bytes, std::size_t size) {
    EncryptedStream::Apply(receiveStream, bytes, size);
}

void CEncryptedSocket::ReceiveSeed() {
    std::uint8_t bytes[EncryptedStream::kSeedSize];
    const int wanted = static_cast<int>(EncryptedStream::kSeedSize - seedBuffer.size());
    const int n = recv(socket, reinterpret_cast<char*>(bytes), wanted, 0);
    const int error = n < 0 ? WSAGetLastError() : 0;
    if (n > 0) seedBuffer.insert(seedBuffer.end(), bytes, bytes + n);
    if (seedBuffer.size() == EncryptedStream::kSeedSize) {
        EncryptedStream::SeedStreams(EncryptedStream::DecodeSeed(seedBuffer.data()), sendStream,
                                     receiveStream);
        handshakeDone = true;
        if (!pending.empty()) {
            const std::vector<std::uint8_t> queued = std::move(pending);
            pending.clear();
            Send(queued.data(), static_cast<int>(queued.size()));
        }
    }
    if (n > 0) return;
    if (n == 0 || error != WSAEWOULDBLOCK) {
        Close();
        return;
    }
    // A server that never sends its seed must not hold the client forever: silence for the receive
    // time-out ends the wait as it ends any other.
    CheckReceiveTimeout();
}

}  // namespace gmlib
