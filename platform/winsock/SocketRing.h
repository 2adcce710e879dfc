// Sends or receives on many descriptors in one submission to the system (io_uring), with the plain
// calls as the fallback where the system refuses rings (containers and seccomp profiles often do).
// Internal to the layer, in neutral types like PosixSocket.h.
#pragma once

#include <cstddef>
#include <span>

namespace platform::posix {

struct IoItem {
    int fd = -1;
    void* data = nullptr;  // read from by a send, written to by a receive
    std::size_t size = 0;
    long result = 0;  // out: what Send or Receive would return
};

// Whether this process can submit socket calls in batches; probed once, on the first call.
bool BatchesAvailable();
// Off: the batches make one plain call per item even where rings are available (tests cover both
// ways with the same cases). On by default. Process-wide.
void SetBatches(bool on);

// Sends each item's bytes on its descriptor as Send would and stores its answer. No descriptor may
// appear twice. Batched, every send first goes to the system without waiting (a full socket buffer
// answers at once instead of parking the send in the ring); one that took only part of its bytes, or
// none, is finished by a plain Send of the rest, which blocks on a blocking socket and answers
// would-block on a non-blocking one. So the bytes, their order on each connection and each answer are
// a plain send's, and the system holds no item's bytes once the call returns. An item the ring took
// but failed before answering fails with WSAECONNABORTED, its connection shut down both ways: its
// bytes may have gone in part. Thread-safe: each thread submits through a ring of its own.
void SendBatch(std::span<IoItem> items);
// Receives into each item's buffer as Receive would, on the same terms: a receive that finds nothing
// without waiting is made again plainly, which waits on a blocking socket and answers would-block on
// a non-blocking one.
void ReceiveBatch(std::span<IoItem> items);

}  // namespace platform::posix
