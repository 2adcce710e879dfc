#include "platform/winsock/AsyncSelect.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/winsock/AsyncSelectPosix.h"
#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/SocketTable.h"

namespace {

namespace posix = platform::posix;

// How a selected socket is watched: not at all, for bytes (or a listener's connection), or only for
// the end of its connection while a posted FD_READ rests unread.
enum class Watch { None, Read, End };

struct Selection {
    HWND window = nullptr;
    UINT message = 0;
    LONG events = 0;
    // FD_READ and FD_ACCEPT rest once posted, until recv or accept re-enables them: a reader that has
    // not read yet would otherwise get them again on every wait.
    LONG posted = 0;
    bool closed = false;  // the end of the connection was seen; not watched any more
    Watch watched = Watch::None;
    platform::winsock::SocketRef record;  // keeps the descriptor open while it is in the event set
};

// Every selection, and the event set that watches them. The set changes only when a selection does
// (selected, posted, re-enabled, ended), never on a pass of the wait, so a wait costs the events it
// reports and not the number of sockets.
struct Selections {
    std::mutex lock;
    std::unordered_map<SOCKET, Selection> sockets;
    const int set = posix::OpenEventSet();
};

Selections& TheSelections() {
    // Never destroyed: other threads may still accept, select or wait while the process exits.
    static Selections& selections = *new Selections;
    return selections;
}

constexpr LONG kSupported = FD_READ | FD_ACCEPT | FD_CLOSE;

// A new selection, or a new choice of events for one; how the socket is watched stays until Rewatch.
void Select(Selection& selection, HWND window, UINT message, LONG events,
            platform::winsock::SocketRef record) {
    selection.window = window;
    selection.message = message;
    selection.events = events;
    selection.posted = 0;
    selection.closed = false;
    selection.record = std::move(record);
}

bool Armed(const Selection& selection, LONG event) {
    return (selection.events & event) != 0 && (selection.posted & event) == 0;
}

Watch Wanted(const Selection& selection) {
    if (selection.closed) return Watch::None;
    if (selection.record->listening) return Armed(selection, FD_ACCEPT) ? Watch::Read : Watch::None;
    if (Armed(selection, FD_READ)) return Watch::Read;
    // Unread bytes keep the socket readable; only a hang-up or an error can end it now.
    return (selection.events & FD_CLOSE) != 0 ? Watch::End : Watch::None;
}

// Brings the event set in line with the selection. The caller holds the selections' lock.
void Rewatch(Selections& selections, SOCKET s, Selection& selection) {
    const Watch wanted = Wanted(selection);
    if (wanted == selection.watched || selections.set < 0) return;
    const int fd = selection.record->fd;
    if (wanted == Watch::None) {
        (void)posix::UnwatchInEventSet(selections.set, fd);
    } else {
        (void)posix::WatchInEventSet(selections.set, fd, static_cast<std::uint64_t>(s),
                                     wanted == Watch::Read ? posix::EventWatch::Read : posix::EventWatch::End,
                                     selection.watched == Watch::None);
    }
    selection.watched = wanted;
}

void Forget(Selections& selections, SOCKET s) {
    const auto it = selections.sockets.find(s);
    if (it == selections.sockets.end()) return;
    it->second.closed = true;
    Rewatch(selections, s, it->second);
    selections.sockets.erase(it);
}

// What an event of the set means for a socket (0: nothing after all), with the error of an FD_CLOSE.
LONG ReadyEvent(const Selection& selection, const posix::SetEvent& ready, int* error) {
    *error = 0;
    const int fd = selection.record->fd;
    if (selection.record->listening) return ready.readable ? FD_ACCEPT : 0;
    if (selection.watched == Watch::Read) {
        if (ready.plainRead) return FD_READ;
        const int readable = posix::PeekReadable(fd);
        if (readable > 0) return FD_READ;
        if (readable == -WSAEWOULDBLOCK) return 0;
        if (readable < 0) {
            *error = -readable;
            return FD_CLOSE;
        }
    }
    // An orderly end, unless a reset followed the peer's FIN.
    *error = -posix::SocketError(fd);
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
        Forget(selections, s);
    } else {
        Selection& selection = selections.sockets[s];
        Select(selection, hWnd, wMsg, lEvent, std::move(record));
        Rewatch(selections, s, selection);
    }
    return 0;
}

namespace platform {

void InheritAsyncSelection(SOCKET listener, SOCKET accepted) {
    Selections& selections = TheSelections();
    std::lock_guard guard(selections.lock);
    const auto it = selections.sockets.find(listener);
    if (it == selections.sockets.end()) return;
    winsock::SocketRef record = winsock::Find(accepted);
    if (!record) return;
    // Copied first: adding the new entry may move the listener's.
    const HWND window = it->second.window;
    const UINT message = it->second.message;
    const LONG events = it->second.events;
    Selection& selection = selections.sockets[accepted];
    Select(selection, window, message, events, std::move(record));
    Rewatch(selections, accepted, selection);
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
    // A wait in progress sees the change at once.
    Rewatch(selections, s, it->second);
}

void RefreshAsyncSelection(SOCKET s) {
    Selections& selections = TheSelections();
    std::lock_guard guard(selections.lock);
    const auto it = selections.sockets.find(s);
    if (it != selections.sockets.end()) Rewatch(selections, s, it->second);
}

void ForgetAsyncSelection(SOCKET s) {
    Selections& selections = TheSelections();
    std::lock_guard guard(selections.lock);
    Forget(selections, s);
}

namespace {

// One wait for the caller's descriptors and the event set. `eventsSeen` tells that the set had
// events, which may all have come to nothing.
int WaitRound(const int* descriptors, int count, bool* ready, int timeout, bool* eventsSeen) {
    Selections& selections = TheSelections();
    constexpr int kMostDescriptors = 8;
    posix::PollEntry entries[kMostDescriptors + 1];
    const int watched = std::min(count, kMostDescriptors);
    for (int i = 0; i < watched; ++i) entries[i] = {descriptors[i], true, false, false};
    entries[watched] = {selections.set, true, false, false};
    const bool polled = posix::Poll(std::span(entries, static_cast<std::size_t>(watched + 1)), timeout) > 0;
    *eventsSeen = polled && entries[watched].ready;

    struct Post {
        HWND window;
        UINT message;
        SOCKET socket;
        LONG event;
        int error;
    };
    std::vector<Post> posts;
    if (*eventsSeen) {
        constexpr int kBatch = 256;
        posix::SetEvent events[kBatch];
        std::lock_guard guard(selections.lock);
        const int taken = posix::TakeEventSetEvents(selections.set, events, kBatch);
        posts.reserve(static_cast<std::size_t>(std::max(taken, 0)));
        for (int i = 0; i < taken; ++i) {
            const SOCKET s = static_cast<SOCKET>(events[i].key);
            const auto it = selections.sockets.find(s);
            if (it == selections.sockets.end()) continue;  // cancelled since
            Selection& selection = it->second;
            if (selection.watched == Watch::None) continue;
            if (selection.watched != Wanted(selection)) {
                // Its event rests and the reader has not read yet: only now is the socket watched
                // for less (see below). A hang-up or an error is then seen by the next wait.
                Rewatch(selections, s, selection);
                continue;
            }
            int error = 0;
            const LONG event = ReadyEvent(selection, events[i], &error);
            if (event == FD_CLOSE) {
                selection.closed = true;
                Rewatch(selections, s, selection);
            }
            // The event rests from now on, but the set keeps watching for it until it comes again
            // before the reader's recv or accept: a prompt reader then costs no change of the set.
            if (event == FD_READ || event == FD_ACCEPT) selection.posted |= event;
            if ((event & selection.events) != 0)
                posts.push_back({selection.window, selection.message, s, event, error});
        }
    }
    int result = 0;
    for (int i = 0; i < count; ++i) {
        ready[i] = i < watched && polled && entries[i].ready;
        result += ready[i] ? 1 : 0;
    }
    for (const Post& post : posts) {
        PostFromWait(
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
        bool eventsSeen = false;
        const int timeout = posix::PollTimeout(timeoutMs == INFINITE ? -1 : static_cast<long long>(left));
        const int result = WaitRound(descriptors, count, ready, timeout, &eventsSeen);
        if (result != 0 || !eventsSeen || left == 0) return result;
    }
}

}  // namespace platform
