/*
 * Checks the Win32 window, message, keyboard, message-box and clipboard calls that the back end
 * serves over SDL's offscreen driver. A global environment installs the back end once for every
 * test. The SdlWindows fixture gives each test a fresh window whose procedure logs into the global
 * `received`. Each test pushes SDL events or makes Win32 calls, pumps the queue, and compares the
 * logged message sequence. `received` and `quitCode` are shared between RecordingProc and the
 * tests, so a test that changes `quitCode` puts it back to 0.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/MessageQueue.h"
#include "platform/winui/Clipboard.h"
#include "platform/winui/Keyboard.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/SdlWindows.h"

namespace {

// Every test here runs on the offscreen driver, with the back end on the main thread.
class OffscreenEnvironment : public ::testing::Environment {
public:
    // Runs once before the first test; the driver variable is set before Install so that SDL is
    // started on the offscreen driver.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(platform::winui::Install());
        ASSERT_TRUE(platform::winui::IsHeadless());
    }
    void TearDown() override { platform::winui::Uninstall(); }
};
// gtest takes ownership of the environment and runs its TearDown after the last test.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

// The thread is recorded so that calls made from other threads can be checked to have run on the
// main thread.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
};
std::vector<Received> received;
int quitCode = 0;

// Every message is logged before it is handled. WM_APP answers 77 so that a SendMessageW from
// another thread can check the result comes back. The rest goes to DefWindowProcW, which the close
// tests rely on to carry SC_CLOSE on to WM_CLOSE and WM_DESTROY.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({message, wParam, lParam, std::this_thread::get_id()});
    if (message == WM_DESTROY) PostQuitMessage(quitCode);
    if (message == WM_APP) return 77;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::vector<UINT> Messages() {
    std::vector<UINT> messages;
    for (const Received& r : received) messages.push_back(r.message);
    return messages;
}

// Dispatches only what is already queued and returns at once when the queue is empty.
void PumpAll() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class SdlWindows : public ::testing::Test {
protected:
    // The class is registered once per process; if registration fails, `registered` stays false
    // and the next SetUp tries again.
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = RecordingProc;
            windowClass.lpszClassName = L"SdlTestWindow";
            registered = RegisterClassExW(&windowClass) != 0;
        }
        hwnd = CreateWindowExW(0, L"SdlTestWindow", L"caption", WS_CAPTION | WS_SYSMENU, 50, 60, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        sdl = platform::winui::GetSdlWindow(hwnd);
        ASSERT_NE(sdl, nullptr);
        // Creation's own messages are dispatched and then forgotten, so each test's expectations
        // start from an empty log.
        PumpAll();
        received.clear();
    }
    // The close tests have already destroyed the window. The final drain also throws away the
    // WM_QUIT that WM_DESTROY posted, which would otherwise end the next test's GetMessageW loop
    // at once.
    void TearDown() override {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        PumpAll();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Uses the window's SDL id so that the back end routes the event to `hwnd`, as if the driver
    // had sent it.
    void PushWindowEvent(Uint8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(sdl);
        event.window.event = kind;
        SDL_PushEvent(&event);
    }
    // A nonzero `repeat` marks an auto-repeated press.
    void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod, Uint8 repeat) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(sdl);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    HWND hwnd = nullptr;
    SDL_Window* sdl = nullptr;
};

TEST_F(SdlWindows, Window_IsClientSizedHiddenAndFollowsSizeTextAndVisibility) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, client.right);
    EXPECT_EQ(h, client.bottom);

    SetWindowPos(hwnd, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(hwnd, &client);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, client.right);
    EXPECT_EQ(h, client.bottom);
    PumpAll();  // SDL's echo of our own resize is no second WM_SIZE
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_SIZE});

    SetWindowTextW(hwnd, L"トルネリクス ver2.04.04");
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "トルネリクス ver2.04.04");

    EXPECT_EQ(GetForegroundWindow(), nullptr);
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_EQ(GetForegroundWindow(), hwnd);  // headless: shown is active
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    // A child has no SDL window of its own and resolves to its top-level parent's.
    HWND child = CreateWindowExW(0, L"SdlTestWindow", L"", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, hwnd,
                                 nullptr, nullptr, nullptr);
    EXPECT_EQ(platform::winui::GetSdlWindow(child), sdl);
}

TEST_F(SdlWindows, UserResize_SendsWmSizeWithNewClientSize) {
    SDL_SetWindowSize(sdl, 800, 600);  // as the window manager would
    PumpAll();
    ASSERT_EQ(Messages(), std::vector<UINT>{WM_SIZE});
    // WM_SIZE packs the width into the low word and the height into the high one: 800 | (600 <<
    // 16) = 39322400.
    EXPECT_EQ(received[0].lParam, 800 | (600 << 16));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
}

TEST_F(SdlWindows, CloseButton_GoesThroughWmCloseToDestroyAndQuit) {
    // GetMessageW returns 0 on WM_QUIT, whose wParam carries the code that RecordingProc passed to
    // PostQuitMessage on WM_DESTROY.
    quitCode = 5;
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(received[0].wParam, SC_CLOSE);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(platform::winui::GetSdlWindow(hwnd), nullptr);
    quitCode = 0;
}

// SDL makes SDL_QUIT of SIGINT and SIGTERM: every top-level window closes as by its close button, and
// the signals get their default action back, so that a second one ends a shutdown that hangs.
TEST_F(SdlWindows, QuitRequest_ClosesTheWindowAndTheNextSignalEndsTheProgram) {
    struct sigaction before {};
    ASSERT_EQ(0, sigaction(SIGINT, nullptr, &before));
    ASSERT_NE(SIG_DFL, before.sa_handler) << "SDL catches SIGINT";
    // raise delivers the signal to this thread before returning, so SDL's handler has queued its
    // quit event by the time the loop starts.
    ASSERT_EQ(0, raise(SIGINT));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(received[0].wParam, SC_CLOSE);
    // Both signals must be back at their defaults after the first one, not just SIGINT.
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        ASSERT_EQ(0, sigaction(signal, nullptr, &now));
        EXPECT_EQ(SIG_DFL, now.sa_handler) << signal;
    }
}

// Another thread's calls only run while the main thread pumps. The loop therefore runs until
// WM_APP + 1, the last thing the other thread posts, which arrives after its earlier calls.
TEST_F(SdlWindows, CallsFromOtherThread_RunOnMainThread) {
    LRESULT answer = 0;
    BOOL wasVisible = TRUE;
    std::thread other([&] {
        answer = SendMessageW(hwnd, WM_APP, 0, 0);
        wasVisible = ShowWindow(hwnd, SW_SHOW);
        MoveWindow(hwnd, 10, 10, 400, 300, TRUE);
        PostMessageW(hwnd, WM_APP + 1, 0, 0);
    });
    MSG msg;
    do {
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
        DispatchMessageW(&msg);
    } while (msg.message != WM_APP + 1);
    other.join();

    EXPECT_EQ(answer, 77);
    // ShowWindow returns the earlier visibility, and the window starts hidden.
    EXPECT_FALSE(wasVisible);
    // Only the resize from 300×200 to 400×300 adds a message; showing the window adds none here.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_APP, WM_SIZE, WM_APP + 1}));
    for (const Received& r : received) EXPECT_EQ(r.thread, std::this_thread::get_id());
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(w, client.right);
}

// Of the four key events, only the two Alt+Return presses reach the procedure. In lParam, bit 30
// (key already down) is set only on the repeat, and bit 29 (Alt held) is set on both.
TEST_F(SdlWindows, Keys_AltEnterPostsSysKeyDownAndStateIsSeenFromOtherThreads) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, 0);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, 1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT, 0);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, 0);
    PumpAll();

    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN}));
    EXPECT_EQ(received[0].wParam, VK_RETURN);
    EXPECT_EQ(received[0].lParam & (1 << 30), 0);
    EXPECT_NE(received[0].lParam & (1 << 29), 0);
    EXPECT_NE(received[1].lParam & (1 << 30), 0);

    // GetAsyncKeyState is read on another thread to show the key state is shared. The high bit
    // 0x8000 means the key is down: 'A' is still held, and Return was released.
    SHORT a = 0, enter = 0;
    std::thread([&] {
        a = GetAsyncKeyState('A');
        enter = GetAsyncKeyState(VK_RETURN);
    }).join();
    EXPECT_NE(a & 0x8000, 0);
    EXPECT_EQ(enter, 0);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE, 0);
    PumpAll();
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
}

// The 15 ms timer must wake a GetMessageW that is blocked waiting for SDL events, even though no
// SDL event comes.
TEST_F(SdlWindows, Timer_FiresWhileMainThreadWaitsForSdlEvents) {
    ASSERT_EQ(SetTimer(hwnd, 1, 15, nullptr), 1u);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_TRUE(KillTimer(hwnd, 1));
}

// Without a display, each box writes "caption: text" to standard error and answers with its first
// button: IDOK for MB_OK and IDYES for MB_YESNO.
TEST(MessageBox, Headless_PrintsToStandardErrorAndReturnsFirstButton) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, L"シーン初期化時にエラーが発生しました。", L"Error", MB_OK | MB_ICONERROR),
              IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, L"again?", L"ask", MB_YESNO), IDYES);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: シーン初期化時にエラーが発生しました。\nask: again?\n");
}

// While the hook is in scope, it answers every box in place of the normal boxes. The ANSI text
// reaches it as wide text, a null caption becomes "Error", and the type is recorded as a number
// (MB_OK is 0, MB_OKCANCEL is 1).
TEST(MessageBox, Hook_RecordsBoxesWithAnsiTextConverted) {
    std::vector<std::wstring> boxes;
    {
        platform::winui::ScopedMessageBoxHook hook(
            [&](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
                boxes.push_back(caption + L"|" + text + L"|" + std::to_wstring(type));
                return IDCANCEL;
            });
        // "多重登録エラー" in code page 932.
        const char caption[] = "\x91\xbd\x8f\x64\x93\x6f\x98\x5e\x83\x47\x83\x89\x81\x5b";
        EXPECT_EQ(MessageBoxA(nullptr, "walk_rw", caption, MB_OK), IDCANCEL);
        EXPECT_EQ(MessageBoxA(nullptr, "x", nullptr, MB_OKCANCEL), IDCANCEL);
    }
    EXPECT_FALSE(platform::winui::CurrentMessageBoxHook());  // the normal boxes again
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"多重登録エラー|walk_rw|0", L"Error|x|1"}));
}

// SDL's UTF-8 text is read back as code page 932 bytes, and only after OpenClipboard. Format 2
// (CF_BITMAP) is never offered. While one thread has the clipboard open, another thread cannot
// open it. Empty text reads back as no data.
TEST(Clipboard, Text_IsReadAsAnsiWhileOpen) {
    ASSERT_EQ(SDL_SetClipboardText("192.168.000.001:05015 あ"), 0);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // not open
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(2), nullptr);
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "192.168.000.001:05015 \x82\xa0");
    GlobalUnlock(data);
    bool otherOpened = true;
    std::thread([&] { otherOpened = OpenClipboard(nullptr) != 0; }).join();
    EXPECT_FALSE(otherOpened);
    EXPECT_TRUE(CloseClipboard());

    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

// SetClipboardData and EmptyClipboard fail until the clipboard is open. Once it is, the block is
// handed over and reads back unchanged through the Win32 calls, and SDL sees it converted to
// UTF-8.
TEST(Clipboard, SetText_IsReadBackAndNeedsTheClipboardOpen) {
    const char text[] = "10.0.0.1:5015 \x82\xa0";  // "あ" in code page 932
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(block), text, sizeof text);
    GlobalUnlock(block);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // not open
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(SetClipboardData(2, block), nullptr);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);  // the clipboard owns it now
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), text);
    GlobalUnlock(data);
    EXPECT_TRUE(CloseClipboard());
    char* utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "10.0.0.1:5015 \xe3\x81\x82");
    SDL_free(utf8);
}

}  // namespace
