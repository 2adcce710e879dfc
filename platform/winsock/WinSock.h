// WinSock stand-in: the TCP/IPv4 subset the programs call, with the platform's names, types,
// constants, struct layouts and error codes, on POSIX sockets.
//
// Handles. A SOCKET is the layer's own number, never a descriptor, and a number is never handed out
// twice in a process. closesocket shuts the connection down and makes the number invalid at once
// (later calls on it fail with WSAENOTSOCK); the descriptor itself is closed when the last call still
// using it returns, so a concurrent poll never watches a descriptor that was reused.
//
// Differences a caller may notice: sends never raise SIGPIPE; bind sets SO_REUSEADDR, as a restarted
// server must be able to listen again on its port at once; WSAEventSelect supports FD_CONNECT only;
// network events are noticed inside WSAWaitForMultipleEvents and WSAEnumNetworkEvents, not in the
// background. All functions are thread-safe; errors go to WSAGetLastError (the thread's last error).
#pragma once

#include <bit>
#include <cstdint>

#include "platform/win32/WinTypes.h"
#include "platform/winsock/WsaErrors.h"

using SOCKET = UINT_PTR;
// The C library declares these three as well, with the same types. u_long is 64-bit here, so
// everything whose width matters (addresses, htonl) uses the 32-bit ULONG instead.
using u_char = unsigned char;
using u_short = unsigned short;
using u_long = unsigned long;
using WSAEVENT = HANDLE;

constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
constexpr int SOCKET_ERROR = -1;

constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int IPPROTO_TCP = 6;
constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int TCP_NODELAY = 0x0001;
constexpr LONG FIONBIO = static_cast<LONG>(0x8004667Eu);
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;
constexpr int SOMAXCONN = 0x7FFFFFFF;
constexpr ULONG INADDR_ANY = 0x00000000;
constexpr ULONG INADDR_LOOPBACK = 0x7F000001;
constexpr ULONG INADDR_NONE = 0xFFFFFFFF;

constexpr LONG FD_READ = 0x01;
constexpr LONG FD_WRITE = 0x02;
constexpr LONG FD_OOB = 0x04;
constexpr LONG FD_ACCEPT = 0x08;
constexpr LONG FD_CONNECT = 0x10;
constexpr LONG FD_CLOSE = 0x20;
constexpr int FD_CONNECT_BIT = 4;
constexpr int FD_MAX_EVENTS = 10;

// WSAPoll's event bits.
constexpr short POLLERR = 0x0001;
constexpr short POLLHUP = 0x0002;
constexpr short POLLNVAL = 0x0004;
constexpr short POLLWRNORM = 0x0010;
constexpr short POLLWRBAND = 0x0020;
constexpr short POLLRDNORM = 0x0100;
constexpr short POLLRDBAND = 0x0200;
constexpr short POLLPRI = 0x0400;
constexpr short POLLIN = POLLRDNORM | POLLRDBAND;
constexpr short POLLOUT = POLLWRNORM;

inline const WSAEVENT WSA_INVALID_EVENT = nullptr;
constexpr DWORD WSA_INFINITE = INFINITE;
constexpr DWORD WSA_WAIT_EVENT_0 = WAIT_OBJECT_0;
constexpr DWORD WSA_WAIT_TIMEOUT = WAIT_TIMEOUT;
constexpr DWORD WSA_WAIT_FAILED = WAIT_FAILED;
constexpr DWORD WSA_MAXIMUM_WAIT_EVENTS = 64;

struct in_addr {
    ULONG s_addr;  // network byte order
};

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port;  // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

// The platform's field order (ai_canonname before ai_addr).
struct addrinfo {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    SIZE_T ai_addrlen;
    char* ai_canonname;
    sockaddr* ai_addr;
    addrinfo* ai_next;
};
using ADDRINFOA = addrinfo;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[257];
    char szSystemStatus[129];
};
using LPWSADATA = WSADATA*;

struct WSANETWORKEVENTS {
    LONG lNetworkEvents;
    int iErrorCode[FD_MAX_EVENTS];
};
using LPWSANETWORKEVENTS = WSANETWORKEVENTS*;

struct WSAPOLLFD {
    SOCKET fd;
    short events;
    short revents;
};
using LPWSAPOLLFD = WSAPOLLFD*;

constexpr u_short htons(u_short v) {
    return std::endian::native == std::endian::little ? static_cast<u_short>((v >> 8) | (v << 8)) : v;
}
constexpr u_short ntohs(u_short v) {
    return htons(v);
}
constexpr ULONG htonl(ULONG v) {
    return std::endian::native == std::endian::little
               ? (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24)
               : v;
}
constexpr ULONG ntohl(ULONG v) {
    return htonl(v);
}

// Versions up to 2.2 are accepted; the result is 0 or WSAVERNOTSUPPORTED.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);

// Only AF_INET, SOCK_STREAM and protocol 0 or IPPROTO_TCP.
SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
// FIONBIO only.
int ioctlsocket(SOCKET s, LONG cmd, u_long* argp);
// (IPPROTO_TCP, TCP_NODELAY) and (SOL_SOCKET, SO_REUSEADDR); others fail with WSAENOPROTOOPT.
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int bind(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
// A non-blocking socket reports WSAEWOULDBLOCK and finishes in the background. When FD_CONNECT is
// selected, the outcome always comes as that event, even when the connect ends at once.
int connect(SOCKET s, const sockaddr* name, int namelen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);
// Flags must be 0. A blocking socket takes every byte, waiting for room as long as it takes; a
// non-blocking one takes what fits.
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);

ULONG inet_addr(const char* cp);
// IPv4 results only; pNodeName must be set. Returns 0 or a WSA error code.
int getaddrinfo(const char* pNodeName, const char* pServiceName, const ADDRINFOA* pHints,
                ADDRINFOA** ppResult);
void freeaddrinfo(ADDRINFOA* pAddrInfo);

// Manual-reset event objects; CloseHandle and WaitForSingleObject work on them too.
WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT hEvent);
BOOL WSASetEvent(WSAEVENT hEvent);
BOOL WSAResetEvent(WSAEVENT hEvent);
// lNetworkEvents may hold FD_CONNECT only (else WSAEINVAL); a null event with 0 cancels the selection.
// The socket becomes non-blocking and stays so after a cancel.
int WSAEventSelect(SOCKET s, WSAEVENT hEventObject, LONG lNetworkEvents);
// fWaitAll must be FALSE; alertable waits are not supported and wait as non-alertable.
DWORD WSAWaitForMultipleEvents(DWORD cEvents, const WSAEVENT* lphEvents, BOOL fWaitAll, DWORD dwTimeout,
                               BOOL fAlertable);
// Reports and clears the socket's recorded events, and resets hEventObject when it is given.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT hEventObject, LPWSANETWORKEVENTS lpNetworkEvents);
// Waits up to `timeout` ms (negative: no limit, 0: not at all) until one of the sockets is ready, in
// one wait for all. events may ask for POLLRDNORM, POLLRDBAND (POLLIN) and POLLWRNORM (POLLOUT);
// revents reports those that hold, and always POLLHUP (the connection ended both ways), POLLERR (an
// error waits) and POLLNVAL (not an open socket; the call then does not wait). An entry whose fd is
// INVALID_SOCKET is skipped and gets revents 0. Returns the number of entries with revents set, 0 on
// time-out, or SOCKET_ERROR (WSAEINVAL for other event bits, WSAEFAULT for a null array).
int WSAPoll(LPWSAPOLLFD fdArray, ULONG fds, INT timeout);

namespace platform {

// Makes every later connect bind its socket to this local IPv4 address (network byte order, port 0)
// first, so that tests can connect from 127.0.0.N; INADDR_ANY turns it off. Not a platform call.
void SetOutgoingLocalAddress(ULONG address);

// Has the system stamp the bytes it receives on the socket with its own clock as they arrive, so
// that a load tool can tell the network's delays from its own; the system may take a moment to start
// stamping. 0 or SOCKET_ERROR. Not a platform call.
int EnableArrivalStamps(SOCKET s);
// When the first unread bytes of the socket arrived, in nanoseconds of the real-time clock, without
// reading them; 0 when they carry no stamp, SOCKET_ERROR (WSAEWOULDBLOCK) when nothing waits. Not a
// platform call.
long long PeekArrivalStamp(SOCKET s);

// One send of a list for SendEach: the arguments of send(s, buf, len, 0), and its answer.
struct SendRequest {
    SOCKET s = INVALID_SOCKET;
    const char* buf = nullptr;
    int len = 0;
    int result = 0;  // out: what send returns (the bytes taken, or SOCKET_ERROR)
    int error = 0;   // out: with SOCKET_ERROR, what WSAGetLastError would then read; else 0
};
// One receive of a list for ReceiveEach: the arguments of recv(s, buf, len, 0), and its answer.
struct ReceiveRequest {
    SOCKET s = INVALID_SOCKET;
    char* buf = nullptr;
    int len = 0;
    int result = 0;  // out: what recv returns (the bytes read, 0 at the peer's end, or SOCKET_ERROR)
    int error = 0;   // out: with SOCKET_ERROR, what WSAGetLastError would then read; else 0
};

// Sends each request's bytes on its socket and answers each exactly as send(s, buf, len, 0) would:
// all bytes, part of them or SOCKET_ERROR with WSAEWOULDBLOCK on a non-blocking socket whose buffer
// is full, all of them after waiting on a blocking one, or the socket's error, which send consumes
// as usual. Where the system allows it the sends go to it in one submission, else one send at a
// time; either way no request's bytes are held once the call returns, so buffers may be reused. A
// socket may appear once in the list: a repeat fails with WSAEINVAL and sends nothing. Should the
// system fail a submission after taking a request, whose bytes may then have gone in part, that
// request fails with WSAECONNABORTED and its connection is shut down both ways. Returns the number of
// requests that did not fail, or SOCKET_ERROR (WSAEFAULT) for a null list. Thread-safe. Not a
// platform call.
int SendEach(SendRequest* requests, ULONG count);
// The same for receives, each answered as recv(s, buf, len, 0) would (on a blocking socket with
// nothing waiting, after waiting).
int ReceiveEach(ReceiveRequest* requests, ULONG count);
// Whether SendEach and ReceiveEach can submit in one go in this process (probed once: containers and
// seccomp profiles often refuse it). Not a platform call.
bool SocketBatchesAvailable();
// false: SendEach and ReceiveEach make one call at a time even where they could batch, so that tests
// cover both ways. true by default; process-wide. Not a platform call.
void SetSocketBatching(bool on);

}  // namespace platform
