#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <tuple>

#include "platform/win32/tests/Waiting.h"
#include "platform/winui/tests/OwnXServer.h"

namespace {

// Gone, or a zombie that nobody reaps.
bool Ended(pid_t pid) {
    const char state = platform::test::StateIn("/proc/" + std::to_string(pid) + "/stat");
    return state == '\0' || state == 'Z';
}

// Which file is at `path`, if any: another made there later is another file.
using FileIdentity = std::tuple<dev_t, ino_t, long, long>;
std::optional<FileIdentity> Identify(const std::string& path) {
    struct stat s {};
    if (lstat(path.c_str(), &s) != 0) return std::nullopt;
    return FileIdentity{s.st_dev, s.st_ino, s.st_ctim.tv_sec, s.st_ctim.tv_nsec};
}

// A test that dies (a crash, CTest's time-out) takes its X server along, and the server its socket and
// lock file: none is left behind in the temporary folder.
TEST(OwnXServer, ATestThatDiesLeavesNoSocketOrLockFileBehind) {
    int told[2];
    ASSERT_EQ(0, pipe2(told, O_CLOEXEC));
    const pid_t parent = getpid();
    const pid_t test = fork();
    ASSERT_NE(-1, test);
    if (test == 0) {
        // The test that dies: its server up, its display and the server's process said, it waits to
        // be killed.
        if (!platform::test::EndWithParent(parent)) _exit(1);
        platform::winui::tests::OwnXServer server;
        const std::string line = server.name + " " + std::to_string(server.Pid()) + "\n";
        if (write(told[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(1);
        for (;;) pause();
    }
    close(told[1]);
    std::string said;
    for (char c; read(told[0], &c, 1) == 1 && c != '\n';) said += c;
    close(told[0]);
    const std::string number = said.substr(1, said.find(' ') - 1);
    const std::string socket = "/tmp/.X11-unix/X" + number, lock = "/tmp/.X" + number + "-lock";
    const auto socketMade = Identify(socket), lockMade = Identify(lock);
    kill(test, SIGKILL);
    int status = 0;
    ASSERT_EQ(test, waitpid(test, &status, 0));
    ASSERT_TRUE(said.starts_with(":")) << "Xvfb did not start: " << said;
    ASSERT_TRUE(socketMade) << socket;
    const pid_t xvfb = std::stoi(said.substr(said.find(' ')));
    ASSERT_TRUE(platform::test::WaitUntil([&] { return Ended(xvfb); })) << "Xvfb still runs";
    // Another test's server may have taken the free display since: its files are others.
    EXPECT_NE(socketMade, Identify(socket)) << socket << " left behind";
    if (lockMade) {
        EXPECT_NE(lockMade, Identify(lock)) << lock << " left behind";
    }
}

}  // namespace
