/*
 * HttpGet runs one request on the caller's thread. HttpMessage::Send runs the same Get on a new
 * thread, keeps it in a mutex-guarded list and counts it in activeRequests; a later Send joins
 * those that have set done. CancelHttpRequests signals each listed thread's cancel event and joins
 * them. Get splits and resolves the host, connects with a time-out, sends the request and does one
 * read whose content is dropped, checking the cancel event at each wait.
 */
#include "server/diag/HttpClient.h"

#include <atomic>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/StringUtil.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Time.h"
#include "platform/winsock/WinSock.h"

namespace {

std::mutex hostLock;
std::string serverListHost;
std::atomic<int> activeRequests{0};

constexpr DWORD PollStepMs = 5;

// A request thread started by HttpMessage::Send. Setting `cancel` cuts its waits short.
struct Request {
    WSAEVENT cancel = WSA_INVALID_EVENT;
    std::thread thread;
    std::atomic<bool> done{false};
};

struct Requests {
    std::mutex lock;
    std::list<std::unique_ptr<Request>> running;
};

// Never destroyed: a program that does not cancel its requests at exit leaves their threads to the
// end of the process, as a thread object destroyed while joinable would end it at once.
Requests& GetRequests() {
    static Requests* requests = new Requests;
    return *requests;
}

void Finish(Request& request) {
    if (request.thread.joinable()) request.thread.join();
    WSACloseEvent(request.cancel);
}

// Joins the threads that have ended. The caller holds the requests' lock.
void ReapLocked(std::list<std::unique_ptr<Request>>& running) {
    for (auto it = running.begin(); it != running.end();) {
        if ((*it)->done) {
            Finish(**it);
            it = running.erase(it);
        } else {
            ++it;
        }
    }
}

bool Cancelled(WSAEVENT cancel) {
    return cancel != WSA_INVALID_EVENT &&
           WSAWaitForMultipleEvents(1, &cancel, FALSE, 0, FALSE) == WSA_WAIT_EVENT_0;
}

// One poll step of the send and receive loops; false when the request was cancelled meanwhile.
bool PauseStep(WSAEVENT cancel) {
    // HttpGet passes no event, so the step is a plain sleep that cannot be cut short.
    if (cancel == WSA_INVALID_EVENT) {
        Sleep(PollStepMs);
        return true;
    }
    return WSAWaitForMultipleEvents(1, &cancel, FALSE, PollStepMs, FALSE) != WSA_WAIT_EVENT_0;
}

bool SplitHost(const std::string& hostAndPort, std::string& name, u_short& port) {
    // The last colon splits name and port. "srv:8080" gives "srv" and 8080, and "srv" keeps port
    // 80. "srv:80x" fails because strtol stops at x, and "srv:" fails because it parses as 0.
    const std::size_t colon = hostAndPort.rfind(':');
    name = hostAndPort.substr(0, colon);
    port = 80;
    if (colon != std::string::npos) {
        char* end = nullptr;
        const long value = std::strtol(hostAndPort.c_str() + colon + 1, &end, 10);
        if (*end != '\0' || value < 1 || value > 65535) return false;
        port = static_cast<u_short>(value);
    }
    // An empty name, as in ":80", fails too.
    return !name.empty();
}

bool Resolve(const std::string& name, in_addr& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return false;
    address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    freeaddrinfo(result);
    return true;
}

bool ConnectWithin(SOCKET s, const sockaddr_in& to, DWORD timeoutMs, WSAEVENT cancel) {
    WSAEVENT event = WSACreateEvent();
    if (event == WSA_INVALID_EVENT) return false;
    bool connected = false;
    // Selecting an event makes the socket non-blocking, so connect normally reports WSAEWOULDBLOCK
    // and the wait below bounds it.
    if (WSAEventSelect(s, event, FD_CONNECT) == 0) {
        const int result = connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (result == 0 || WSAGetLastError() == WSAEWOULDBLOCK) {
            WSANETWORKEVENTS events{};
            const WSAEVENT waited[2] = {event, cancel};
            const DWORD count = cancel == WSA_INVALID_EVENT ? 1 : 2;
            // Only the connect event counts. A cancel returns the second index and a time-out
            // returns WSA_WAIT_TIMEOUT, and both leave connected false.
            if (WSAWaitForMultipleEvents(count, waited, FALSE, timeoutMs, FALSE) == WSA_WAIT_EVENT_0 &&
                WSAEnumNetworkEvents(s, event, &events) == 0 && (events.lNetworkEvents & FD_CONNECT) != 0) {
                // FD_CONNECT is signalled for a failed connect too, so its error code decides.
                connected = events.iErrorCode[FD_CONNECT_BIT] == 0;
            }
        }
        // Dropping the event selection does not restore blocking mode, which is why the send and
        // receive loops handle would-block.
        WSAEventSelect(s, nullptr, 0);
    }
    WSACloseEvent(event);
    return connected;
}

// The socket is non-blocking: both loops retry a would-block until the deadline passes.
bool SendAll(SOCKET s, const std::string& request, DWORD start, DWORD timeoutMs, WSAEVENT cancel) {
    std::size_t sent = 0;
    while (sent < request.size()) {
        const int n = send(s, request.data() + sent, static_cast<int>(request.size() - sent), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // A zero return, any error other than would-block, or passing timeoutMs since start gives
        // up, so a partial send counts as failure.
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK || timeGetTime() - start > timeoutMs) return false;
        if (!PauseStep(cancel)) return false;
    }
    return true;
}

void ReceiveOnce(SOCKET s, std::string& buffer, DWORD start, DWORD timeoutMs, WSAEVENT cancel) {
    // start was taken before sending, so the send and this read share one HttpExchangeTimeoutMs.
    while (timeGetTime() - start <= timeoutMs) {
        const int n = recv(s, buffer.data(), static_cast<int>(buffer.size()), 0);
        // Data, a closed connection or an error ends the read at once; only would-block waits a
        // step, and a cancel during that step ends it too.
        if (n >= 0 || WSAGetLastError() != WSAEWOULDBLOCK || !PauseStep(cancel)) return;
    }
}

// HttpGet that gives up as soon as `cancel` (WSA_INVALID_EVENT: none) is set. The name lookup itself
// cannot be cut short; it ends with the resolver's own time-out.
bool Get(const std::string& host, const std::string& path, WSAEVENT cancel) {
    std::string name;
    sockaddr_in to{};
    u_short port = 0;
    // Cancel is first checked after the lookup, which cannot be interrupted.
    if (!SplitHost(host, name, port) || !Resolve(name, to.sin_addr) || Cancelled(cancel)) return false;
    to.sin_family = AF_INET;
    to.sin_port = htons(port);

    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return false;
    bool sent = false;
    if (ConnectWithin(s, to, HttpConnectTimeoutMs, cancel)) {
        // The path carries no leading slash of its own; it is added here.
        const std::string request = "GET /" + path + " HTTP/1.1\r\nHost:" + host + "\r\n\r\n";
        const DWORD start = timeGetTime();
        sent = SendAll(s, request, start, HttpExchangeTimeoutMs, cancel);
        if (sent) {
            std::string buffer(path.size() + 1024, '\0');
            ReceiveOnce(s, buffer, start, HttpExchangeTimeoutMs, cancel);
        }
    }
    shutdown(s, SD_BOTH);
    closesocket(s);
    // The result says only whether the request went out whole, whatever the answer was.
    return sent;
}

}  // namespace

void SetServerListHost(const std::string& hostAndPort) {
    std::lock_guard<std::mutex> guard(hostLock);
    serverListHost = hostAndPort;
}

std::string GetServerListHost() {
    std::lock_guard<std::mutex> guard(hostLock);
    return serverListHost;
}

std::string PercentEncode(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // Each other byte becomes two upper-case hex digits, so "a b&c" becomes "a%20b%26c".
            // Reading the bytes as unsigned char keeps 0x80 and up in range of hex: 0xE3 gives
            // "%E3".
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

bool HttpGet(const std::string& host, const std::string& path) {
    return Get(host, path, WSA_INVALID_EVENT);
}

void HttpMessage::Send() {
    if (host.empty()) return;
    Requests& requests = GetRequests();
    // The lock covers both reaping and adding, so Sends from several threads do not race on the
    // list.
    std::lock_guard<std::mutex> guard(requests.lock);
    ReapLocked(requests.running);
    // fetch_add returns the count before this request. With four running it returns 4, so the
    // increment is undone and the request is dropped.
    if (activeRequests.fetch_add(1) >= MaxConcurrentRequests) {
        activeRequests.fetch_sub(1);
        return;
    }
    auto request = std::make_unique<Request>();
    request->cancel = WSACreateEvent();
    if (request->cancel == WSA_INVALID_EVENT) {
        activeRequests.fetch_sub(1);
        return;
    }
    Request* running = request.get();
    try {
        // The lambda owns copies of host and path, so the HttpMessage may be destroyed as soon as
        // Send returns. The Request keeps its heap address when its unique_ptr moves into the
        // list.
        running->thread = std::thread([running, host = host, path = path] {
            Get(host, path, running->cancel);
            // The count drops before done is set, so a reaped thread has already finished its
            // work.
            activeRequests.fetch_sub(1);
            running->done = true;
        });
    } catch (const std::system_error&) {
        activeRequests.fetch_sub(1);
        WSACloseEvent(running->cancel);
        return;
    }
    requests.running.push_back(std::move(request));
}

void CancelHttpRequests() {
    std::list<std::unique_ptr<Request>> cancelled;
    {
        Requests& requests = GetRequests();
        std::lock_guard<std::mutex> guard(requests.lock);
        // The list is taken whole under the lock and joined outside it. Sends made meanwhile are
        // not blocked and start a fresh list.
        cancelled.swap(requests.running);
    }
    // Every event is set before any join, so the requests stop together rather than one after
    // another.
    for (const auto& request : cancelled) WSASetEvent(request->cancel);
    for (const auto& request : cancelled) Finish(*request);
}

int ActiveHttpRequests() {
    return activeRequests;
}

std::string ErrorReportPath(const std::string& text) {
    return "tornelix/module/error.php?comment=" + PercentEncode(text);
}

void SendErrorReport(const std::string& text) {
    HttpMessage(GetServerListHost(), ErrorReportPath(text)).Send();
}
