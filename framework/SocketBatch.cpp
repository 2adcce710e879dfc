/*
 * Gathers each socket's flush and first receive read in parallel request and socket lists, submits
 * each request list in one call, then gives every answer to the socket at the same index, so both
 * lists of a pair are appended and cleared together.
 */
#include "framework/SocketBatch.h"

#include "framework/Socket.h"

namespace gmlib {

void SocketBatch::AddFlush(CSocket& socket, SOCKET handle, const std::uint8_t* data, std::size_t size) {
    sends.push_back({handle, reinterpret_cast<const char*>(data), static_cast<int>(size)});
    flushing.push_back(&socket);
}

void SocketBatch::Flush() {
    if (!sends.empty()) {
        platform::SendEach(sends.data(), static_cast<ULONG>(sends.size()));
        // TakeFlushResult erases sent bytes from the buffer the request points into, so it waits
        // until SendEach has read every request.
        for (std::size_t i = 0; i < sends.size(); ++i) flushing[i]->TakeFlushResult(sends[i].result);
    }
    sends.clear();
    flushing.clear();
}

void SocketBatch::AddReceive(CSocket& socket, SOCKET handle) {
    receives.push_back({handle, nullptr, CSocket::kReceiveBlockSize});
    receiving.push_back(&socket);
}

void SocketBatch::Receive() {
    if (!receives.empty()) {
        // The blocks are placed only now: adding may have moved them.
        blocks.resize(receives.size() * CSocket::kReceiveBlockSize);
        // With 3 receives, blocks holds 3072 bytes and receive 1 reads into bytes 1024 to 2047.
        for (std::size_t i = 0; i < receives.size(); ++i)
            receives[i].buf = reinterpret_cast<char*>(blocks.data() + i * CSocket::kReceiveBlockSize);
        platform::ReceiveEach(receives.data(), static_cast<ULONG>(receives.size()));
        for (std::size_t i = 0; i < receives.size(); ++i) {
            receiving[i]->TakeReceiveResult(blocks.data() + i * CSocket::kReceiveBlockSize,
                                            receives[i].result, receives[i].error);
        }
    }
    receives.clear();
    receiving.clear();
}

void SocketBatch::Clear() {
    sends.clear();
    flushing.clear();
    receives.clear();
    receiving.clear();
}

}  // namespace gmlib
