// The HTTP client's time-outs, which take seconds of real time.
#include <gtest/gtest.h>

#include "platform/win32/Time.h"
#include "server/diag/HttpClient.h"
#include "server/diag/tests/FakeHttpHost.h"

namespace {

// Runs the request and answers how long it took, in ms.
DWORD TimeGet(const std::string& host) {
    const DWORD start = timeGetTime();
    HttpGet(host, "x");
    return timeGetTime() - start;
}

TEST(HttpClientSlow, HttpGet_GivesUpOnAHostThatNeverAnswers) {
    servertest::FakeHttpHost silent(false);
    const DWORD elapsed = TimeGet(silent.Host());
    EXPECT_GE(elapsed, HttpExchangeTimeoutMs - 100);
    EXPECT_LE(elapsed, HttpExchangeTimeoutMs + 1000);
}

TEST(HttpClientSlow, HttpGet_GivesUpOnAConnectThatNeverCompletes) {
    loopback::WinSockSession session;
    loopback::Listener full(0);
    full.FillBacklog();  // further connects stay pending
    const DWORD elapsed = TimeGet("127.0.0.1:" + std::to_string(full.port));
    EXPECT_GE(elapsed, HttpConnectTimeoutMs - 100);
    EXPECT_LE(elapsed, HttpConnectTimeoutMs + 1000);
}

}  // namespace
