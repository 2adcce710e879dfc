/*
 * Simulates an ISocket with byte vectors. Send appends to output; Update moves output to sent and
 * waiting bytes to input; TakeSent hands sent to the test. Close sets the handle to
 * INVALID_SOCKET, which makes Send and Update do nothing afterwards.
 */
#include "framework/testing/FakeSocket.h"

namespace game::testing {

void FakeSocket::Close() {
    handle = INVALID_SOCKET;
    output.clear();
    status = gmlib::SocketStatus::Closed;
}

void FakeSocket::Send(const void* data, int length) {
    if (handle == INVALID_SOCKET || length <= 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    output.insert(output.end(), bytes, bytes + length);
}

void FakeSocket::Update(gmlib::SocketUpdateFlags flags) {
    if (handle == INVALID_SOCKET) return;
    if (flags & gmlib::SocketUpdateFlags::Flush) {
        if (peerReads) {
            sent.insert(sent.end(), output.begin(), output.end());
            output.clear();
        }
    }
    if (flags & gmlib::SocketUpdateFlags::Receive) {
        // Checks the whole receive at once: with capacity 10, 6 bytes in input and 5 waiting, 11
        // exceeds it, so nothing moves and the socket closes.
        if (inputCapacity != 0 && input.size() + waiting.size() > inputCapacity) {
            Close();
            // Set after Close, which leaves the status Closed.
            status = gmlib::SocketStatus::Overflowed;
            return;
        }
        input.insert(input.end(), waiting.begin(), waiting.end());
        waiting.clear();
    }
}

std::vector<std::uint8_t> FakeSocket::TakeSent() {
    std::vector<std::uint8_t> taken;
    // Swapping leaves sent empty, so the next TakeSent returns only bytes flushed after this call.
    taken.swap(sent);
    return taken;
}

void FakeSocket::TimeOut() {
    Close();
    status = gmlib::SocketStatus::ReceiveTimedOut;
}

}  // namespace game::testing
