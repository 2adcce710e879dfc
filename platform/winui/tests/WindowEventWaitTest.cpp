// The wait of a window whose thread alone reads the display (WindowEventWait.h), on an X server of the
// test's own: asleep on the connection, it ends as soon as something comes there, or a signal comes,
// long before its time is up.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/tests/TestTime.h"
#include "platform/win32/tests/Waiting.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/WindowEventWait.h"
#include "platform/winui/tests/WindowsOnOwnXServer.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <SDL_syswm.h>

#include "platform/winui/tests/OtherXClient.h"

namespace {

using platform::winui::tests::OtherXClient;
using platform::winui::tests::WindowsOnOwnXServer;

const auto kLimit = platform::test::Scaled(std::chrono::seconds(20));

// Whether thread `id` sleeps in poll() with a time limit of a second or more: inside the wait, not in
// the wait for a reply or between its looks, where a signal would be seen at the next look instead.
bool SleepsInTheWait(pid_t id) {
    std::ifstream in("/proc/self/task/" + std::to_string(id) + "/syscall");
    long number = -1;
    std::string descriptors, count, limit;
    if (!(in >> number >> descriptors >> count >> limit)) return false;
#ifdef SYS_poll
    if (number == SYS_poll) return std::stoul(limit, nullptr, 16) >= 1000 && platform::test::IsAsleep(id);
#endif
    // ppoll's limit is a pointer: a look with none left does not sleep.
    return number == SYS_ppoll && platform::test::IsAsleep(id);
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowEventWait : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ("", windows.Start());
        hwnd = WindowsOnOwnXServer::CreateTopLevelWindow(L"EventWaitWindow", PlainProc,
                                                         WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
        ASSERT_NE(nullptr, hwnd);
        sdl = platform::winui::GetSdlWindow(hwnd);
        ASSERT_NE(nullptr, sdl);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(sdl, &info));
        xwindow = info.info.x11.window;
        const OtherXClient other(windows.server.name);
        ASSERT_TRUE(platform::test::WaitUntil([&] { return other.IsShown(xwindow); }, kLimit));
    }
    void TearDown() override {
        windows.Leave();
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }

    // Runs `act` from another thread once this one sleeps inside a wait, and waits until an event
    // that `wanted` takes has come; false when a wait ran to its end instead (the window's first events
    // may end the first waits).
    template <class Act, class Wanted>
    bool WaitWhile(Act act, Wanted wanted) {
        const pid_t waiting = gettid();
        std::atomic<bool> announced{false};
        std::thread other([&] {
            if (platform::test::WaitUntil([&] { return announced && SleepsInTheWait(waiting); })) act();
        });
        announced = true;
        bool early = true, found = false;
        while (early && !found) {
            const auto start = std::chrono::steady_clock::now();
            early = platform::winui::WaitForWindowEvents(sdl, static_cast<int>(kLimit.count() * 1000)) &&
                    std::chrono::steady_clock::now() - start < kLimit;
            SDL_Event event;
            while (early && SDL_PollEvent(&event) != 0) found = found || wanted(event);
        }
        other.join();
        return found;
    }

    WindowsOnOwnXServer windows;
    HWND hwnd = nullptr;
    SDL_Window* sdl = nullptr;
    Window xwindow = 0;
};

TEST_F(WindowEventWait, AWindowMovedByAnotherClientEndsTheSleep) {
    EXPECT_TRUE(WaitWhile([&] { OtherXClient(windows.server.name).Move(xwindow, 100, 120); },
                          [](const SDL_Event& event) {
                              return event.type == SDL_WINDOWEVENT &&
                                     event.window.event == SDL_WINDOWEVENT_MOVED;
                          }));
}

// SDL makes SDL_QUIT of SIGINT, on its next look at the events.
TEST_F(WindowEventWait, ASignalEndsTheSleep) {
    struct sigaction handler {};
    ASSERT_EQ(0, sigaction(SIGINT, nullptr, &handler));
    ASSERT_NE(SIG_DFL, handler.sa_handler) << "SDL catches SIGINT";
    EXPECT_TRUE(WaitWhile([] { kill(getpid(), SIGINT); },
                          [](const SDL_Event& event) { return event.type == SDL_QUIT; }));
}

}  // namespace
