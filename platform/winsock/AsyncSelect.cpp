#include "platform/winsock/AsyncSelect.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/win32/MessageQueue.h"
#include "platform/winsock/AsyncSelectPosix.h"
#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/SocketTable.h"

namespace {

struct Selection {
    HWND window = nullptr;
    UINT message = 0;
    LONG events = 0;
    bool closeReported = false;
};

struct Selections {
    std::mutex lock;
    std::map<SOCKET, Selection> sockets;
};

Selections& TheSelections() {
    // Never destroyed: other threads may still accept, select or wait while the process exits.
    static Selections& selections = *new Selections;
    return selections;
}

constexpr LONG kSupported = FD_READ | FD_ACCEPT | FD_CLOSE;

// What a readable connected socket means: bytes to read, or the peer's end.
LONG ReadableEvent(int fd) {
    const int readable = platform::posix::PeekReadable(fd);
    return readable > 0 ? FD_READ : readable == 0 ? FD_CLOSE : 0;
}

}  // namespace

int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, LONG lEvent) {
    platform::winsock::SocketRef record = platform::winsock::Find(s);
    if (!record) return SOCKET_ERROR;
    if ((lEvent & ~kSupported) != 0 || (lEvent != 0 && hWnd == nullptr)) {
        WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return SOCKET_ERROR;
    Selections& selections = TheSelections();
    std::lock_guard guard(selections.lock);
    if (lEvent == 0) {
        selections.sockets.erase(s);
    } else {
        selections.sockets[s] = Selection{hWnd, wMsg, lEvent, false};
    }
    return 0;
}

namespace platform {

void InheritAsyncSelection(SOCKET listener, SOCKET accepted) {
    Selections& selections = TheSelections();
    std::lock_guard guard(selections.lock);
    const auto it = selections.sockets.find(listener);
    if (it != selections.sockets.end())
        selections.sockets[accepted] =
            Selection{it->second.window, it->second.message, it->second.events, false};
}

int WaitForSocketMessages(const int* descriptors, int count, bool* ready, DWORD timeoutMs) {
    struct Watched {
        SOCKET socket;
        winsock::SocketRef record;  // keeps the descriptor open during the poll
        Selection selection;
        bool listening;
    };
    Selections& selections = TheSelections();
    std::vector<Watched> watched;
    {
        std::lock_guard guard(selections.lock);
        for (auto it = selections.sockets.begin(); it != selections.sockets.end();) {
            winsock::SocketRef record = winsock::Find(it->first);
            if (!record) {
                it = selections.sockets.erase(it);  // closed since it was selected
                continue;
            }
            if (!it->second.closeReported) {
                watched.push_back({it->first, record, it->second, posix::IsListening(record->fd)});
            }
            ++it;
        }
    }
    std::vector<posix::PollEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({descriptors[i], true, false, false});
    for (const Watched& w : watched) entries.push_back({w.record->fd, true, false, false});
    const int timeout = timeoutMs == INFINITE ? -1 : static_cast<int>(timeoutMs);
    if (posix::Poll(entries, timeout) <= 0) {
        for (int i = 0; i < count; ++i) ready[i] = false;
        return 0;
    }
    int result = 0;
    for (int i = 0; i < count; ++i) {
        ready[i] = entries[i].ready;
        result += ready[i] ? 1 : 0;
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
        if (!entries[count + i].ready) continue;
        const Watched& w = watched[i];
        const LONG event = w.listening ? FD_ACCEPT : ReadableEvent(w.record->fd);
        if ((event & w.selection.events) == 0) continue;
        if (event == FD_CLOSE) {
            std::lock_guard guard(selections.lock);
            const auto it = selections.sockets.find(w.socket);
            if (it != selections.sockets.end()) it->second.closeReported = true;
        }
        PostMessageW(w.selection.window, w.selection.message, static_cast<WPARAM>(w.socket),
                     static_cast<LPARAM>(MAKELONG(static_cast<WORD>(event), 0)));
        ++result;
    }
    return result;
}

}  // namespace platform
