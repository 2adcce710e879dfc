#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/win32/tests/ChildProcess.h"
#include "platform/win32/tests/TempDir.h"
#include "platform/win32/tests/Waiting.h"

namespace {

using platform::test::ChildProcess;
using platform::test::ChildSetup;

// A failure message tells an exit status from a signal and from a hang.
TEST(ChildProcess, DescribesHowItEndedOrThatItStillRuns) {
    struct Case {
        std::vector<std::string> command;
        bool ends;
        const char* described;  // a regular expression
    } cases[] = {
        {{"sh", "-c", "exit 3"}, true, "exit status 3"},
        {{"sh", "-c", "kill -TERM $$"}, true, "killed by signal 15 \\(Terminated\\)"},
        {{"sh", "-c", "kill -KILL $$"}, true, "killed by signal 9 \\(Killed\\)"},
        {{"sleep", "600"}, false, "still running after [0-9]+\\.[0-9] s"},
        {{"tornelix-no-such-program"}, false, "never started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.back());
        ChildProcess child(c.command);
        if (c.ends) {
            ASSERT_NE(-1, child.Wait());
        }
        EXPECT_THAT(child.Describe(), ::testing::MatchesRegex(c.described));
    }
}

// A child that its object ends is asked first, so that it can clean up; one that stays deaf to the
// request is killed after the grace, and the object's end waits for neither longer.
TEST(ChildProcess, EndsTheChildWithSigtermFirstThenWithSigkill) {
    struct Case {
        const char* label;
        const char* onSigterm;  // a trap's action
        const char* left;       // what the trap wrote
    } cases[] = {
        {"cleans up", "echo cleaned > \"$1\"; exit 0", "cleaned\n"},
        {"deaf", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        platform::test::TempDir folder;
        const std::string ready = folder.Host("ready"), left = folder.Host("left");
        // Its standard input a pipe that stays empty: it waits in `read` until it is ended.
        int input[2];
        ASSERT_EQ(0, pipe2(input, O_CLOEXEC));
        pid_t pid;
        {
            ChildProcess child(
                {"sh", "-c", std::string("trap '") + c.onSigterm + "' TERM; : > \"$2\"; read line", "sh",
                 left, ready},
                ChildSetup().Descriptor(0, input[0]));
            pid = child.Pid();
            ASSERT_TRUE(platform::test::WaitUntil([&] { return std::filesystem::exists(ready); }));
        }
        close(input[0]);
        close(input[1]);
        EXPECT_EQ(-1, kill(pid, 0)) << "still there";
        std::ifstream in(left);
        EXPECT_EQ(c.left, std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

}  // namespace
