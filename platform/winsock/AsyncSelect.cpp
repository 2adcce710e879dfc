#include "platform/winsock/AsyncSelect.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/winsock/AsyncSelectPosix.h"
#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/SocketTable.h"

namespace {

struct Selection {
    HWND window = nullptr;
    UINT message = 0;
    LONG events = 0;
    // FD_READ and FD_ACCEPT rest once posted, until recv or accept re-enables them: a reader that has
    // not read yet would otherwise get them again on every wait.
    LONG posted = 0;
    bool closed = false;  // the end of the connection was seen; not watched any more
};

struct Selections {
    std::mutex lock;
    std::map<SOCKET, Selection> sockets;
    int waiting = 0;  // calls of WaitForSocketMessages in progress
    // Readable when a socket was re-enabled during a wait, which does not watch it yet.
    const int wake = platform::posix::OpenWakeDescriptor();
};

Selections& TheSelections() {
    // Never destroyed: other threads may still accept, select or wait while the process exits.
    static Selections& selections = *new Selections;
    return selections;
}

constexpr LONG kSupported = FD_READ | FD_ACCEPT | FD_CLOSE;

// What a socket is watched for: a connection to accept, bytes to read (or the end of the
// connection), or only the end while bytes rest unread.
enum class Watch { Accept, Read, End };

// What a socket that poll found ready means (0: nothing after all), with the error of an FD_CLOSE.
LONG ReadyEvent(Watch watch, int fd, int* error) {
    *error = 0;
    if (watch == Watch::Accept) return FD_ACCEPT;
    if (watch == Watch::Read) {
        const int readable = platform::posix::PeekReadable(fd);
        if (readable > 0) return FD_READ;
        if (readable == -WSAEWOULDBLOCK) return 0;
        if (readable < 0) {
            *error = -readable;
            return FD_CLOSE;
        }
    }
    // An orderly end, unless a reset followed the peer's FIN.
    *error = -platform::posix::SocketError(fd);
    return FD_CLOSE;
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
        selections.sockets[s] = Selection{hWnd, wMsg, lEvent};
    }
    return 0;
}

namespace platform {

void InheritAsyncSelection(SOCKET listener, SOCKET accepted) {
    Selections& selections = TheSelections();
    std::lock_guard guard(selections.lock);
    const auto it = selections.sockets.find(listener);
    if (it != selections.sockets.end())
        selections.sockets[accepted] = Selection{it->second.window, it->second.message, it->second.events};
}

bool HasAsyncSelection(SOCKET s) {
    Selections& selections = TheSelections();
    std::lock_guard guard(selections.lock);
    return selections.sockets.count(s) != 0;
}

void ReenableAsyncEvent(SOCKET s, LONG event) {
    Selections& selections = TheSelections();
    std::lock_guard guard(selections.lock);
    const auto it = selections.sockets.find(s);
    if (it == selections.sockets.end() || (it->second.posted & event) == 0) return;
    it->second.posted &= ~event;
    if (selections.waiting > 0 && selections.wake >= 0) posix::Wake(selections.wake);
}

namespace {

// One poll of the sockets and descriptors. `woken` tells that a socket re-enabled during the poll
// was not watched.
int WaitRound(const int* descriptors, int count, bool* ready, int timeout, bool* woken) {
    struct Watched {
        SOCKET socket;
        winsock::SocketRef record;  // keeps the descriptor open during the poll
        Watch watch;
    };
    Selections& selections = TheSelections();
    std::vector<Watched> watched;
    {
        std::lock_guard guard(selections.lock);
        ++selections.waiting;
        for (auto it = selections.sockets.begin(); it != selections.sockets.end();) {
            winsock::SocketRef record = winsock::Find(it->first);
            if (!record) {
                it = selections.sockets.erase(it);  // closed since it was selected
                continue;
            }
            const Selection& selection = it->second;
            const auto armed = [&selection](LONG event) {
                return (selection.events & event) != 0 && (selection.posted & event) == 0;
            };
            if (posix::IsListening(record->fd)) {
                if (armed(FD_ACCEPT)) watched.push_back({it->first, record, Watch::Accept});
            } else if (!selection.closed && armed(FD_READ)) {
                watched.push_back({it->first, record, Watch::Read});
            } else if (!selection.closed && (selection.events & FD_CLOSE) != 0) {
                // Unread bytes keep the socket readable; only a hang-up or an error can end it now.
                watched.push_back({it->first, record, Watch::End});
            }
            ++it;
        }
    }
    std::vector<posix::PollEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({descriptors[i], true, false, false});
    entries.push_back({selections.wake, true, false, false});
    for (const Watched& w : watched) entries.push_back({w.record->fd, w.watch != Watch::End, false, false});
    const bool polled = posix::Poll(entries, timeout) > 0;
    *woken = polled && entries[count].ready;
    if (*woken) posix::Clear(selections.wake);

    struct Post {
        HWND window;
        UINT message;
        SOCKET socket;
        LONG event;
        int error;
    };
    std::vector<Post> posts;
    {
        std::lock_guard guard(selections.lock);
        --selections.waiting;
        for (std::size_t i = 0; polled && i < watched.size(); ++i) {
            if (!entries[count + 1 + i].ready) continue;
            const Watched& w = watched[i];
            const auto it = selections.sockets.find(w.socket);
            if (it == selections.sockets.end()) continue;  // cancelled during the poll
            Selection& selection = it->second;
            int error = 0;
            const LONG event = ReadyEvent(w.watch, w.record->fd, &error);
            if (event == FD_CLOSE) selection.closed = true;
            if (event == FD_READ || event == FD_ACCEPT) selection.posted |= event;
            if ((event & selection.events) != 0)
                posts.push_back({selection.window, selection.message, w.socket, event, error});
        }
    }
    for (int i = 0; i < count; ++i) ready[i] = polled && entries[i].ready;
    int result = 0;
    for (int i = 0; i < count; ++i) result += ready[i] ? 1 : 0;
    for (const Post& post : posts) {
        PostMessageW(
            post.window, post.message, static_cast<WPARAM>(post.socket),
            static_cast<LPARAM>(MAKELONG(static_cast<WORD>(post.event), static_cast<WORD>(post.error))));
    }
    return result + static_cast<int>(posts.size());
}

}  // namespace

int WaitForSocketMessages(const int* descriptors, int count, bool* ready, DWORD timeoutMs) {
    const DWORD start = timeGetTime();
    for (;;) {
        const DWORD elapsed = timeGetTime() - start;
        const DWORD left = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        bool woken = false;
        const int timeout = posix::PollTimeout(timeoutMs == INFINITE ? -1 : static_cast<long long>(left));
        const int result = WaitRound(descriptors, count, ready, timeout, &woken);
        if (result != 0 || !woken) return result;
    }
}

}  // namespace platform
