#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "framework/StringUtil.h"
#include "platform/win32/Time.h"
#include "server/diag/DebugThread.h"
#include "server/diag/HttpClient.h"
#include "server/diag/ServerLog.h"
#include "server/diag/TraceQueue.h"
#include "server/diag/tests/FakeHttpHost.h"
#include "server/diag/tests/ScopedDiagSettings.h"
#include "server/diag/tests/WorkDir.h"

namespace {

using servertest::FakeHttpHost;
using servertest::ScopedAutoReport;
using servertest::ScopedServerListHost;
using servertest::WorkDir;

TEST(DebugThread, PushText_KeepsTheLastTenTextsOldestFirst) {
    const struct {
        int pushed;
        const char* texts;
    } cases[] = {
        {0, "and"},
        {3, "--T0--T1--T2and"},
        {10, "--T0--T1--T2--T3--T4--T5--T6--T7--T8--T9and"},
        {12, "--T2--T3--T4--T5--T6--T7--T8--T9--T10--T11and"},
        {25, "--T15--T16--T17--T18--T19--T20--T21--T22--T23--T24and"},
    };
    for (const auto& c : cases) {
        DebugThread thread;
        for (int i = 0; i < c.pushed; ++i) thread.PushText(FormatString("T%d", i));
        EXPECT_EQ(0u, thread.BuildFreezeReport().find(c.texts)) << c.pushed << " pushed";
    }
}

// The watchdog waits real 100 ms steps but measures the 10 s with timeGetTime, so a fake clock
// makes the freeze happen at once.
struct FreezeCase {
    bool autoReport;
    std::size_t reports;
};

class DebugThreadFreeze : public ::testing::TestWithParam<FreezeCase> {};

// A fake clock that counts how often it was read.
class ReadCountingClock : public platform::ScopedFakeClock {
public:
    using ScopedFakeClock::ScopedFakeClock;
    DWORD Now() override {
        const DWORD now = ScopedFakeClock::Now();
        ++reads;
        return now;
    }
    std::atomic<int> reads{0};
};

TEST_P(DebugThreadFreeze, Run_WritesOneReportAndEnds_WhenNoProgressFor10s) {
    WorkDir dir;
    FakeHttpHost host;
    ScopedServerListHost listHost(host.Host());
    ScopedAutoReport autoReport(GetParam().autoReport);
    ReadCountingClock clock(1000);
    DebugThread thread;
    thread.PushText("LK1475");
    thread.PushText("LOK");
    GetTraceQueue().Push(0, 2179);
    thread.Start();
    // The watchdog reads the clock as it starts, when a check finds progress and when one finds none.
    // A jump before it has taken the texts above as progress would only move its reference: wait for
    // the third reading, a check after that.
    ASSERT_TRUE(loopback::WaitUntil([&] { return clock.reads >= 3; }));
    clock.Advance(10001);
    ASSERT_TRUE(loopback::WaitUntil([&] { return !thread.IsRunning(); }));

    const std::string report = dir.Read("FreezeErrorLog.txt");
    EXPECT_EQ(0u, report.find("--LK1475--LOKand--"));
    EXPECT_EQ(report.size() - 10, report.rfind("--0-0-2179"));
    ASSERT_EQ(GetParam().reports, host.Requests().size());
    if (GetParam().reports == 1) {
        EXPECT_EQ(0u, host.Requests()[0].find(
                          "GET /tornelix/module/error.php?comment=" + PercentEncode(report) + " "));
    }
}

INSTANTIATE_TEST_SUITE_P(AutoReport, DebugThreadFreeze,
                         ::testing::Values(FreezeCase{true, 1}, FreezeCase{false, 0}));

// Each check reads the clock once. Two readings after a push mean a check that began after it, so
// the watchdog has seen that progress before the clock jumps on.
TEST(DebugThread, Run_KeepsWatching_WhileProgressArrives) {
    WorkDir dir;
    ReadCountingClock clock(0);
    DebugThread thread;
    thread.Start();
    auto twoMoreChecks = [&] {
        const int seen = clock.reads;
        return loopback::WaitUntil([&] { return clock.reads >= seen + 2 || !thread.IsRunning(); });
    };
    for (int i = 0; i < 6; ++i) {
        thread.PushText("UL");
        ASSERT_TRUE(twoMoreChecks());
        clock.Advance(6000);  // 36 s in all, but never 10 s without progress
    }
    ASSERT_TRUE(twoMoreChecks());  // checks after the last jump too
    EXPECT_TRUE(thread.IsRunning());
    thread.Stop();
    EXPECT_FALSE(std::filesystem::exists(dir.Host("FreezeErrorLog.txt")));
}

}  // namespace
