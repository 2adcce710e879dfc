/*
 * Wraps the Linux socket, epoll, eventfd and poll calls in plain integers and small structs for
 * the WinSock-shaped layer. A failing call goes through Fail, which turns errno into a negated
 * WinSock code, so callers test only for a negative result. The event set and the wake-up
 * descriptor are both watched by one Poll, and the set's sockets are then read by key through
 * TakeEventSetEvents.
 */
#include "platform/winsock/PosixSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/errqueue.h>
#include <linux/net_tstamp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/winsock/WsaErrors.h"

namespace platform::posix {

int WsaFromErrno(int error) {
    switch (error) {
        // EAGAIN and EWOULDBLOCK share a value on Linux, and the guard keeps a duplicate case
        // label from failing to compile; EINPROGRESS from a non-blocking connect joins them as
        // would-block.
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case EINPROGRESS:
            return WSAEWOULDBLOCK;
        case EINTR:
            return WSAEINTR;
        case EBADF:
            return WSAENOTSOCK;
        case ENOTSOCK:
            return WSAENOTSOCK;
        case EACCES:
        case EPERM:
            return WSAEACCES;
        case EFAULT:
            return WSAEFAULT;
        case EINVAL:
            return WSAEINVAL;
        case EMFILE:
        case ENFILE:
            return WSAEMFILE;
        case EALREADY:
            return WSAEALREADY;
        case EDESTADDRREQ:
            return WSAEDESTADDRREQ;
        case EMSGSIZE:
            return WSAEMSGSIZE;
        case EPROTOTYPE:
            return WSAEPROTOTYPE;
        case ENOPROTOOPT:
            return WSAENOPROTOOPT;
        case EPROTONOSUPPORT:
            return WSAEPROTONOSUPPORT;
        case EOPNOTSUPP:
            return WSAEOPNOTSUPP;
        case EAFNOSUPPORT:
            return WSAEAFNOSUPPORT;
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EADDRNOTAVAIL:
            return WSAEADDRNOTAVAIL;
        case ENETDOWN:
            return WSAENETDOWN;
        case ENETUNREACH:
            return WSAENETUNREACH;
        case ENETRESET:
            return WSAENETRESET;
        case ECONNABORTED:
            return WSAECONNABORTED;
        case ECONNRESET:
            return WSAECONNRESET;
        // A send after the peer reset the connection; the platform reports the reset.
        case EPIPE:
            return WSAECONNRESET;
        case ENOBUFS:
        case ENOMEM:
            return WSAENOBUFS;
        case EISCONN:
            return WSAEISCONN;
        case ENOTCONN:
            return WSAENOTCONN;
        case ESHUTDOWN:
            return WSAESHUTDOWN;
        case ETIMEDOUT:
            return WSAETIMEDOUT;
        case ECONNREFUSED:
            return WSAECONNREFUSED;
        case EHOSTUNREACH:
        case EHOSTDOWN:
            return WSAEHOSTUNREACH;
        default:
            return WSAEINVAL;
    }
}

namespace {

// Reads errno, so it must run right after the failing call, before anything else can overwrite
// errno.
int Fail() {
    return -WsaFromErrno(errno);
}

// A success passes through unchanged: setsockopt's 0 stays 0 and a new descriptor keeps its
// number, while -1 with EINVAL becomes -WSAEINVAL.
int FailFrom(int result) {
    return result < 0 ? Fail() : result;
}

sockaddr_in ToSockaddr(Ipv4Endpoint endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = endpoint.port;
    address.sin_addr.s_addr = endpoint.address;
    return address;
}

Ipv4Endpoint FromSockaddr(const sockaddr_in& address) {
    return {address.sin_addr.s_addr, address.sin_port};
}

int SetIntOption(int fd, int level, int name, int value) {
    return FailFrom(setsockopt(fd, level, name, &value, sizeof value));
}

// A failing fcntl counts as not blocking, which ends SendRest's loop instead of retrying.
bool IsBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) == 0;
}

}  // namespace

int OpenTcpSocket() {
    return FailFrom(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

void CloseDescriptor(int fd) {
    // Not retried on EINTR: Linux has released the descriptor whatever close reports.
    close(fd);
}

int Shutdown(int fd, int how) {
    return FailFrom(shutdown(fd, how));
}

// Read-modify-write of the status flags, so only O_NONBLOCK changes.
int SetNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return Fail();
    return FailFrom(fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK));
}

int SetNoDelay(int fd, bool on) {
    return SetIntOption(fd, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0);
}

int SetReuseAddress(int fd, bool on) {
    return SetIntOption(fd, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

int Bind(int fd, Ipv4Endpoint local) {
    const sockaddr_in address = ToSockaddr(local);
    return FailFrom(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

int Listen(int fd, int backlog) {
    return FailFrom(listen(fd, backlog));
}

int Accept(int fd, Ipv4Endpoint* peer) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return Fail();
    // The listener's mode is read once, and accept4 gives it to the new descriptor as it is
    // created, with no later fcntl.
    const int acceptFlags = SOCK_CLOEXEC | ((flags & O_NONBLOCK) ? SOCK_NONBLOCK : 0);
    sockaddr_in address{};
    int accepted;
    do {
        socklen_t length = sizeof address;
        accepted = accept4(fd, reinterpret_cast<sockaddr*>(&address), &length, acceptFlags);
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0) return Fail();
    if (peer != nullptr) *peer = FromSockaddr(address);
    return accepted;
}

// SO_ERROR holds errno-style values, so a nonzero one maps like errno: ECONNREFUSED gives
// -WSAECONNREFUSED.
int SocketError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return Fail();
    return error == 0 ? 0 : -WsaFromErrno(error);
}

int Connect(int fd, Ipv4Endpoint remote) {
    const sockaddr_in address = ToSockaddr(remote);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    // Any other failure goes through Fail, where EINPROGRESS from a non-blocking socket becomes
    // -WSAEWOULDBLOCK.
    if (errno != EINTR) return Fail();
    // An interrupted connect goes on in the background. A blocking socket never answers would-block
    // on the platform, so its caller waits here for the outcome.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return Fail();
    if (flags & O_NONBLOCK) return -WSAEWOULDBLOCK;
    pollfd entry{fd, POLLOUT, 0};
    // Retried on EINTR until the socket is writable, which marks the connect finished either way.
    while (poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) return Fail();
    }
    return SocketError(fd);
}

int PendingConnectResult(int fd) {
    pollfd entry{fd, POLLOUT, 0};
    const int ready = poll(&entry, 1, 0);
    // SO_ERROR reads 0 while the connect is still going: only a ready descriptor may be asked.
    if (ready < 0) return errno == EINTR ? -WSAEWOULDBLOCK : Fail();
    if (ready == 0) return -WSAEWOULDBLOCK;
    return SocketError(fd);
}

int LocalEndpoint(int fd, Ipv4Endpoint* local) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) < 0) return Fail();
    *local = FromSockaddr(address);
    return 0;
}

long Send(int fd, const void* data, std::size_t size) {
    return SendRest(fd, data, size, 0);
}

long SendRest(int fd, const void* data, std::size_t size, std::size_t taken) {
    const char* bytes = static_cast<const char*>(data);
    for (;;) {
        // Each try sends from offset `taken`: with size 100, a blocking send of 60 leaves 40 for
        // the next pass, which ends at 100. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
        const ssize_t sent = send(fd, bytes + taken, size - taken, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            // Would-block, or an error, after some bytes: those bytes are the answer.
            return taken > 0 ? static_cast<long>(taken) : Fail();
        }
        taken += static_cast<std::size_t>(sent);
        // Only a blocking socket carries on; it is asked only when a send fell short.
        if (taken == size || sent == 0 || !IsBlocking(fd)) return static_cast<long>(taken);
    }
}

long Receive(int fd, void* data, std::size_t size) {
    ssize_t received;
    do {
        received = recv(fd, data, size, 0);
    } while (received < 0 && errno == EINTR);
    return received < 0 ? Fail() : static_cast<long>(received);
}

// Asks for software receive stamps and their reporting; the _NEW option selects the 64-bit layout
// read by PeekArrivalStamp.
int EnableArrivalStamps(int fd) {
    return SetIntOption(fd, SOL_SOCKET, SO_TIMESTAMPING_NEW,
                        SOF_TIMESTAMPING_RX_SOFTWARE | SOF_TIMESTAMPING_SOFTWARE);
}

long long PeekArrivalStamp(int fd) {
    char byte;
    iovec data{&byte, 1};
    // Sized by CMSG_SPACE for one stamping message and aligned for cmsghdr so the CMSG macros read
    // aligned headers.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(scm_timestamping64))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t peeked;
    do {
        // MSG_PEEK leaves the byte for the next recv, and MSG_DONTWAIT makes an empty socket fail
        // with EAGAIN, which Fail turns into -WSAEWOULDBLOCK.
        peeked = recvmsg(fd, &message, MSG_PEEK | MSG_DONTWAIT);
    } while (peeked < 0 && errno == EINTR);
    if (peeked < 0) return Fail();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SO_TIMESTAMPING_NEW) continue;
        scm_timestamping64 stamps;
        // Copied out because CMSG_DATA need not be aligned for the struct; ts[0] is the software
        // stamp, so 2 s and 500 ns give 2000000500.
        std::memcpy(&stamps, CMSG_DATA(c), sizeof stamps);
        return static_cast<long long>(stamps.ts[0].tv_sec) * 1000000000 + stamps.ts[0].tv_nsec;
    }
    // A segment without a stamp, or a peek of 0 bytes at the peer's end, also gives 0.
    return 0;
}

std::uint32_t ParseIpv4(const char* text) {
    return inet_addr(text);
}

// Appends to `addresses`, so -WSANO_DATA comes only when the vector is still empty afterwards.
int ResolveIpv4(const char* host, std::vector<std::uint32_t>* addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const int status = getaddrinfo(host, nullptr, &hints, &result);
    // Resolver failures map to WinSock's name-service codes; only EAI_SYSTEM carries its cause in
    // errno, so only it goes through Fail.
    switch (status) {
        case 0:
            break;
        // EAI_NODATA is not defined by every C library, hence the guard; like EAI_NONAME, it means
        // the host has no address.
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
            return -WSAHOST_NOT_FOUND;
        case EAI_AGAIN:
            return -WSATRY_AGAIN;
        case EAI_MEMORY:
            return -WSA_NOT_ENOUGH_MEMORY;
        case EAI_FAMILY:
            return -WSAEAFNOSUPPORT;
        case EAI_SOCKTYPE:
            return -WSAESOCKTNOSUPPORT;
        case EAI_SERVICE:
            return -WSATYPE_NOT_FOUND;
        case EAI_BADFLAGS:
            return -WSAEINVAL;
        case EAI_SYSTEM:
            return Fail();
        default:
            return -WSANO_RECOVERY;
    }
    for (const addrinfo* entry = result; entry != nullptr; entry = entry->ai_next) {
        // Entries too short for a sockaddr_in are skipped so the cast reads only bytes the
        // resolver filled.
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in)) continue;
        addresses->push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    }
    freeaddrinfo(result);
    return addresses->empty() ? -WSANO_DATA : 0;
}

int OpenEventSet() {
    return FailFrom(epoll_create1(EPOLL_CLOEXEC));
}

int WatchInEventSet(int set, int fd, std::uint64_t key, EventWatch watch, bool add) {
    epoll_event event{};
    // Hang-ups and errors are reported whatever the mask asks.
    event.events = watch == EventWatch::Read ? EPOLLIN | EPOLLRDHUP : 0;
    event.data.u64 = key;
    // `add` must match whether fd is already in the set: a second add fails with EEXIST and a
    // change to an absent fd with ENOENT, both ending as -WSAEINVAL.
    return FailFrom(epoll_ctl(set, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &event));
}

int UnwatchInEventSet(int set, int fd) {
    // Older kernels require a non-null event pointer even for a removal, so one is passed though
    // it is ignored.
    epoll_event unused{};
    return FailFrom(epoll_ctl(set, EPOLL_CTL_DEL, fd, &unused));
}

int TakeEventSetEvents(int set, SetEvent* events, int capacity) {
    constexpr int kMost = 256;
    epoll_event taken[kMost];
    int count;
    do {
        // A zero time-out only collects events; capacity is cut to the local array's 256, and
        // events left over stay pending in the level-triggered set for the next call.
        count = epoll_wait(set, taken, std::min(capacity, kMost), 0);
    } while (count < 0 && errno == EINTR);
    if (count < 0) return Fail();
    for (int i = 0; i < count; ++i) {
        const std::uint32_t flags = taken[i].events;
        events[i].key = taken[i].data.u64;
        events[i].readable = (flags & EPOLLIN) != 0;
        // plainRead needs EPOLLIN alone: EPOLLIN with EPOLLRDHUP gives readable but not plainRead,
        // so the caller peeks to tell bytes from the peer's end.
        events[i].plainRead = flags == EPOLLIN;
    }
    return count;
}

int OpenWakeDescriptor() {
    // Non-blocking, so Clear on a counter already at zero returns at once instead of waiting.
    return FailFrom(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

void Wake(int fd) {
    const std::uint64_t one = 1;
    // Fails only when the counter would overflow, which leaves it readable anyway.
    [[maybe_unused]] ssize_t written = write(fd, &one, sizeof one);
}

void Clear(int fd) {
    std::uint64_t count;
    // One read returns the counter and resets it to zero, so any number of Wake calls is cleared
    // at once.
    [[maybe_unused]] ssize_t taken = read(fd, &count, sizeof count);
}

int PollTimeout(long long milliseconds) {
    // 3,000,000,000 ms is cut to INT_MAX, about 24.8 days; any negative value becomes -1.
    return milliseconds < 0 ? -1 : static_cast<int>(std::min<long long>(milliseconds, INT_MAX));
}

int Poll(std::span<PollEntry> entries, int timeoutMs) {
    // The thread's list from its last call, grown as needed: a message loop polling a handful of
    // descriptors and a server polling all its connections every frame allocate nothing for it.
    thread_local std::vector<pollfd> list;
    if (list.size() < entries.size()) list.resize(entries.size());
    pollfd* fds = list.data();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        fds[i].fd = entries[i].fd;
        fds[i].events =
            static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
        fds[i].revents = 0;
    }
    const int ready = poll(fds, entries.size(), timeoutMs);
    if (ready < 0) return errno == EINTR ? 0 : Fail();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const short revents = fds[i].revents;
        // ready covers any revents bit, so a hang-up or POLLNVAL on a closed descriptor counts as
        // ready even when it is not readable.
        entries[i].ready = revents != 0;
        entries[i].readable = (revents & POLLIN) != 0;
        entries[i].writable = (revents & POLLOUT) != 0;
        entries[i].hungUp = (revents & POLLHUP) != 0;
        entries[i].failed = (revents & (POLLERR | POLLNVAL)) != 0;
    }
    return ready;
}

}  // namespace platform::posix
