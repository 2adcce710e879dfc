// A message box the X server cannot make is refused at once, so that its caller shows another, instead
// of waiting for a window that never comes; the largest box X's coordinates reach is still shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/winui/XcbMessageBox.h"
#include "platform/winui/tests/MessageBoxOnX.h"

namespace {

using platform::winui::MessageBoxPicture;
using platform::winui::tests::OtherXClient;

constexpr platform::winui::MessageBoxAnswers kAnswers{1, 2, 3};

class XcbMessageBox : public platform::winui::tests::MessageBoxOnX {
protected:
    struct Outcome {
        std::optional<int> answer;
        bool shown;  // its window was seen on the screen
    };

    // Shows a grey picture of the size titled `title` on another thread until it answers or its window
    // is on the screen, or for 20 s; then wakes it, which closes a box that is waiting.
    Outcome Show(int width, int height, const std::string& title) {
        MessageBoxPicture picture;
        picture.width = width;
        picture.height = height;
        picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x808080);
        int wake[2];
        if (pipe2(wake, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        Outcome outcome{std::nullopt, false};
        std::atomic<bool> answered = false;
        // Connected before the box connects: libXau's connection set-up writes a buffer of its own.
        const OtherXClient other(std::getenv("DISPLAY"));
        std::thread box([&] {
            outcome.answer = platform::winui::ShowXcbMessageBox(picture, title, kAnswers, wake[0]);
            answered = true;
        });
        bool shown = false;
        Eventually([&] {
            const Window window = other.TopLevelNamed(title);
            shown = window != 0 && other.IsShown(window);
            return answered || shown;
        });
        const char byte = 0;
        EXPECT_EQ(1, write(wake[1], &byte, 1));
        box.join();
        close(wake[0]);
        close(wake[1]);
        outcome.shown = shown;
        return outcome;
    }
};

TEST_F(XcbMessageBox, APictureBeyondXsCoordinates_IsRefusedAndTheLargestIsShown) {
    const struct {
        int width, height;
        bool shown;
    } cases[] = {
        {32767, 1, true},
        {1, 32767, true},
        {32768, 1, false},  // the server refuses the pixmap
        {1, 32768, false},
        // Over 16 bits: the window must not be made 70000 - 65536 pixels wide, or 1 pixel tall (the
        // picture's strips then each fit their request, and the server clips them to that pixel).
        {70000, 2, false},
        {64, 65537, false},
        {8, 0, false},
    };
    for (const auto& c : cases) {
        const std::string title = std::to_string(c.width) + "x" + std::to_string(c.height);
        const Outcome outcome = Show(c.width, c.height, title);
        EXPECT_EQ(c.shown, outcome.shown) << title;
        // A box shown waits until it is woken, and then answers as closed; one refused answers nothing.
        EXPECT_EQ(c.shown ? std::optional<int>(kAnswers.closing) : std::nullopt, outcome.answer) << title;
    }
}

// A server short of memory refuses the picture's pixmap (BadAlloc), though X's coordinates reach it.
TEST_F(XcbMessageBox, APictureTheServerHasNoMemoryFor_IsRefused) {
    // The server's address space limited to what it uses now and 16 MB more; the picture needs 64.
    ucred server{};
    socklen_t size = sizeof server;
    ASSERT_EQ(0, getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &server, &size));
    std::ifstream statm("/proc/" + std::to_string(server.pid) + "/statm");
    rlim_t pages = 0;
    ASSERT_TRUE(statm >> pages);
    const rlim_t bytes = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{16} << 20);
    const rlimit limit{bytes, bytes};
    if (prlimit(server.pid, RLIMIT_AS, &limit, nullptr) != 0) {
        const int error = errno;
        // A seccomp policy or a hardened container may forbid it: a verdict on the machine, not the code.
        if (error == EPERM || error == EACCES || error == ENOSYS) {
            GTEST_SKIP() << "the system refuses to limit the X server's memory: " << std::strerror(error);
        }
        FAIL() << "limiting the X server's memory: " << std::strerror(error);
    }

    const Outcome outcome = Show(4096, 4096, "short of memory");
    EXPECT_FALSE(outcome.shown);
    EXPECT_EQ(std::nullopt, outcome.answer);
    EXPECT_TRUE(OtherXClient(std::getenv("DISPLAY")).IsConnected()) << "the server ended instead";
}

}  // namespace
