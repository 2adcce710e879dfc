// The flushes of many sockets sent together: each socket adds what its flush would send
// (ISocket::QueueFlush), and Send hands it all to the system in one call (platform::SendEach), so
// that a server writing to every connection once a frame pays one submission instead of one system
// call per connection. Each socket then takes its answer exactly as its own flush would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/winsock/WinSock.h"

namespace gmlib {

class CSocket;

class SocketFlushBatch {
public:
    // A socket's pending bytes. They are read at Send, so they must stay as they are until then; a
    // socket is added at most once per batch.
    void Add(CSocket& socket, SOCKET handle, const std::uint8_t* data, std::size_t size);
    // Sends everything added, lets each socket take its answer, and empties the batch.
    void Send();
    // Empties the batch without sending: the sockets keep their bytes for a later flush.
    void Clear();

private:
    std::vector<platform::SendRequest> requests;
    std::vector<CSocket*> sockets;
};

}  // namespace gmlib
