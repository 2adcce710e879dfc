#include "platform/winsock/SocketRing.h"

#include <liburing.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <system_error>
#include <thread>

#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/WsaErrors.h"

namespace platform::posix {

namespace {

constexpr unsigned kRingEntries = 256;
// An item the ring has not taken (never submitted, or the ring failed before): it goes the plain way.
constexpr long kNoAnswer = LONG_MIN;
// An item the ring took but never answered, as the ring failed: it may have moved any part of its
// bytes, so it must not be made again.
constexpr long kUnknownAnswer = LONG_MIN + 1;

std::atomic<bool> batchesOn{true};

bool ProbeRingHere() {
    io_uring ring;
    if (io_uring_queue_init(4, &ring, 0) != 0) return false;
    io_uring_probe* probe = io_uring_get_probe_ring(&ring);
    const bool sends = probe != nullptr && io_uring_opcode_supported(probe, IORING_OP_SEND) &&
                       io_uring_opcode_supported(probe, IORING_OP_RECV);
    if (probe != nullptr) io_uring_free_probe(probe);
    io_uring_queue_exit(&ring);
    return sends;
}

// On a thread of its own that ends at once: the system tears a closed ring down later and then
// notifies the thread that made it as a signal would, which cuts short a blocking call that thread
// is in. A thread that has ended gets no notice.
bool ProbeRing() {
    bool sends = false;
    try {
        std::thread([&sends] { sends = ProbeRingHere(); }).join();
    } catch (const std::system_error&) {
        return false;  // no thread to probe on: the plain calls
    }
    return sends;
}

enum class Op { Send, Receive };

// One thread's ring. Every call it takes completes within the call that submitted it, so the ring
// is empty between calls. A ring that failed is closed and the thread makes no other: its teardown
// notifies the thread later like the probe's, which the layer's blocking calls carry on from.
class Ring {
public:
    Ring() {
        // One thread submits and reaps, in the same call: the kernel need not run completions
        // elsewhere. Older kernels refuse these flags; they then get a plain ring.
        io_uring_params params{};
        params.flags = IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN | IORING_SETUP_SINGLE_ISSUER |
                       IORING_SETUP_DEFER_TASKRUN;
        ready = io_uring_queue_init_params(kRingEntries, &ring, &params) == 0;
        if (!ready) {
            params = io_uring_params{};
            ready = io_uring_queue_init_params(kRingEntries, &ring, &params) == 0;
        }
    }
    ~Ring() { Close(); }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    bool Ready() const { return ready; }

    // Submits at most kRingEntries items, each holding kNoAnswer, and stores the system's raw answer
    // (bytes, or a negated errno) in each one it answered, kUnknownAnswer in each it took but could
    // not answer. False when the ring failed; it is closed then.
    bool Submit(Op op, std::span<IoItem> items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Never null: the ring is empty between calls and a chunk fits it.
            io_uring_sqe* sqe = io_uring_get_sqe(&ring);
            // Without MSG_DONTWAIT the ring would park a call on a full (or empty) socket until it
            // can go on, holding the caller's buffer past the call and, for a send, sending after
            // bytes that later calls write.
            if (op == Op::Send) {
                io_uring_prep_send(sqe, items[i].fd, items[i].data, items[i].size,
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
            } else {
                io_uring_prep_recv(sqe, items[i].fd, items[i].data, items[i].size, MSG_DONTWAIT);
            }
            io_uring_sqe_set_data64(sqe, i);
        }
        const auto count = static_cast<unsigned>(items.size());
        int submitted;
        do {
            submitted = io_uring_submit_and_wait(&ring, count);
        } while (submitted == -EINTR);
        if (submitted < 0) return Close();
        for (int answered = 0; answered < submitted;) {
            io_uring_cqe* cqe = nullptr;
            const int waited = io_uring_wait_cqe(&ring, &cqe);
            if (waited == -EINTR) continue;
            if (waited < 0) {
                // The system takes entries in order: the first `submitted` items went to it.
                for (int i = 0; i < submitted; ++i) {
                    if (items[static_cast<std::size_t>(i)].result == kNoAnswer)
                        items[static_cast<std::size_t>(i)].result = kUnknownAnswer;
                }
                return Close();
            }
            items[static_cast<std::size_t>(cqe->user_data)].result = cqe->res;
            io_uring_cqe_seen(&ring, cqe);
            ++answered;
        }
        // Entries left unsubmitted would go out with a later call, after their buffers are gone.
        if (static_cast<unsigned>(submitted) < count) return Close();
        return true;
    }

private:
    bool Close() {
        if (ready) io_uring_queue_exit(&ring);
        ready = false;
        return false;
    }

    io_uring ring{};
    bool ready = false;
};

// An item whose bytes may have gone (or been read) in any part: its connection cannot go on without a
// gap or a repeat, so it is ended both ways, which its next calls and its peer then see, and the item
// fails as a connection this host aborted.
long Abandon(int fd) {
    Shutdown(fd, 2);
    return -WSAECONNABORTED;
}

// Turns the ring's raw answer into Send's, finishing with a plain send what the ring could not do
// without waiting.
void FinishSend(IoItem& item) {
    const long raw = item.result;
    if (raw == kUnknownAnswer) {
        item.result = Abandon(item.fd);
    } else if (raw == kNoAnswer || raw == -EAGAIN || raw == -EINTR) {
        item.result = Send(item.fd, item.data, item.size);
    } else if (raw < 0) {
        item.result = -WsaFromErrno(static_cast<int>(-raw));
    } else if (static_cast<std::size_t>(raw) < item.size) {
        item.result = SendRest(item.fd, item.data, item.size, static_cast<std::size_t>(raw));
    }
}

// Turns the ring's raw answer into Receive's. Any bytes are a whole answer, as a plain receive
// returns what is there; only a receive that would have waited is made again.
void FinishReceive(IoItem& item) {
    const long raw = item.result;
    if (raw == kUnknownAnswer) {
        item.result = Abandon(item.fd);
    } else if (raw == kNoAnswer || raw == -EAGAIN || raw == -EINTR) {
        item.result = Receive(item.fd, item.data, item.size);
    } else if (raw < 0) {
        item.result = -WsaFromErrno(static_cast<int>(-raw));
    }
}

void RunBatch(Op op, std::span<IoItem> items) {
    for (IoItem& item : items) item.result = kNoAnswer;
    if (batchesOn.load(std::memory_order_relaxed) && BatchesAvailable()) {
        thread_local Ring ring;
        for (std::size_t first = 0; first < items.size() && ring.Ready(); first += kRingEntries)
            ring.Submit(op, items.subspan(first, std::min<std::size_t>(kRingEntries, items.size() - first)));
    }
    for (IoItem& item : items) op == Op::Send ? FinishSend(item) : FinishReceive(item);
}

}  // namespace

bool BatchesAvailable() {
    static const bool available = ProbeRing();
    return available;
}

void SetBatches(bool on) {
    batchesOn.store(on);
}

void SendBatch(std::span<IoItem> items) {
    RunBatch(Op::Send, items);
}

void ReceiveBatch(std::span<IoItem> items) {
    RunBatch(Op::Receive, items);
}

}  // namespace platform::posix
