// The server's idle message loop (wait for socket messages, then dispatch) with one connected client
// whose bytes the handler leaves unread, as for a connection whose user has no socket object any
// more. One iteration waits 100 ms of real time; the CPU column is the processor time the loop used
// in it, which stays near zero while the posted FD_READ rests until the next recv.
#include <benchmark/benchmark.h>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"
#include "platform/winsock/AsyncSelect.h"
#include "platform/winsock/WinSock.h"

namespace {

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr DWORD kRoundMs = 100;

LRESULT Ignore(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A listener on 127.0.0.1, a client connected to it and the accepted end, selected with `window`.
struct Connection {
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    SOCKET server = INVALID_SOCKET;

    explicit Connection(HWND window) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7F000001);
        int length = sizeof address;
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        server = accept(listener, nullptr, nullptr);
        WSAAsyncSelect(server, window, kSocketMessage, FD_READ | FD_CLOSE);
    }
    ~Connection() {
        closesocket(server);
        closesocket(client);
        closesocket(listener);
    }
};

void BM_IdleLoop_WithUnreadBytes(benchmark::State& state) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Ignore;
    windowClass.lpszClassName = L"AsyncSelectBench";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, L"AsyncSelectBench", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    {
        Connection connection(window);
        send(connection.client, "unread", 6, 0);
        std::int64_t posted = 0;
        for (auto _ : state) {
            const DWORD start = timeGetTime();
            for (DWORD elapsed = 0; elapsed < kRoundMs; elapsed = timeGetTime() - start) {
                platform::WaitForSocketMessages(nullptr, 0, nullptr, kRoundMs - elapsed);
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ++posted;  // handled without a recv
            }
        }
        state.counters["posted"] = benchmark::Counter(static_cast<double>(posted));
    }
    DestroyWindow(window);
    WSACleanup();
}
BENCHMARK(BM_IdleLoop_WithUnreadBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
