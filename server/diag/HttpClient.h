// The small HTTP client that carries the server-list registration and the error reports. Requests
// go to the server-list host, a setting that is empty (off) by default; nothing is sent while it is
// empty. Every request has time-outs, and at most MaxConcurrentRequests run at once: a request
// beyond that is dropped, so a dead host can never pile up threads.
#pragma once

#include <string>

constexpr int MaxConcurrentRequests = 4;
constexpr unsigned HttpConnectTimeoutMs = 5000;
// For the whole exchange after the connect: sending the request and the one read of the answer.
constexpr unsigned HttpExchangeTimeoutMs = 5000;

// "host" or "host:port" (port 80 when absent); empty turns every request off. Any thread.
void SetServerListHost(const std::string& hostAndPort);
std::string GetServerListHost();

// Encodes every byte except the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX, so
// that a report's text cannot add query keys or break the request line.
std::string PercentEncode(const std::string& text);

// One blocking GET of "/" + path from host ("host" or "host:port"); the answer is read once and
// ignored. Any failure, or running out of time, drops the request. Returns whether the request was
// sent whole (for tests; the program reads no result).
bool HttpGet(const std::string& host, const std::string& path);

// One request, sent on a fresh short-lived thread that owns copies of the texts. The threads are
// joined by a later Send once they have ended, or by CancelHttpRequests.
class HttpMessage {
public:
    HttpMessage(std::string host, std::string path) : host(std::move(host)), path(std::move(path)) {}
    virtual ~HttpMessage() = default;
    // Starts the request and returns at once; nothing happens for an empty host or when
    // MaxConcurrentRequests are already running.
    virtual void Send();

private:
    std::string host;
    std::string path;
};

// Requests started by HttpMessage::Send that have not ended yet.
int ActiveHttpRequests();

// Cuts short every request that HttpMessage::Send started and waits for their threads, so that none
// is left using the socket layer. The program calls it at exit, before WSACleanup; requests sent
// afterwards run as usual.
void CancelHttpRequests();

// The path of an error report for `text`.
std::string ErrorReportPath(const std::string& text);
// Sends an error report to the server-list host on its own thread.
void SendErrorReport(const std::string& text);
