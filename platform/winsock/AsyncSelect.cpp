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

std::mutex selectionLock;
std::map<SOCKET, Selection> selections;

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
    std::lock_guard guard(selectionLock);
    if (lEvent == 0) {
        selections.erase(s);
    } else {
        selections[s] = Selection{hWnd, wMsg, lEvent, false};
    }
    return 0;
}

namespace platform {

void InheritAsyncSelection(SOCKET listener, SOCKET accepted) {
    std::lock_guard guard(selectionLock);
    const auto it = selections.find(listener);
    if (it != selections.end())
        selections[accepted] = Selection{it->second.window, it->second.message, it->second.events, false};
}

int WaitForSocketMessages(const int* descriptors, int count, bool* ready, DWORD timeoutMs) {
    struct Watched {
        SOCKET socket;
        winsock::SocketRef record;  // keeps the descriptor open during the poll
        Selection selection;
        bool listening;
    };
    std::vector<Watched> watched;
    {
        std::lock_guard guard(selectionLock);
        for (auto it = selections.begin(); it != selections.end();) {
            winsock::SocketRef record = winsock::Find(it->first);
            if (!record) {
                it = selections.erase(it);  // closed since it was selected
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
            std::lock_guard guard(selectionLock);
            const auto it = selections.find(w.socket);
            if (it != selections.end()) it->second.closeReported = true;
        }
        PostMessageW(w.selection.window, w.selection.message, static_cast<WPARAM>(w.socket),
                     static_cast<LPARAM>(MAKELONG(static_cast<WORD>(event), 0)));
        ++result;
    }
    return result;
}

}  // namespace platform
