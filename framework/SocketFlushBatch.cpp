/*
 * The flush half of SocketBatch: requests and sockets are parallel lists, and Send submits every
 * request in one call and passes result i to socket i.
 */
#include "framework/SocketFlushBatch.h"

#include "framework/Socket.h"

namespace gmlib {

void SocketFlushBatch::Add(CSocket& socket, SOCKET handle, const std::uint8_t* data, std::size_t size) {
    requests.push_back({handle, reinterpret_cast<const char*>(data), static_cast<int>(size)});
    sockets.push_back(&socket);
}

void SocketFlushBatch::Send() {
    if (requests.empty()) return;
    platform::SendEach(requests.data(), static_cast<ULONG>(requests.size()));
    for (std::size_t i = 0; i < requests.size(); ++i) sockets[i]->TakeFlushResult(requests[i].result);
    // Emptied after the answers, so the batch can take the next frame's flushes.
    Clear();
}

void SocketFlushBatch::Clear() {
    requests.clear();
    sockets.clear();
}

}  // namespace gmlib
