/*
 * Tests the emulated windowing calls through one recording window procedure: class registration,
 * window creation and destruction, closing through DefWindowProcW, geometry, text, per-window data
 * and visibility. Every window procedure call appends its window and message to a shared list,
 * which each test compares against the order it expects. The fixture clears that list before each
 * test and drains the message queue after it. The last test installs a recording back end to show
 * that its notifications run on the window's owner thread even when another thread makes the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/Window.h"

namespace {

// Filled by RecordingProc and cleared in SetUp; tests clear it again after creating windows so
// that creation messages drop out of the comparison.
std::vector<std::pair<HWND, UINT>> received;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    received.emplace_back(hwnd, message);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The counter makes every registered class name new, so no test collides with a class registered
// before it.
std::wstring UniqueClass(const wchar_t* stem) {
    static int counter = 0;
    return std::wstring(stem) + std::to_wstring(++counter);
}

std::wstring Register(const wchar_t* stem) {
    std::wstring name = UniqueClass(stem);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = name.c_str();
    EXPECT_NE(RegisterClassExW(&windowClass), 0);
    return name;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { received.clear(); }
    // Drains anything posted during the test so that no message reaches the next one.
    void TearDown() override {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

TEST_F(WindowTest, RegisterClass_FailsForTakenNameInAnyCase) {
    std::wstring name = Register(L"Taken");
    std::wstring upper = name;
    // An upper-case copy of the taken name must still collide: class names compare without regard
    // to case.
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    WNDCLASSEXW again{};
    again.cbSize = sizeof again;
    again.lpfnWndProc = RecordingProc;
    again.lpszClassName = upper.c_str();
    EXPECT_EQ(RegisterClassExW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    // A cbSize of 0 makes registration fail with ERROR_INVALID_PARAMETER even for a free name.
    again.cbSize = 0;
    again.lpszClassName = L"NeverRegistered";
    EXPECT_EQ(RegisterClassExW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WindowTest, CreateWindow_FailsForUnknownClassOrChildWithoutParent) {
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    std::wstring name = Register(L"Orphan");
    // A WS_CHILD window needs a parent; with none the call fails with ERROR_TLW_WITH_WSCHILD.
    EXPECT_EQ(
        CreateWindowExW(0, name.c_str(), L"", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST_F(WindowTest, DestroyWindow_SendsDestroyThenChildrenThenNcDestroyAndKillsHandle) {
    std::wstring name = Register(L"Tree");
    HWND parent =
        CreateWindowExW(0, name.c_str(), L"", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND first =
        CreateWindowExW(0, name.c_str(), L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    HWND second =
        CreateWindowExW(0, name.c_str(), L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    received.clear();

    EXPECT_TRUE(DestroyWindow(parent));

    // WM_DESTROY reaches the parent first, each child then gets both its messages in creation
    // order, and the parent's WM_NCDESTROY comes last.
    std::vector<std::pair<HWND, UINT>> expected{{parent, WM_DESTROY},   {first, WM_DESTROY},
                                                {first, WM_NCDESTROY},  {second, WM_DESTROY},
                                                {second, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(received, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(first));
    // Destroying a dead handle fails with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, DefWindowProc_ClosesThroughSysCommandAndWmClose) {
    std::wstring name = Register(L"Closing");
    HWND hwnd = CreateWindowExW(0, name.c_str(), L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    received.clear();
    // SC_CLOSE is passed by DefWindowProcW on as WM_CLOSE, whose default handling destroys the
    // window.
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    std::vector<std::pair<HWND, UINT>> expected{
        {hwnd, WM_SYSCOMMAND}, {hwnd, WM_CLOSE}, {hwnd, WM_DESTROY}, {hwnd, WM_NCDESTROY}};
    EXPECT_EQ(received, expected);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, Geometry_ChildIsPlacedInParentClientAreaAndResizeSendsSize) {
    std::wstring name = Register(L"Geometry");
    const DWORD captioned = WS_CAPTION | WS_SYSMENU;
    HWND parent = CreateWindowExW(0, name.c_str(), L"", captioned, 100, 50, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND child =
        CreateWindowExW(0, name.c_str(), L"", WS_CHILD, 10, 20, 30, 40, parent, nullptr, nullptr, nullptr);
    // The frame widths that the captioned, system-menu style takes off each side of the window
    // rectangle.
    RECT insets = platform::FrameInsets(captioned, 0);

    RECT client{};
    ASSERT_TRUE(GetClientRect(parent, &client));
    // The client width is the window width less both side frames: 300 minus the left and right
    // insets.
    EXPECT_EQ(client.right, 300 - insets.left - insets.right);
    EXPECT_EQ(client.bottom, 200 - insets.top - insets.bottom);

    RECT childRect{};
    GetWindowRect(child, &childRect);
    // The child's screen left is the parent's left 100, plus its left inset, plus the child's own
    // x of 10.
    EXPECT_EQ(childRect.left, 100 + insets.left + 10);
    EXPECT_EQ(childRect.top, 50 + insets.top + 20);

    POINT point{5, 6};
    ClientToScreen(child, &point);
    ScreenToClient(parent, &point);
    // The child's client point (5, 6) lies at (10 + 5, 20 + 6) in the parent's client area.
    EXPECT_EQ(point.x, 15);
    EXPECT_EQ(point.y, 26);

    // Moving the parent carries the child; only a new client size sends WM_SIZE.
    received.clear();
    // The window keeps its 300 by 200 size and only moves, so no message is sent, while the child
    // moves with it.
    MoveWindow(parent, 0, 0, 300, 200, TRUE);
    EXPECT_TRUE(received.empty());
    GetWindowRect(child, &childRect);
    EXPECT_EQ(childRect.left, insets.left + 10);
    // SWP_NOMOVE keeps the place and the new 400 by 300 size sends exactly one WM_SIZE.
    SetWindowPos(parent, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, WM_SIZE);
    DestroyWindow(parent);
}

TEST_F(WindowTest, Text_SetGoesThroughWmSetTextAndGetTruncates) {
    std::wstring name = Register(L"Text");
    HWND hwnd =
        CreateWindowExW(0, name.c_str(), L"first", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    received.clear();
    EXPECT_TRUE(SetWindowTextW(hwnd, L"second"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, WM_SETTEXT);

    wchar_t buffer[4];
    // A buffer of 4 takes three characters and the terminator; the answer counts only the
    // characters copied.
    EXPECT_EQ(GetWindowTextW(hwnd, buffer, 4), 3);
    EXPECT_STREQ(buffer, L"sec");
    DestroyWindow(hwnd);
}

TEST_F(WindowTest, UserDataAndVisibility_AreKeptPerWindow) {
    std::wstring name = Register(L"Data");
    HWND parent = CreateWindowExW(0, name.c_str(), L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, name.c_str(), L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent, nullptr,
                                 nullptr, nullptr);
    // SetWindowLongPtrW answers the previous value, 0 for a new window; the child keeps its own 0.
    EXPECT_EQ(SetWindowLongPtrW(parent, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(parent, GWLP_USERDATA), 1234);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_USERDATA), 0);

    // The child has WS_VISIBLE but is visible only while its parent is.
    EXPECT_FALSE(IsWindowVisible(child));  // hidden parent
    // ShowWindow answers whether the window was visible before the call: first hidden, then shown.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
    EXPECT_EQ(GetWindowLongPtrW(parent, GWL_STYLE) & WS_VISIBLE, 0);
    DestroyWindow(parent);
}

// Records where the back end is called from.
class RecordingBackend : public platform::WindowBackend {
public:
    void Created(HWND) override { calls.emplace_back("created", std::this_thread::get_id()); }
    void Changed(HWND) override { calls.emplace_back("changed", std::this_thread::get_id()); }
    void Destroyed(HWND) override { calls.emplace_back("destroyed", std::this_thread::get_id()); }
    void Pump() override {}
    // Ignores the time-out and sleeps 1 ms, so a loop waiting through this back end keeps polling.
    void Wait(DWORD) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    void Wake() override {}
    std::vector<std::pair<std::string, std::thread::id>> calls;
};

TEST_F(WindowTest, Backend_IsToldOnOwnerThreadAlsoForCallsFromOtherThreads) {
    RecordingBackend backend;
    platform::InstallWindowBackend(&backend);
    std::wstring name = Register(L"Native");
    HWND hwnd = CreateWindowExW(0, name.c_str(), L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    BOOL shownBefore = TRUE;
    // Show and post from a second thread; the back end's "changed" call must still run on the
    // owner thread.
    std::thread other([&] {
        shownBefore = ShowWindow(hwnd, SW_SHOW);
        PostMessageW(hwnd, WM_APP, 0, 0);
    });
    MSG msg;
    // The owner thread's GetMessageW returns the message posted from the other thread.
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_APP);
    other.join();
    DestroyWindow(hwnd);
    // Uninstalling before the checks keeps the local back end from outliving its use.
    platform::InstallWindowBackend(nullptr);

    EXPECT_FALSE(shownBefore);
    std::vector<std::string> kinds;
    for (auto& [kind, thread] : backend.calls) {
        kinds.push_back(kind);
        EXPECT_EQ(thread, std::this_thread::get_id()) << kind;
    }
    // The calls arrive on the owner thread in the order creation, show, destruction.
    EXPECT_EQ(kinds, (std::vector<std::string>{"created", "changed", "destroyed"}));
}

}  // namespace
