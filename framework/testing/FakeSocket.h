// A socket without a network, for running the server core or the game's senders in one process.
// Bytes that the peer "sends" are put straight into the input buffer; what is flushed goes to a list
// of sent bytes that the test reads. No encryption: the code under test sees plain bytes either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Socket.h"

namespace game::testing {

class FakeSocket : public gmlib::ISocket {
public:
    explicit FakeSocket(SOCKET handle) : handle(handle) {}

    void Close() override;
    void Send(const void* data, int length) override;
    std::vector<std::uint8_t>& GetInputBuffer() override { return input; }
    const std::vector<std::uint8_t>& GetInputBuffer() const override { return input; }
    // A flush moves the output buffer to the sent bytes, unless the peer does not read; a receive
    // moves the bytes waiting in the system (Arrive) to the input buffer. Nothing on a closed socket.
    void Update(gmlib::SocketUpdateFlags flags) override;
    gmlib::SocketStatus GetStatus() const override { return status; }
    SOCKET GetSocket() const override { return handle; }
    void SetReceiveTimeout(std::uint32_t milliseconds) override { receiveTimeout = milliseconds; }
    std::uint32_t GetReceiveTimeout() const override { return receiveTimeout; }
    std::size_t GetOutputSize() const override { return output.size(); }
    void SetInputLimit(std::size_t bytes) override { inputLimit = bytes; }
    std::size_t GetInputLimit() const { return inputLimit; }
    // Honoured by a receive of the waiting bytes (Arrive), as the real socket does; Deliver bypasses it.
    void SetInputCapacity(std::size_t bytes) override { inputCapacity = bytes; }
    std::size_t GetInputCapacity() const { return inputCapacity; }

    // The peer's side: straight into the input buffer, as if received at once.
    void Deliver(const std::uint8_t* data, std::size_t size) { input.insert(input.end(), data, data + size); }
    // The peer's side through the system: the bytes wait until a receive takes them in.
    void Arrive(const std::uint8_t* data, std::size_t size) {
        waiting.insert(waiting.end(), data, data + size);
    }
    std::size_t Waiting() const { return waiting.size(); }
    // Everything flushed so far that the test has not taken yet.
    std::vector<std::uint8_t> TakeSent();
    const std::vector<std::uint8_t>& Sent() const { return sent; }
    // A peer that stops reading: flushes then move nothing, so the output buffer keeps growing.
    void SetPeerReads(bool reads) { peerReads = reads; }
    // The receive time-out closing the socket.
    void TimeOut();
    // A connect that is still under way, or that ended (failed or timed out).
    void SetStatus(gmlib::SocketStatus value) { status = value; }

private:
    SOCKET handle;
    gmlib::SocketStatus status = gmlib::SocketStatus::Connected;
    std::uint32_t receiveTimeout = 0;
    std::size_t inputLimit = 0;
    std::size_t inputCapacity = 0;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> waiting;
    std::vector<std::uint8_t> output;
    std::vector<std::uint8_t> sent;
    bool peerReads = true;
};

}  // namespace game::testing
