// A test helper that tells when bytes wait on a socket without reading them: the asynchronous
// selection's FD_READ, posted to a window of its own.
#pragma once

#include "platform/win32/MessageQueue.h"
#include "platform/win32/Window.h"
#include "platform/winsock/AsyncSelect.h"
#include "platform/winsock/tests/Loopback.h"

namespace loopback {

inline constexpr UINT kReadableMessage = WM_APP + 1;

inline LRESULT IgnoreMessages(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Tells when bytes that no recv has taken yet wait on a socket, through a selection for FD_READ
// (which makes the socket non-blocking, as a CSocket's already is).
class ReadableWatch {
public:
    explicit ReadableWatch(SOCKET s) : s(s) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = IgnoreMessages;
        windowClass.lpszClassName = L"ReadableWatch";
        RegisterClassExW(&windowClass);
        window = CreateWindowExW(0, L"ReadableWatch", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        EXPECT_EQ(0, WSAAsyncSelect(s, window, kReadableMessage, FD_READ));
    }
    ~ReadableWatch() {
        WSAAsyncSelect(s, window, 0, 0);
        DestroyWindow(window);
    }
    ReadableWatch(const ReadableWatch&) = delete;
    ReadableWatch& operator=(const ReadableWatch&) = delete;

    // Waits until bytes arrived; a notice comes again only after a recv.
    bool Wait() {
        return loopback::WaitUntil([&] {
            platform::WaitForSocketMessages(nullptr, 0, nullptr, 0);
            bool readable = false;
            MSG msg;
            while (PeekMessageW(&msg, window, kReadableMessage, kReadableMessage, PM_REMOVE)) readable = true;
            return readable;
        });
    }

private:
    SOCKET s;
    HWND window = nullptr;
};

}  // namespace loopback
