#include "framework/Socket.h"

#include <atomic>
#include <string>

#include "framework/SocketBatch.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Thread.h"
#include "platform/win32/Time.h"

namespace gmlib {

namespace {

std::atomic<int> liveConnectObjects{0};

// A count that two threads raise under a lock. Its owner may peek at it without the lock; a stale
// value only postpones what the owner does with it.
class ThreadSafeCounter {
public:
    ThreadSafeCounter() { InitializeCriticalSection(&section); }
    virtual ~ThreadSafeCounter() { DeleteCriticalSection(&section); }
    ThreadSafeCounter(const ThreadSafeCounter&) = delete;
    ThreadSafeCounter& operator=(const ThreadSafeCounter&) = delete;

    int Increment() {
        EnterCriticalSection(&section);
        const int value = count.fetch_add(1, std::memory_order_acq_rel) + 1;
        LeaveCriticalSection(&section);
        return value;
    }
    // Acquire: what the other side wrote before its increment is visible once its increment is seen.
    int Peek() const { return count.load(std::memory_order_acquire); }

private:
    CRITICAL_SECTION section;
    std::atomic<int> count{0};
};

void ShutdownAndClose(SOCKET s) {
    shutdown(s, SD_BOTH);
    closesocket(s);
}

void SetConnectedOptions(SOCKET s) {
    const BOOL noDelay = TRUE;
    u_long nonBlocking = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    ioctlsocket(s, FIONBIO, &nonBlocking);
}

}  // namespace

// The state shared by a connecting CSocket and its connect thread. Each of the two releases it once;
// the second release deletes it.
class SocketConnectObject : public ThreadSafeCounter {
public:
    SocketConnectObject(const char* host, std::uint16_t port)
        : host(host != nullptr ? host : ""), port(port) {
        event = WSACreateEvent();
        liveConnectObjects.fetch_add(1);
    }
    ~SocketConnectObject() override {
        if (event != WSA_INVALID_EVENT) WSACloseEvent(event);
        liveConnectObjects.fetch_sub(1);
    }

    static unsigned ThreadProc(void* argument) {
        auto* self = static_cast<SocketConnectObject*>(argument);
        self->Connect();
        Release(self);
        return 0;
    }

    // One owner's release. The owner that comes second deletes the object, and closes a connection
    // that the thread made after the socket had already given up.
    static void Release(SocketConnectObject* object) {
        if (object->Increment() != 2) return;
        if (object->socket != INVALID_SOCKET) ShutdownAndClose(object->socket);
        delete object;
    }

    // Wakes the thread's unbounded wait once the socket gives up.
    void Wake() {
        if (event != WSA_INVALID_EVENT) WSASetEvent(event);
    }

    // Written by the thread before its release, read by the socket after seeing that release.
    SOCKET socket = INVALID_SOCKET;

private:
    void Connect();

    std::string host;
    std::uint16_t port;
    WSAEVENT event;
};

void SocketConnectObject::Connect() {
    if (event == WSA_INVALID_EVENT) return;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return;
    bool selected = false;
    auto close = [&] {
        if (selected) WSAEventSelect(s, nullptr, 0);
        ShutdownAndClose(s);
    };

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr(host.c_str());
    if (address.sin_addr.s_addr == INADDR_NONE) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return close();
        address.sin_addr = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
        freeaddrinfo(result);
    }
    if (Peek() == 1) return close();  // the socket has given up already

    if (WSAEventSelect(s, event, FD_CONNECT) != 0) return close();
    selected = true;
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK)
        return close();
    if (WSAWaitForMultipleEvents(1, &event, FALSE, WSA_INFINITE, FALSE) != WSA_WAIT_EVENT_0) return close();
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(s, event, &events) != 0 || !(events.lNetworkEvents & FD_CONNECT) ||
        events.iErrorCode[FD_CONNECT_BIT] != 0)
        return close();
    WSAEventSelect(s, nullptr, 0);
    socket = s;
}

CSocket::CSocket(const char* host, std::uint16_t port)
    : connectTimeout(kConnectTimeout), timeStamp(timeGetTime()), status(SocketStatus::Connecting) {
    connectObject = new SocketConnectObject(host, port);
    const std::uintptr_t thread =
        _beginthreadex(nullptr, 0, SocketConnectObject::ThreadProc, connectObject, 0, nullptr);
    if (thread != 0) {
        CloseHandle(reinterpret_cast<HANDLE>(thread));
    } else {
        // Without a thread nobody else will release: do it for it, so the next Update reports a
        // failed connect at once instead of leaking the object behind a time-out.
        SocketConnectObject::Release(connectObject);
    }
}

CSocket::CSocket(SOCKET s) : socket(s), timeStamp(timeGetTime()), status(SocketStatus::Connected) {
    if (s == INVALID_SOCKET) {
        status = SocketStatus::Closed;
        return;
    }
    SetConnectedOptions(s);
}

CSocket::~CSocket() {
    Close();
}

void CSocket::Close() {
    if (socket != INVALID_SOCKET) {
        ShutdownAndClose(socket);
        socket = INVALID_SOCKET;
    }
    if (connectObject != nullptr) {
        connectObject->Wake();
        SocketConnectObject::Release(connectObject);
        connectObject = nullptr;
    }
    outputBuffer.clear();
    status = SocketStatus::Closed;
}

void CSocket::Send(const void* data, int length) {
    if (socket == INVALID_SOCKET || length <= 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    outputBuffer.insert(outputBuffer.end(), bytes, bytes + length);
}

bool CSocket::MoveConnectOn() {
    if (connectObject != nullptr) {
        if (connectObject->Peek() == 1) {
            // The thread has released. Deleting the object straight away could free the lock while the
            // thread is still leaving it, so the socket takes the connection out and releases as well;
            // that release comes second and deletes.
            socket = connectObject->socket;
            connectObject->socket = INVALID_SOCKET;
            SocketConnectObject::Release(connectObject);
            connectObject = nullptr;
            if (socket == INVALID_SOCKET) {
                status = SocketStatus::ConnectFailed;
            } else {
                status = SocketStatus::Connected;
                SetConnectedOptions(socket);
            }
        } else if (connectTimeout != 0 && timeGetTime() - timeStamp >= connectTimeout) {
            Close();
            status = SocketStatus::ConnectTimedOut;
            return false;
        }
    }
    return true;
}

void CSocket::Update(SocketUpdateFlags flags) {
    if (!MoveConnectOn()) return;
    if (flags & SocketUpdateFlags::Flush) Flush();
    if (flags & SocketUpdateFlags::Receive) {
        Receive();
    } else if ((flags & SocketUpdateFlags::CheckTimeout) && socket != INVALID_SOCKET) {
        CheckReceiveTimeout();
    }
}

void CSocket::QueueFlush(SocketBatch& batch) {
    if (!MoveConnectOn()) return;
    if (socket == INVALID_SOCKET || outputBuffer.empty()) return;
    batch.AddFlush(*this, socket, outputBuffer.data(), outputBuffer.size());
}

void CSocket::QueueReceive(SocketBatch& batch) {
    if (!MoveConnectOn()) return;
    if (socket == INVALID_SOCKET) return;
    // Past the input limit a receive reads nothing and judges nothing.
    if (inputLimit != 0 && inputBuffer.size() > inputLimit) return;
    batch.AddReceive(*this, socket);
}

void CSocket::Flush() {
    if (socket == INVALID_SOCKET || outputBuffer.empty()) return;
    TakeFlushResult(send(socket, reinterpret_cast<const char*>(outputBuffer.data()),
                         static_cast<int>(outputBuffer.size()), 0));
}

void CSocket::TakeFlushResult(int sent) {
    if (sent > 0) outputBuffer.erase(outputBuffer.begin(), outputBuffer.begin() + sent);
}

void CSocket::Receive() {
    if (socket == INVALID_SOCKET) return;
    ContinueReceive(ReadStep::More, 0);
}

void CSocket::TakeReceiveResult(std::uint8_t* block, int n, int error) {
    int received = 0;
    // Two statements: the read must have counted its bytes before `received` is passed on.
    const ReadStep step = TakeRead(block, n, error, received);
    ContinueReceive(step, received);
}

CSocket::ReadStep CSocket::TakeRead(std::uint8_t* block, int n, int error, int& received) {
    if (n <= 0) {
        if (n == 0 || error != WSAEWOULDBLOCK) {
            Close();
            return ReadStep::Ended;
        }
        return ReadStep::Drained;
    }
    if (inputCapacity != 0 && inputBuffer.size() + static_cast<std::size_t>(n) > inputCapacity) {
        Close();
        status = SocketStatus::Overflowed;
        return ReadStep::Ended;
    }
    DecodeReceived(block, static_cast<std::size_t>(n));
    inputBuffer.insert(inputBuffer.end(), block, block + n);
    received += n;
    // A bounded receive also ends at a read that found the system's queue drained, sparing the
    // read that would only say so; what comes later, the peer's end included, brings the next
    // receive event.
    return inputLimit != 0 && n < kReceiveBlockSize ? ReadStep::Drained : ReadStep::More;
}

void CSocket::ContinueReceive(ReadStep step, int received) {
    std::uint8_t block[kReceiveBlockSize];
    while (step == ReadStep::More) {
        if (inputLimit != 0 && inputBuffer.size() > inputLimit) {
            // The rest stays in the system; the next receive event comes for it. Nothing was
            // looked at, so silence is not judged either.
            if (received > 0) timeStamp = timeGetTime();
            return;
        }
        const int n = recv(socket, reinterpret_cast<char*>(block), sizeof block, 0);
        step = TakeRead(block, n, n < 0 ? WSAGetLastError() : 0, received);
    }
    if (step == ReadStep::Ended) return;
    if (received > 0) {
        timeStamp = timeGetTime();
        return;
    }
    CheckReceiveTimeout();
}

bool CSocket::CheckReceiveTimeout() {
    if (receiveTimeout == 0 || timeGetTime() - timeStamp < receiveTimeout) return false;
    Close();
    status = SocketStatus::ReceiveTimedOut;
    return true;
}

int CSocket::LiveConnectObjects() {
    return liveConnectObjects.load();
}

}  // namespace gmlib
