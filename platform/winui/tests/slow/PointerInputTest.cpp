// The pointer moved and its button pressed through the X server, as a user would, on an X server of
// the test's own (Xvfb). It waits on the server's real pointer and input, so it is not part of the
// default run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/winui/Desktop.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/tests/WindowsOnOwnXServer.h"

namespace {

// The window's events until `done` says it has what it waits for, or a few seconds passed.
template <class Done>
std::vector<SDL_Event> EventsUntil(Done&& done) {
    std::vector<SDL_Event> events;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done(events) && std::chrono::steady_clock::now() < deadline) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100) != 0) events.push_back(event);
    }
    return events;
}

// The pointer moves into a window just shown and presses at once: the click that gives the window the
// focus reaches it too, as on Windows.
TEST(PointerInput, AClickAtTheCursorReachesTheWindowUnderIt) {
    platform::winui::tests::WindowsOnOwnXServer windows;
    ASSERT_EQ("", windows.Start());
    SDL_Window* window = SDL_CreateWindow("pointer", 100, 80, 200, 100, SDL_WINDOW_SHOWN);
    ASSERT_NE(nullptr, window);
    const Uint32 id = SDL_GetWindowID(window);
    EventsUntil([&](const std::vector<SDL_Event>& events) {
        return !events.empty() && events.back().type == SDL_WINDOWEVENT &&
               events.back().window.event == SDL_WINDOWEVENT_EXPOSED;
    });
    int left = 0, top = 0;
    SDL_GetWindowPosition(window, &left, &top);

    ASSERT_EQ(TRUE, SetCursorPos(left + 30, top + 40));
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);  // asks the server: the move is done
    EXPECT_EQ(left + 30, x);
    EXPECT_EQ(top + 40, y);

    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // From another thread, as a test drives a program whose main thread is busy with its window.
    UINT sent = 0;
    std::thread([&] { sent = SendInput(2, click, sizeof(INPUT)); }).join();
    EXPECT_EQ(2u, sent);

    std::vector<SDL_Event> buttons;
    EventsUntil([&](const std::vector<SDL_Event>& events) {
        buttons.clear();
        for (const SDL_Event& event : events)
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
                buttons.push_back(event);
        return buttons.size() >= 2;
    });
    ASSERT_EQ(2u, buttons.size());
    for (const SDL_Event& event : buttons) {
        EXPECT_EQ(id, event.button.windowID);
        EXPECT_EQ(SDL_BUTTON_LEFT, event.button.button);
        EXPECT_EQ(30, event.button.x);
        EXPECT_EQ(40, event.button.y);
    }
    EXPECT_EQ(SDL_MOUSEBUTTONDOWN, buttons[0].type);
    EXPECT_EQ(SDL_MOUSEBUTTONUP, buttons[1].type);
    SDL_DestroyWindow(window);
}

}  // namespace
