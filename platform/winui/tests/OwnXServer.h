// An X server of the test's own (Xvfb), so that a test needs no DISPLAY and leaves no other display
// in a changed state.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/tests/ChildProcess.h"

namespace platform::winui::tests {

// Xvfb on the first free display, ready once it has written its number. It ends with the test, even
// one that Xlib's default handler ends or that crashes (ChildProcess.h), on SIGTERM, so that it removes
// its lock file and socket.
class OwnXServer {
public:
    OwnXServer() {
        // The server writes its number into `ready[1]`, the one end it inherits.
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        fcntl(ready[1], F_SETFD, 0);
        // It says which displays it tried: not the test's output, nor CTest's pipe held open by it.
        xvfb.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                              "640x480x24", "-nolisten", "tcp"},
                     platform::test::ChildSetup()
                         .File(STDOUT_FILENO, "/dev/null")
                         .File(STDERR_FILENO, "/dev/null")
                         .EndWithParentBy(SIGTERM));
        close(ready[1]);
        std::string number;
        pollfd readable{ready[0], POLLIN, 0};
        char c;
        while (xvfb->Started() && poll(&readable, 1, platform::test::Scaled(30000)) == 1 &&
               read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty()) name = ":" + number;
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    std::string name;  // empty when it did not start
    pid_t Pid() const { return xvfb ? xvfb->Pid() : -1; }

private:
    std::optional<platform::test::ChildProcess> xvfb;
};

}  // namespace platform::winui::tests
