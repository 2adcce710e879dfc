/*
 * Checks FaultRecovery against a fake server whose callbacks record each step as a string, in
 * order, so a test can compare the whole sequence of reports, stops and starts. The fake's running
 * and autoRestart flags stand for the server's state and option. Its toggle can raise a nested
 * fault, which shows that a fault met during handling is only reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/app/FaultRecovery.h"

namespace {

using game::FaultRecovery;
using ::testing::ElementsAre;

struct Server {
    bool running = true;
    bool autoRestart = true;
    int faultsDuringToggle = 0;
    std::vector<std::string> events;
    // The five callbacks are bound by position: report, running query, toggle, error stop and
    // auto-restart query.
    FaultRecovery recovery{FaultRecovery::Actions{
        [this](const std::string& text) { events.push_back("report " + text); },
        [this] { return running; },
        [this] {
            running = !running;
            events.push_back(running ? "start" : "stop");
            if (faultsDuringToggle > 0) {
                --faultsDuringToggle;
                // Re-enters Handle while the outer Handle is still inside this toggle; the test
                // expects only a report from it.
                recovery.Handle("inner", true);
            }
        },
        [this] { events.push_back("error-stop"); },
        [this] { return autoRestart; },
    }};
};

TEST(FaultRecovery, Handle_StopsAndRestartsARunningServer) {
    Server server;
    server.recovery.Handle("RunningError:20404:3,5", true);
    EXPECT_THAT(server.events, ElementsAre("report RunningError:20404:3,5", "stop", "error-stop", "start"));
    EXPECT_TRUE(server.running);
    EXPECT_EQ(1, server.recovery.GetRestartCount());
}

TEST(FaultRecovery, Handle_LeavesAStoppedServerStoppedAndSkipsTheLogTextForTheDialog) {
    Server server;
    server.running = false;
    server.recovery.Handle("DialogError:20404:1,2,3", false);
    EXPECT_THAT(server.events, ElementsAre("report DialogError:20404:1,2,3"));
    EXPECT_FALSE(server.running);
    // The count grows even though nothing was stopped or started.
    EXPECT_EQ(1, server.recovery.GetRestartCount());
}

TEST(FaultRecovery, Handle_StaysStoppedWithoutAutoRestart) {
    Server server;
    server.autoRestart = false;
    server.recovery.Handle("x", true);
    EXPECT_THAT(server.events, ElementsAre("report x", "stop", "error-stop"));
    EXPECT_FALSE(server.running);
}

// Ten faults each end in a restart; the eleventh leaves the server stopped, with the count at 11.
TEST(FaultRecovery, Handle_StopsForGoodAtTheEleventhFault) {
    Server server;
    for (int i = 0; i < 10; ++i) server.recovery.Handle("x", true);
    EXPECT_TRUE(server.running);
    server.recovery.Handle("x", true);
    EXPECT_FALSE(server.running);
    EXPECT_EQ(11, server.recovery.GetRestartCount());
}

TEST(FaultRecovery, Handle_OnlyReportsAFaultRaisedWhileHandlingOne) {
    Server server;
    server.faultsDuringToggle = 1;
    server.recovery.Handle("outer", true);
    EXPECT_THAT(server.events, ElementsAre("report outer", "stop", "report inner", "error-stop", "start"));
    // The nested fault does not add to the count.
    EXPECT_EQ(1, server.recovery.GetRestartCount());
}

}  // namespace
