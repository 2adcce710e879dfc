// The diagnostics' process-wide settings, changed for one scope: each is put back when the scope ends,
// so a failed assertion cannot leave it changed for the tests that follow.
#pragma once

#include <functional>
#include <string>

#include "server/diag/HttpClient.h"
#include "server/diag/ServerLog.h"

namespace servertest {

class ScopedServerListHost {
public:
    explicit ScopedServerListHost(const std::string& host) : previous(GetServerListHost()) {
        SetServerListHost(host);
    }
    ~ScopedServerListHost() { SetServerListHost(previous); }
    ScopedServerListHost(const ScopedServerListHost&) = delete;
    ScopedServerListHost& operator=(const ScopedServerListHost&) = delete;

private:
    std::string previous;
};

class ScopedAutoReport {
public:
    explicit ScopedAutoReport(bool on) : previous(IsAutoReportCached()) { SetAutoReportCache(on); }
    ~ScopedAutoReport() { SetAutoReportCache(previous); }
    ScopedAutoReport(const ScopedAutoReport&) = delete;
    ScopedAutoReport& operator=(const ScopedAutoReport&) = delete;

private:
    bool previous;
};

// Joins, when the scope ends, the request threads that HttpMessage::Send started, as the server does at
// exit: a test leaves no thread behind, whether its requests ended or not.
class ScopedRequestThreads {
public:
    ScopedRequestThreads() = default;
    ~ScopedRequestThreads() { CancelHttpRequests(); }
    ScopedRequestThreads(const ScopedRequestThreads&) = delete;
    ScopedRequestThreads& operator=(const ScopedRequestThreads&) = delete;
};

// Back to the default handler (the standard error) at the end.
class ScopedLogFailureHandler {
public:
    explicit ScopedLogFailureHandler(std::function<void(const std::string&)> handler) {
        SetLogFailureHandler(std::move(handler));
    }
    ~ScopedLogFailureHandler() { SetLogFailureHandler(nullptr); }
    ScopedLogFailureHandler(const ScopedLogFailureHandler&) = delete;
    ScopedLogFailureHandler& operator=(const ScopedLogFailureHandler&) = delete;
};

}  // namespace servertest
