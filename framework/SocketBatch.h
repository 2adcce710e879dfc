// The flushes and receives of many sockets made together: each socket adds what its own flush or
// receive would do first (ISocket::QueueFlush, QueueReceive), and Flush or Receive hands all of it to
// the system in one call (platform::SendEach, ReceiveEach), so that a server that writes to and reads
// from every connection once a frame pays one submission instead of one system call per connection.
// Each socket then takes its answer exactly as its own flush or receive would, and a receive that
// filled its first block goes on reading by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/winsock/WinSock.h"

namespace gmlib {

class CSocket;

class SocketBatch {
public:
    // A socket's pending bytes. They are read at Flush, so they must stay as they are until then; a
    // socket is added at most once per batch.
    void AddFlush(CSocket& socket, SOCKET handle, const std::uint8_t* data, std::size_t size);
    // Sends everything added, lets each socket take its answer, and empties the flush list.
    void Flush();
    // A socket's first read of a receive, at most once per batch.
    void AddReceive(CSocket& socket, SOCKET handle);
    // Makes every first read and lets each socket go on with its receive; empties the receive list.
    void Receive();
    // Empties both lists without a system call: the sockets keep their bytes for a later flush.
    void Clear();

private:
    std::vector<platform::SendRequest> sends;
    std::vector<CSocket*> flushing;
    std::vector<platform::ReceiveRequest> receives;
    std::vector<CSocket*> receiving;
    std::vector<std::uint8_t> blocks;  // the first reads' bytes, one block per receive
};

}  // namespace gmlib
