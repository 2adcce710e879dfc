/*
 * Implements the WinSock calls on top of the POSIX helpers. Each call looks up its SOCKET number
 * in the socket table and gets back a record reference that keeps the descriptor open while held.
 * It passes the work to a posix helper that returns a result or a negated WSA code, and Result
 * turns a negated code into SOCKET_ERROR plus the thread's last error. The record's mutex guards
 * its bound flag, select mask and pending event state, which event selection shares. Calls that
 * consume readiness (recv, accept) re-enable async-selection events afterwards, and accept passes
 * a listener's selection on to the new socket.
 */
#include "platform/winsock/WinSock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/winsock/AsyncSelect.h"
#include "platform/winsock/ClearOnExit.h"
#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/SocketEvent.h"
#include "platform/winsock/SocketTable.h"

using platform::winsock::Find;
using platform::winsock::SocketRef;

namespace {

// Local address, in network byte order, that connect binds a still unbound socket to before
// connecting; INADDR_ANY means no such binding. It is atomic because the setter and connect may
// run on different threads.
std::atomic<ULONG> outgoingLocalAddress{INADDR_ANY};

std::mutex startupMutex;
// WSAStartup calls not yet matched by WSACleanup, guarded by startupMutex; WSACleanup refuses to
// take it below zero.
int startupCount = 0;

// Stores a negative result as the last error and turns it into SOCKET_ERROR.
int Result(long result) {
    // Posix helpers answer with a count or a negated code: -WSAEWOULDBLOCK leaves WSAEWOULDBLOCK
    // for WSAGetLastError and returns -1.
    if (result >= 0) return static_cast<int>(result);
    WSASetLastError(static_cast<int>(-result));
    return SOCKET_ERROR;
}

// The same error path for checks made in this file, where the code is already positive.
int Fail(int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

// Accepts only an AF_INET address at least sizeof(sockaddr_in) long; port and address stay in
// network byte order.
bool ReadEndpoint(const sockaddr* name, int namelen, platform::posix::Ipv4Endpoint* endpoint) {
    if (name == nullptr || namelen < static_cast<int>(sizeof(sockaddr_in))) {
        WSASetLastError(WSAEFAULT);
        return false;
    }
    sockaddr_in address;
    // Copied rather than cast, so a caller's sockaddr of another type or alignment is never read
    // through a sockaddr_in pointer.
    std::memcpy(&address, name, sizeof address);
    if (address.sin_family != AF_INET) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return false;
    }
    *endpoint = {address.sin_addr.s_addr, address.sin_port};
    return true;
}

// A null name asks for no address and succeeds; otherwise the buffer must hold a sockaddr_in, and
// *namelen is set to the 16 bytes written.
bool WriteEndpoint(platform::posix::Ipv4Endpoint endpoint, sockaddr* name, int* namelen) {
    if (name == nullptr) return true;
    if (namelen == nullptr || *namelen < static_cast<int>(sizeof(sockaddr_in))) {
        WSASetLastError(WSAEFAULT);
        return false;
    }
    // Value-initialised so sin_zero goes out as zeros.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = endpoint.port;
    address.sin_addr.s_addr = endpoint.address;
    std::memcpy(name, &address, sizeof address);
    *namelen = sizeof address;
    return true;
}

// The SOCKET-returning counterpart of Fail, for socket and accept.
SOCKET FailSocket(int error) {
    WSASetLastError(error);
    return INVALID_SOCKET;
}

// An addrinfo entry allocated together with the address it points at, so one delete frees both;
// info must stay the first member for freeaddrinfo's cast.
struct AddrInfoNode {
    addrinfo info;
    sockaddr_in address;
};

}  // namespace

// The low byte is the major version and the high byte the minor, so MAKEWORD(2, 2) is 0x0202. A
// request for 2.5 or 3.0 is answered with 2.2, while 1.1 is answered with itself. Errors are
// returned directly, not through the last error.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    const BYTE major = static_cast<BYTE>(wVersionRequested & 0xFF);
    const BYTE minor = static_cast<BYTE>(wVersionRequested >> 8);
    if (major == 0) return WSAVERNOTSUPPORTED;
    if (lpWSAData == nullptr) return WSAEFAULT;
    const WORD highest = MAKEWORD(2, 2);
    *lpWSAData = WSADATA{};
    lpWSAData->wVersion = (major > 2 || (major == 2 && minor > 2)) ? highest : wVersionRequested;
    lpWSAData->wHighVersion = highest;
    std::strcpy(lpWSAData->szDescription, "WinSock 2.0");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    std::lock_guard lock(startupMutex);
    ++startupCount;
    return 0;
}

int WSACleanup() {
    std::lock_guard lock(startupMutex);
    // More cleanups than startups fail with WSANOTINITIALISED and leave the count at zero.
    if (startupCount == 0) return Fail(WSANOTINITIALISED);
    --startupCount;
    return 0;
}

int WSAGetLastError() {
    // The WinSock error is the thread's Win32 last error, so GetLastError reads the same value.
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int iError) {
    SetLastError(static_cast<DWORD>(iError));
}

// Checks run in the order family, type, protocol, and the first mismatch sets its own code;
// OpenTcpSocket returns a descriptor or a negated error.
SOCKET socket(int af, int type, int protocol) {
    if (af != AF_INET) return FailSocket(WSAEAFNOSUPPORT);
    if (type != SOCK_STREAM) return FailSocket(WSAESOCKTNOSUPPORT);
    if (protocol != 0 && protocol != IPPROTO_TCP) return FailSocket(WSAEPROTONOSUPPORT);
    const int fd = platform::posix::OpenTcpSocket();
    if (fd < 0) return FailSocket(-fd);
    return platform::winsock::Register(fd);
}

int closesocket(SOCKET s) {
    // Unregistering first makes every later Find on this number fail at once. The record, and with
    // it the descriptor, lives on until the last SocketRef held by another call is dropped.
    SocketRef record = platform::winsock::Unregister(s);
    if (!record) return SOCKET_ERROR;
    platform::ForgetAsyncSelection(s);
    std::lock_guard lock(record->mutex);
    // Event selection is cancelled under the record's lock, so no event can be set on a record
    // that is being closed.
    platform::winsock::CancelSelectionLocked(s, *record);
    // Wakes any call still blocked on the descriptor; the descriptor closes with the last user.
    (void)platform::posix::Shutdown(record->fd, SD_BOTH);
    return 0;
}

int shutdown(SOCKET s, int how) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    // The handle is looked up first, so a dead socket reports its own error before a bad how is
    // noticed.
    if (how != SD_RECEIVE && how != SD_SEND && how != SD_BOTH) return Fail(WSAEINVAL);
    return Result(platform::posix::Shutdown(record->fd, how));
}

int ioctlsocket(SOCKET s, LONG cmd, u_long* argp) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    if (cmd != FIONBIO) {
        platform::winsock::ReportUnsupportedOnce("ioctlsocket command other than FIONBIO");
        return Fail(WSAEINVAL);
    }
    if (argp == nullptr) return Fail(WSAEFAULT);
    // A selected socket cannot be made blocking.
    if (*argp == 0 && platform::HasAsyncSelection(s)) return Fail(WSAEINVAL);
    std::lock_guard lock(record->mutex);
    if (*argp == 0 && record->selectMask != 0) return Fail(WSAEINVAL);
    return Result(platform::posix::SetNonBlocking(record->fd, *argp != 0));
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    // The option is read as a BOOL, so shorter buffers fail with WSAEFAULT; any nonzero value
    // turns the option on.
    if (optval == nullptr || optlen < static_cast<int>(sizeof(BOOL))) return Fail(WSAEFAULT);
    BOOL value;
    std::memcpy(&value, optval, sizeof value);
    if (level == IPPROTO_TCP && optname == TCP_NODELAY)
        return Result(platform::posix::SetNoDelay(record->fd, value != 0));
    if (level == SOL_SOCKET && optname == SO_REUSEADDR)
        return Result(platform::posix::SetReuseAddress(record->fd, value != 0));
    platform::winsock::ReportUnsupportedOnce("setsockopt option");
    return Fail(WSAENOPROTOOPT);
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    platform::posix::Ipv4Endpoint local;
    if (!ReadEndpoint(name, namelen, &local)) return SOCKET_ERROR;
    // The platform lets a restarted server listen again at once; Linux needs SO_REUSEADDR for that
    // while old connections linger in TIME_WAIT.
    (void)platform::posix::SetReuseAddress(record->fd, true);
    // A failure to set SO_REUSEADDR is ignored, and only the bind's result is reported.
    const int result = platform::posix::Bind(record->fd, local);
    if (result == 0) {
        std::lock_guard lock(record->mutex);
        // Recorded so that connect does not bind this socket again to the outgoing local address.
        record->bound = true;
    }
    return Result(result);
}

int listen(SOCKET s, int backlog) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    // The system cuts a larger backlog to its own maximum, so SOMAXCONN asks for exactly that.
    const int result = platform::posix::Listen(record->fd, std::max(backlog, 0));
    // exchange lets only the first successful listen on a socket refresh its async selection;
    // repeated listens leave it as it is.
    if (result == 0 && !record->listening.exchange(true)) platform::RefreshAsyncSelection(s);
    return Result(result);
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen) {
    SocketRef record = Find(s);
    if (!record) return INVALID_SOCKET;
    // The buffer is checked before accepting, so a connection is never taken and then lost to a
    // bad argument; that is why the WriteEndpoint result below can be ignored.
    if (addr != nullptr && (addrlen == nullptr || *addrlen < static_cast<int>(sizeof(sockaddr_in))))
        return FailSocket(WSAEFAULT);
    platform::posix::Ipv4Endpoint peer;
    const int fd = platform::posix::Accept(record->fd, &peer);
    // Re-enabled even when the accept failed, for example with WSAEWOULDBLOCK, so the listener's
    // FD_ACCEPT can be posted again while connections wait.
    platform::ReenableAsyncEvent(s, FD_ACCEPT);
    if (fd < 0) return FailSocket(-fd);
    WriteEndpoint(peer, addr, addrlen);
    const SOCKET accepted = platform::winsock::Register(fd);
    platform::InheritAsyncSelection(s, accepted);
    return accepted;
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    platform::posix::Ipv4Endpoint remote;
    if (!ReadEndpoint(name, namelen, &remote)) return SOCKET_ERROR;
    const ULONG local = outgoingLocalAddress.load();
    bool bound;
    {
        std::lock_guard lock(record->mutex);
        bound = record->bound;
    }
    // The bound flag is read under the lock, but the outgoing bind is made outside it.
    if (local != INADDR_ANY && !bound) {
        if (const int result = platform::posix::Bind(record->fd, {local, 0}); result < 0)
            return Result(result);
    }
    // Not under the record's lock: a blocking connect may take long, and closesocket must be able
    // to end it.
    const int result = platform::posix::Connect(record->fd, remote);
    std::lock_guard lock(record->mutex);
    // Set whatever the outcome, so a later connect on this socket does not bind again to the
    // outgoing address.
    record->bound = true;
    if (result == -WSAEWOULDBLOCK) {
        // The outcome is then left to arrive later as FD_CONNECT.
        record->connectPending = true;
        return Fail(WSAEWOULDBLOCK);
    }
    if (record->selectMask & FD_CONNECT) {
        // On the platform a non-blocking connect never ends inside the call: its outcome arrives as
        // FD_CONNECT. Loopback connects often do end at once here, so deliver them the same way.
        record->events |= FD_CONNECT;
        // The stored code is the helper's negated result: 0 on success, and WSAECONNREFUSED for a
        // refused loopback connect that returned -WSAECONNREFUSED.
        record->errors[FD_CONNECT_BIT] = -result;
        record->event->Set();
        return Fail(WSAEWOULDBLOCK);
    }
    return Result(result);
}

int getsockname(SOCKET s, sockaddr* name, int* namelen) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    // Unlike WriteEndpoint, a null name is an error here.
    if (name == nullptr) return Fail(WSAEFAULT);
    platform::posix::Ipv4Endpoint local;
    if (const int result = platform::posix::LocalEndpoint(record->fd, &local); result < 0)
        return Result(result);
    return WriteEndpoint(local, name, namelen) ? 0 : SOCKET_ERROR;
}

int send(SOCKET s, const char* buf, int len, int flags) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    if (flags != 0) return Fail(WSAEOPNOTSUPP);
    // A zero-length call may pass a null buffer; a negative length is WSAEFAULT.
    if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
    return Result(platform::posix::Send(record->fd, buf, static_cast<std::size_t>(len)));
}

int recv(SOCKET s, char* buf, int len, int flags) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    if (flags != 0) return Fail(WSAEOPNOTSUPP);
    if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
    const long result = platform::posix::Receive(record->fd, buf, static_cast<std::size_t>(len));
    // Re-enabled whatever the receive returned, so a posted FD_READ that is held back can come
    // again while bytes remain unread.
    platform::ReenableAsyncEvent(s, FD_READ);
    return Result(result);
}

ULONG inet_addr(const char* cp) {
    return cp == nullptr ? INADDR_NONE : platform::posix::ParseIpv4(cp);
}

int getaddrinfo(const char* pNodeName, const char* pServiceName, const ADDRINFOA* pHints,
                ADDRINFOA** ppResult) {
    // Errors are returned directly, as the function's result, and *ppResult is nulled before any
    // check, so a failed call leaves it null.
    if (ppResult == nullptr) return WSAEFAULT;
    *ppResult = nullptr;
    if (pNodeName == nullptr) return WSAHOST_NOT_FOUND;
    if (pHints != nullptr && pHints->ai_family != AF_INET && pHints->ai_family != 0) return WSAEAFNOSUPPORT;
    u_short port = 0;
    if (pServiceName != nullptr) {
        unsigned long value = 0;
        const char* p = pServiceName;
        // Only decimal digits are taken, and the loop stops once the value passes 0xFFFF, so a
        // long digit string cannot overflow. "8080" gives port 8080, while "65536", "80a" and ""
        // each fail with WSATYPE_NOT_FOUND.
        for (; *p >= '0' && *p <= '9' && value <= 0xFFFF; ++p)
            value = value * 10 + static_cast<unsigned long>(*p - '0');
        if (*p != '\0' || p == pServiceName || value > 0xFFFF) return WSATYPE_NOT_FOUND;
        port = htons(static_cast<u_short>(value));
    }
    std::vector<std::uint32_t> addresses;
    // The resolver returns a negated code, which is given back positive.
    if (const int result = platform::posix::ResolveIpv4(pNodeName, &addresses); result < 0) return -result;
    // tail always points at the link to fill next, starting at *ppResult, so entries keep the
    // resolver's order.
    addrinfo** tail = ppResult;
    for (std::uint32_t address : addresses) {
        auto* node = new AddrInfoNode{};
        node->address.sin_family = AF_INET;
        node->address.sin_port = port;
        node->address.sin_addr.s_addr = address;
        node->info.ai_family = AF_INET;
        // Without hints, SOCK_STREAM and protocol 0; ai_flags and ai_canonname stay zero from
        // value-initialisation.
        node->info.ai_socktype = pHints != nullptr ? pHints->ai_socktype : SOCK_STREAM;
        node->info.ai_protocol = pHints != nullptr ? pHints->ai_protocol : 0;
        node->info.ai_addrlen = sizeof(sockaddr_in);
        node->info.ai_addr = reinterpret_cast<sockaddr*>(&node->address);
        *tail = &node->info;
        tail = &node->info.ai_next;
    }
    return 0;
}

void freeaddrinfo(ADDRINFOA* pAddrInfo) {
    while (pAddrInfo != nullptr) {
        // next is read before the delete frees the entry holding it.
        ADDRINFOA* next = pAddrInfo->ai_next;
        // info is the first member, so the node starts where the entry does.
        delete reinterpret_cast<AddrInfoNode*>(pAddrInfo);
        pAddrInfo = next;
    }
}

namespace platform {

void SetOutgoingLocalAddress(ULONG address) {
    outgoingLocalAddress.store(address);
}

int EnableArrivalStamps(SOCKET s) {
    SocketRef record = Find(s);
    // An unknown socket gives SOCKET_ERROR with no helper call.
    return record ? Result(posix::EnableArrivalStamps(record->fd)) : SOCKET_ERROR;
}

long long PeekArrivalStamp(SOCKET s) {
    SocketRef record = Find(s);
    if (!record) return SOCKET_ERROR;
    const long long stamp = posix::PeekArrivalStamp(record->fd);
    // A non-negative stamp is returned as is; a negated code becomes SOCKET_ERROR, with the error
    // set.
    return stamp >= 0 ? stamp : Result(stamp);
}

}  // namespace platform

namespace {

// Three parallel lists: index k in each describes the same watched socket, and positions[k] is its
// index in the caller's array.
struct PollScratch {
    std::vector<SocketRef> records;
    std::vector<platform::posix::PollEntry> entries;
    std::vector<ULONG> positions;
};

}  // namespace

// A first pass clears every revents and rejects any event bit outside POLLIN | POLLOUT (POLLPRI,
// for example) before any socket is looked up. A second pass builds the lists, then one poll
// covers all the sockets, and the results are mapped back by position.
int WSAPoll(LPWSAPOLLFD fdArray, ULONG fds, INT timeout) {
    if (fdArray == nullptr && fds > 0) return Fail(WSAEFAULT);
    constexpr short kAsked = POLLIN | POLLOUT;
    // The thread's lists from its last call, emptied: a server that polls all its connections
    // every frame allocates nothing for it.
    thread_local PollScratch scratch;
    // Empties the three lists on every return, error returns included, so the next call on this
    // thread starts with none.
    const platform::ClearOnExit clear(scratch.records, scratch.entries, scratch.positions);
    std::vector<SocketRef>& records = scratch.records;  // keep the descriptors open through the wait
    std::vector<platform::posix::PollEntry>& entries = scratch.entries;
    std::vector<ULONG>& positions = scratch.positions;
    int answered = 0;
    for (ULONG i = 0; i < fds; ++i) {
        WSAPOLLFD& entry = fdArray[i];
        entry.revents = 0;
        if ((entry.events & ~kAsked) != 0) return Fail(WSAEINVAL);
    }
    for (ULONG i = 0; i < fds; ++i) {
        WSAPOLLFD& entry = fdArray[i];
        if (entry.fd == INVALID_SOCKET) continue;
        SocketRef record = Find(entry.fd);
        // A socket that is not open is answered with POLLNVAL and counted at once.
        if (!record) {
            entry.revents = POLLNVAL;
            ++answered;
            continue;
        }
        entries.push_back({record->fd, (entry.events & POLLIN) != 0, (entry.events & POLLOUT) != 0});
        positions.push_back(i);
        records.push_back(std::move(record));
    }
    // Any POLLNVAL answer turns the wait into a check. Otherwise a negative timeout means no
    // limit, and PollTimeout cuts longer waits to INT_MAX.
    const int wait = answered > 0 ? 0 : platform::posix::PollTimeout(timeout < 0 ? -1 : timeout);
    if (const int polled = platform::posix::Poll(entries, wait); polled < 0) return Fail(-polled);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const platform::posix::PollEntry& ready = entries[k];
        WSAPOLLFD& entry = fdArray[positions[k]];
        // Hang-up and error are reported whether asked for or not; readable and writable only when
        // asked, as POLLRDNORM and POLLWRNORM.
        int revents = ready.hungUp ? POLLHUP : 0;
        if (ready.failed) revents |= POLLERR;
        if (ready.readable && (entry.events & POLLIN) != 0) revents |= POLLRDNORM;
        if (ready.writable && (entry.events & POLLOUT) != 0) revents |= POLLWRNORM;
        entry.revents = static_cast<short>(revents);
        // answered already holds the POLLNVAL entries, so the total counts every entry with
        // revents set.
        answered += entry.revents != 0 ? 1 : 0;
    }
    return answered;
}
