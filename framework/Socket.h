// The byte-stream socket of both programs: one TCP connection with an output buffer that its owner
// fills and an input buffer that its owner drains, pumped by Update from the owner's loop. It does no
// framing; message boundaries belong to the protocol above it.
//
// Threads: a socket belongs to one owner thread at a time, which serialises every call on it. An
// outgoing connection is made on a short-lived thread of its own that shares only a small connect
// object with the socket; either side may let go of that object first, and the last one frees it.
// No call blocks the owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/winsock/WinSock.h"

namespace gmlib {

class SocketBatch;

enum class SocketStatus : std::uint32_t {
    Connecting = 0,
    Connected = 1,
    ConnectFailed = 2,    // refused, unreachable, or a name that does not resolve
    ConnectTimedOut = 3,  // no connection within the connect time-out
    ReceiveTimedOut = 4,  // nothing received within the receive time-out
    Closed = 5,           // by the owner, by the peer's shutdown, or by a receive error
    Overflowed = 6,       // a receive would have taken the input buffer past its capacity
};

enum class SocketUpdateFlags : std::uint32_t {
    None = 0,
    Flush = 1,    // one send of the whole output buffer
    Receive = 2,  // recv until it would block, or until the input limit is passed
    FlushAndReceive = 3,
    // Without Receive: judges the receive time-out without reading. For an owner that reads only
    // when the system reports bytes waiting, so that a silent peer still times out.
    CheckTimeout = 4,
};
constexpr SocketUpdateFlags operator|(SocketUpdateFlags a, SocketUpdateFlags b) {
    return static_cast<SocketUpdateFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool operator&(SocketUpdateFlags a, SocketUpdateFlags b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

class ISocket {
public:
    // Closes the connection and abandons a connect in progress.
    virtual ~ISocket() = default;
    // Shuts the connection down and closes the handle (GetSocket then answers INVALID_SOCKET), abandons
    // a connect in progress, empties the output buffer and sets status Closed. The input buffer keeps
    // its bytes. Harmless when called again.
    virtual void Close() = 0;
    // Appends `length` bytes to the output buffer; nothing goes out before the next flush. Dropped while
    // the handle is invalid (connecting, failed or closed) or for a length of 0 or less.
    virtual void Send(const void* data, int length) = 0;
    // The received bytes not yet consumed: the owner reads whole messages from the front and erases them.
    virtual std::vector<std::uint8_t>& GetInputBuffer() = 0;
    virtual const std::vector<std::uint8_t>& GetInputBuffer() const = 0;
    // Moves a pending connection on, then flushes (Flush) and receives (Receive) or judges the
    // receive time-out (CheckTimeout), in that order.
    virtual void Update(SocketUpdateFlags flags) = 0;
    // Update(Flush) with the send joined to `batch`: the bytes leave, and the output buffer gives up
    // what went out, at the batch's Flush. Until then nothing may be added to the socket. A socket
    // with nothing to send adds nothing; one without a system socket behind it flushes at once.
    virtual void QueueFlush(SocketBatch& batch) {
        (void)batch;
        Update(SocketUpdateFlags::Flush);
    }
    // Update(Receive) with its first read joined to `batch`: the receive happens at the batch's
    // Receive. One without a system socket behind it receives at once.
    virtual void QueueReceive(SocketBatch& batch) {
        (void)batch;
        Update(SocketUpdateFlags::Receive);
    }
    virtual SocketStatus GetStatus() const = 0;
    // The handle, or INVALID_SOCKET.
    virtual SOCKET GetSocket() const = 0;
    // Milliseconds of silence after which a receive closes the connection with ReceiveTimedOut; 0 is
    // off. Silence counts from construction or the last received bytes, connecting included.
    virtual void SetReceiveTimeout(std::uint32_t milliseconds) = 0;
    virtual std::uint32_t GetReceiveTimeout() const = 0;
    // Bytes in the output buffer that have not gone out yet (the server caps them per connection).
    virtual std::size_t GetOutputSize() const = 0;
    // Bounds one receive: it stops reading once the input buffer holds more than `bytes`, or after a
    // read that did not fill its block (the system's queue was drained then), and the rest, the
    // peer's end included, waits in the system for the next receive. 0, the default, reads until it
    // would block. An owner that reads under a lock on receive events sets it, so that a peer sending
    // faster than the stream is deciphered cannot keep one receive going for ever.
    virtual void SetInputLimit(std::size_t bytes) = 0;
    // The most the input buffer may hold: a receive that would take it past `bytes` closes the
    // connection with Overflowed, so that a peer that sends faster than its owner consumes cannot grow
    // the owner without bound. 0, the default, is no capacity.
    virtual void SetInputCapacity(std::size_t bytes) = 0;
};

class SocketConnectObject;

// ISocket over non-blocking WinSock handles; every time comes from timeGetTime.
class CSocket : public ISocket {
public:
    static constexpr std::uint32_t kConnectTimeout = 5000;
    static constexpr int kReceiveBlockSize = 1024;

    // Starts connecting to `host` (dotted IPv4 or a name) on a thread of its own: status Connecting,
    // then Connected, ConnectFailed or ConnectTimedOut (5000 ms) at a later Update.
    CSocket(const char* host, std::uint16_t port);
    // Wraps an accepted handle, which the socket now owns: status Connected with TCP_NODELAY and
    // non-blocking mode set, or Closed for INVALID_SOCKET. No time-outs.
    explicit CSocket(SOCKET s);
    ~CSocket() override;
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    void Close() override;
    void Send(const void* data, int length) override;
    std::vector<std::uint8_t>& GetInputBuffer() override { return inputBuffer; }
    const std::vector<std::uint8_t>& GetInputBuffer() const override { return inputBuffer; }
    void Update(SocketUpdateFlags flags) override;
    void QueueFlush(SocketBatch& batch) override;
    void QueueReceive(SocketBatch& batch) override;
    SocketStatus GetStatus() const override { return status; }
    SOCKET GetSocket() const override { return socket; }
    void SetReceiveTimeout(std::uint32_t milliseconds) override { receiveTimeout = milliseconds; }
    std::uint32_t GetReceiveTimeout() const override { return receiveTimeout; }
    std::size_t GetOutputSize() const override { return outputBuffer.size(); }
    void SetInputLimit(std::size_t bytes) override { inputLimit = bytes; }
    void SetInputCapacity(std::size_t bytes) override { inputCapacity = bytes; }

    // Reads everything that is waiting (or, with an input limit, until the input buffer holds more
    // than the limit), in 1024-byte reads, into the input buffer. The peer's shutdown
    // or a receive error closes the socket (Closed); silence for the receive time-out closes it with
    // ReceiveTimedOut.
    virtual void Receive();
    // One send of the whole output buffer; what went out leaves the buffer, and would-block or an error
    // leaves it as it was.
    virtual void Flush();
    // The end of a flush: `sent` is what the send of the whole output buffer answered.
    void TakeFlushResult(int sent);
    // The rest of a receive after its first read: `n` and `error` are what recv answered (error
    // counts only for n < 0), with the bytes in `block`.
    void TakeReceiveResult(std::uint8_t* block, int n, int error);

    // Connect objects alive in the process, for tests and diagnostics: 0 once every connect thread
    // has ended and every socket has let go.
    static int LiveConnectObjects();

protected:
    // Sees every block that Receive takes in, before it joins the input buffer; the encrypted socket
    // deciphers here.
    virtual void DecodeReceived(std::uint8_t* /*bytes*/, std::size_t /*size*/) {}
    // Applies the receive time-out after a receive that got nothing, or for CheckTimeout; true when
    // it closed the socket.
    bool CheckReceiveTimeout();
    // Takes over a finished connect, or closes a connect past its time-out (false then).
    bool MoveConnectOn();
    // Whether a receive reads again after a read: More, or Drained (it stops and judges what it
    // got), or Ended (the read closed the socket).
    enum class ReadStep { More, Drained, Ended };
    // One read's answer within a receive, counted into `received`.
    ReadStep TakeRead(std::uint8_t* block, int n, int error, int& received);
    // Reads on after `step` and ends the receive.
    void ContinueReceive(ReadStep step, int received);

    SOCKET socket = INVALID_SOCKET;
    std::uint32_t receiveTimeout = 0;
    std::uint32_t connectTimeout = 0;
    std::size_t inputLimit = 0;
    std::size_t inputCapacity = 0;
    std::uint32_t timeStamp = 0;
    SocketStatus status = SocketStatus::Closed;
    std::vector<std::uint8_t> outputBuffer;
    std::vector<std::uint8_t> inputBuffer;
    SocketConnectObject* connectObject = nullptr;
};

}  // namespace gmlib
