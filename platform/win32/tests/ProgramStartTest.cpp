#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/win32/ProgramStart.h"

namespace {

// Each case runs in a child that starts with SIGPIPE's default action, as a program started from a
// shell does: a write to a reader that has gone must come back as EPIPE, not end the child.
TEST(ProgramStartDeathTest, WriteToAReaderThatHasGone_FailsWithEpipeInsteadOfEndingTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* label;
        int (*makePair)(int ends[2]);
    } cases[] = {
        {.label = "pipe", .makePair = [](int ends[2]) { return pipe(ends); }},
        {.label = "stream socket",
         .makePair = [](int ends[2]) { return socketpair(AF_UNIX, SOCK_STREAM, 0, ends); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EXIT(
            {
                std::signal(SIGPIPE, SIG_DFL);
                platform::StartProgram();
                int ends[2];
                if (c.makePair(ends) != 0) _exit(2);
                close(ends[0]);
                const bool failed = write(ends[1], "x", 1) == -1 && errno == EPIPE;
                _exit(failed ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
