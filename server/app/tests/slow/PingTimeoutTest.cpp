// The one end-to-end case that has to wait in real time: the 7-second PING time-out.
#include <gtest/gtest.h>

#include "platform/win32/Time.h"
#include "platform/win32/tests/Waiting.h"
#include "server/app/testing/LoopbackClient.h"
#include "server/app/testing/ServerProcess.h"
#include "server/diag/ServerLog.h"

namespace {

namespace P = game::MatchServerProtocol;

TEST(EndToEndSlow, SilentClient_IsDroppedAfterSevenSecondsWithoutPing) {
    servertest::ServerProcess server("[CONNECT]\nAutoStart=1\n[ERROR]\nAutoReport=0\n");
    ASSERT_NE("", server.WaitForLine("log "));
    servertest::LoopbackClient silent(2, server.Port());
    servertest::LoopbackClient pinging(3, server.Port());
    silent.Login("silent");
    pinging.Login("pinging");
    ASSERT_TRUE(silent.WaitFor(P::MessageId::S2C_UserCount, 5000));
    const DWORD start = timeGetTime();
    // The other client pings on, each ping answered before the next goes out.
    EXPECT_TRUE(platform::test::WaitUntil(
        [&] {
            pinging.Ping();
            if (!pinging.WaitFor(P::MessageId::S2C_Pong, 5000)) return true;
            silent.Take();
            return silent.IsClosed();
        },
        std::chrono::seconds(10)));
    const DWORD elapsed = timeGetTime() - start;
    EXPECT_TRUE(silent.IsClosed());
    EXPECT_GE(elapsed, 6500u);
    EXPECT_FALSE(pinging.IsClosed());
    const std::string expected = ToSjis(L"silent       を切断しました（PINGタイムアウト）");
    EXPECT_TRUE(platform::test::WaitUntil(
        [&] { return server.ReadFile("Log.txt").find(expected) != std::string::npos; }));
}

}  // namespace
