// Sends on many descriptors in one submission to the system (io_uring), with the plain send as the
// fallback where the system refuses rings (containers and seccomp profiles often do). Internal to
// the layer, in neutral types like PosixSocket.h.
#pragma once

#include <cstddef>
#include <span>

namespace platform::posix {

struct SendItem {
    int fd = -1;
    const void* data = nullptr;
    std::size_t size = 0;
    long result = 0;  // out: what Send(fd, data, size) would return
};

// Whether this process can submit sends in batches; probed once, on the first call.
bool BatchedSendsAvailable();
// Off: SendBatch makes one plain send per item even where batches are available (tests cover both
// ways with the same cases). On by default. Process-wide.
void SetBatchedSends(bool on);

// Sends each item's bytes on its descriptor as Send would and stores its answer. No descriptor may
// appear twice. Batched, every send first goes to the system without waiting (a full socket buffer
// answers at once instead of parking the send in the ring); one that took only part of its bytes, or
// none, is finished by a plain Send of the rest, which blocks on a blocking socket and answers
// would-block on a non-blocking one. So the bytes, their order on each connection and each answer are
// a plain send's, and the system holds no item's bytes once the call returns. Thread-safe: each
// thread submits through a ring of its own.
void SendBatch(std::span<SendItem> items);

}  // namespace platform::posix
