#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/win32/Time.h"
#include "server/diag/HttpClient.h"
#include "server/diag/tests/FakeHttpHost.h"
#include "server/diag/tests/ScopedDiagSettings.h"

namespace {

using servertest::FakeHttpHost;
using servertest::ScopedRequestThreads;

TEST(HttpClient, PercentEncode_KeepsOnlyUnreservedBytes) {
    EXPECT_EQ("aZ09-._~", PercentEncode("aZ09-._~"));
    EXPECT_EQ("%20%26%3D%3F%23%2F%0D%0A%25", PercentEncode(" &=?#/\r\n%"));
    EXPECT_EQ("%81%A1%FF", PercentEncode("\x81\xA1\xFF"));
}

TEST(HttpClient, HttpGet_SendsRequestLineAndHostHeader) {
    FakeHttpHost host;
    EXPECT_TRUE(HttpGet(host.Host(), "a/b.php?x=1"));
    ASSERT_TRUE(loopback::WaitUntil([&] { return host.Requests().size() == 1; }));
    EXPECT_EQ("GET /a/b.php?x=1 HTTP/1.1\r\nHost:" + host.Host() + "\r\n\r\n", host.Requests()[0]);
}

// Malformed hosts fail before any connect, and a refused connect fails when the refusal comes: neither
// waits out the connect time-out. A name the resolver does not know fails too, after however long
// the resolver takes.
TEST(HttpClient, HttpGet_FailsForBadHostsWithoutWaiting) {
    loopback::WinSockSession session;
    loopback::ClosedPort closed;
    const struct {
        std::string host;
        bool beforeConnectTimeout;
    } cases[] = {
        {"127.0.0.1:" + std::to_string(closed.port), true},
        {":80", true},
        {"127.0.0.1:0", true},
        {"127.0.0.1:99999", true},
        {"no.such.host.invalid", false},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(HttpGet(c.host, "x")) << c.host;
        if (c.beforeConnectTimeout) {
            EXPECT_LT(std::chrono::steady_clock::now() - start,
                      std::chrono::milliseconds(HttpConnectTimeoutMs))
                << c.host;
        }
    }
}

TEST(HttpClient, HttpMessage_DoesNothingWithoutHost) {
    HttpMessage("", "x").Send();
    EXPECT_EQ(0, ActiveHttpRequests());
}

TEST(HttpClient, HttpMessage_DropsRequestsBeyondTheCap) {
    FakeHttpHost host(false);  // holds every connection open, so the requests wait for its answer
    ScopedRequestThreads threads;
    for (int i = 0; i < MaxConcurrentRequests + 3; ++i) HttpMessage(host.Host(), "r").Send();
    EXPECT_EQ(MaxConcurrentRequests, ActiveHttpRequests());
    // A connection is held only once its request has been read: releasing earlier would miss it.
    ASSERT_TRUE(
        loopback::WaitUntil([&] { return host.Requests().size() == std::size_t{MaxConcurrentRequests}; }));
    host.Release();
    ASSERT_TRUE(loopback::WaitUntil([&] { return ActiveHttpRequests() == 0; }));
    EXPECT_EQ(MaxConcurrentRequests, host.Connections());
}

// One request waits for a silent host's answer, one for a connect that never completes: both would
// hold their threads until their time-outs.
TEST(HttpClient, CancelHttpRequests_EndsWaitingRequestsAtOnce) {
    FakeHttpHost silent(false);
    loopback::Listener full(0);
    full.FillBacklog();
    ScopedRequestThreads threads;
    const DWORD sent = timeGetTime();
    HttpMessage(silent.Host(), "exchange").Send();
    HttpMessage("127.0.0.1:" + std::to_string(full.port), "connect").Send();
    // Counted at the accept, a connection may still wait for its request: wait until it was read.
    ASSERT_TRUE(loopback::WaitUntil([&] { return silent.Requests().size() == 1; }));
    CancelHttpRequests();
    EXPECT_EQ(0, ActiveHttpRequests());
    // Both time-outs started after `sent`: neither can have ended a request yet, so the cancel did.
    EXPECT_LT(timeGetTime() - sent, std::min(HttpConnectTimeoutMs, HttpExchangeTimeoutMs));

    // Only the requests of that moment were cut short.
    FakeHttpHost host;
    HttpMessage(host.Host(), "later").Send();
    EXPECT_TRUE(loopback::WaitUntil([&] { return host.Requests().size() == 1; }));
}

}  // namespace
