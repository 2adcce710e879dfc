// The one end-to-end case that has to wait in real time: the 7-second PING time-out.
#include <gtest/gtest.h>

#include "platform/win32/Sync.h"
#include "platform/win32/Time.h"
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
    while (!silent.IsClosed() && timeGetTime() - start < 10000) {
        pinging.Ping();
        pinging.Take();
        silent.Take();
        Sleep(500);
    }
    const DWORD elapsed = timeGetTime() - start;
    EXPECT_TRUE(silent.IsClosed());
    EXPECT_GE(elapsed, 6500u);
    EXPECT_FALSE(pinging.IsClosed());
    const std::string expected = ToSjis(L"silent       を切断しました（PINGタイムアウト）");
    for (int i = 0; i < 100 && server.ReadFile("Log.txt").find(expected) == std::string::npos; ++i) Sleep(10);
    EXPECT_NE(std::string::npos, server.ReadFile("Log.txt").find(expected));
}

}  // namespace
