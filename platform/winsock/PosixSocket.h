// The layer's own view of the POSIX socket calls, in neutral types, so that the WinSock-shaped side
// never sees a POSIX header. Every call returns a non-negative result on success and the negated
// WinSock error code (WsaErrors.h) on failure. EINTR is retried here; sends never raise SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::posix {

// An IPv4 address and port, both in network byte order.
struct Ipv4Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// The WinSock error code for an errno value.
int WsaFromErrno(int error);

// A new blocking TCP/IPv4 socket, closed on exec.
int OpenTcpSocket();
void CloseDescriptor(int fd);
int Shutdown(int fd, int how);  // 0 receive, 1 send, 2 both: the same numbers on both platforms
int SetNonBlocking(int fd, bool on);
int SetNoDelay(int fd, bool on);
int SetReuseAddress(int fd, bool on);
int Bind(int fd, Ipv4Endpoint local);
int Listen(int fd, int backlog);
// The accepted descriptor. It is non-blocking when the listener is, as accepted sockets inherit the
// listener's mode on the platform.
int Accept(int fd, Ipv4Endpoint* peer);
// 0 when connected at once; -WSAEWOULDBLOCK while a non-blocking connect is in progress.
int Connect(int fd, Ipv4Endpoint remote);
// A non-blocking connect's outcome, without waiting: -WSAEWOULDBLOCK while it is still pending,
// 0 when it succeeded, or the error that ended it.
int PendingConnectResult(int fd);
// The error recorded on the socket (SO_ERROR, which clears it): 0, or the negated WinSock error.
// For a connect no longer in progress, its outcome.
int SocketError(int fd);
int LocalEndpoint(int fd, Ipv4Endpoint* local);
// Sends as the platform's send does. A blocking socket takes every byte: a send the system cut short
// (a signal, or other work for the thread, while it waited for room) is carried on with the rest. A
// non-blocking one takes what fits, or answers would-block. An error after some bytes were taken
// answers those bytes; the socket gives the error to the next call.
long Send(int fd, const void* data, std::size_t size);
// The same for a send whose first `taken` bytes already went by another way, one that never waits:
// sends the rest on those terms and answers every byte taken.
long SendRest(int fd, const void* data, std::size_t size, std::size_t taken);
long Receive(int fd, void* data, std::size_t size);
// Has the system stamp each segment it receives on the socket with its software clock.
int EnableArrivalStamps(int fd);
// The stamp of the first unread byte, in nanoseconds of the real-time clock, without reading it:
// -WSAEWOULDBLOCK when nothing waits, 0 when what waits carries no stamp.
long long PeekArrivalStamp(int fd);

// inet_addr: dotted text to a network-order address; 0xFFFFFFFF when the text is not an address.
std::uint32_t ParseIpv4(const char* text);
// The IPv4 addresses of a host name, in the resolver's order: 0, or the negated WinSock error.
int ResolveIpv4(const char* host, std::vector<std::uint32_t>* addresses);

// An event set (epoll, level-triggered): descriptors watched for reading, or only for their end,
// each reported with the key it was watched with. The set's own descriptor is readable while an
// event waits, so one poll can watch it beside other descriptors. Changes take effect at once, also
// for a wait in progress on another thread.
int OpenEventSet();
enum class EventWatch { Read, End };
// Starts (`add`) or changes the watch of `fd`: Read reports bytes, the peer's end and errors; End
// only a hang-up of both directions or an error.
int WatchInEventSet(int set, int fd, std::uint64_t key, EventWatch watch, bool add);
int UnwatchInEventSet(int set, int fd);
struct SetEvent {
    std::uint64_t key = 0;
    bool readable = false;   // bytes, or a listener's connection
    bool plainRead = false;  // readable and nothing else: bytes wait for certain
};
// Takes the events that wait, without waiting; their number.
int TakeEventSetEvents(int set, SetEvent* events, int capacity);

// A wake-up descriptor: readable from Wake until Clear.
int OpenWakeDescriptor();
void Wake(int fd);
void Clear(int fd);

struct PollEntry {
    int fd = -1;
    bool wantRead = false;
    bool wantWrite = false;
    bool ready = false;     // out: readable, writable, or in error/hang-up
    bool readable = false;  // out: bytes (or the peer's end, or a listener's connection) wait
    bool writable = false;  // out
    bool hungUp = false;    // out: both directions ended
    bool failed = false;    // out: an error is pending
};
// Poll's time-out for a wait of `milliseconds`, negative for no limit. poll takes an int, so waits
// longer than about 24 days are cut to that instead of turning negative (no limit).
int PollTimeout(long long milliseconds);
// Waits up to timeoutMs (-1 without limit) for any entry to be ready. The number of ready entries,
// 0 on time-out or interruption (callers loop with their own deadline).
int Poll(std::span<PollEntry> entries, int timeoutMs);

}  // namespace platform::posix
