/*
 * Implements the WSAEVENT calls of the layer on SocketEvent objects, whose signal is a wake-up
 * descriptor that poll() can watch. WSAEventSelect ties a socket record to an event, holding one
 * reference to it and listing the socket in the event's socket list. WSAWaitForMultipleEvents
 * walks those lists each round, lets RefreshLocked set an event once a pending connect ends, and
 * polls the wake descriptors together with the connecting sockets. WSAEnumNetworkEvents hands over
 * and clears what the record gathered.
 */
#include "platform/winsock/SocketEvent.h"

#include <algorithm>
#include <chrono>

#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/SocketTable.h"

namespace platform::winsock {

SocketEvent* SocketEvent::Create() {
    const int fd = posix::OpenWakeDescriptor();
    return fd < 0 ? nullptr : new SocketEvent(fd);
}

// The dynamic_cast yields null for any other kind of kernel object, which is how each entry point
// below rejects a handle that is not a WSAEVENT.
SocketEvent* SocketEvent::From(WSAEVENT handle) {
    return dynamic_cast<SocketEvent*>(FromHandle(handle));
}

SocketEvent::~SocketEvent() {
    posix::CloseDescriptor(wakeFd);
}

void SocketEvent::Set() {
    posix::Wake(wakeFd);
}

void SocketEvent::Reset() {
    posix::Clear(wakeFd);
}

// A zero-timeout poll for readability only looks at the descriptor without draining it, so the
// event stays set until Reset, as a manual-reset event should.
bool SocketEvent::IsSet() const {
    posix::PollEntry entry{wakeFd, true, false, false};
    return posix::Poll({&entry, 1}, 0) > 0;
}

void SocketEvent::Remember(SOCKET s) {
    std::lock_guard lock(mutex);
    sockets.push_back(s);
}

void SocketEvent::Forget(SOCKET s) {
    std::lock_guard lock(mutex);
    std::erase(sockets, s);
}

std::vector<SOCKET> SocketEvent::Sockets() const {
    std::lock_guard lock(mutex);
    return sockets;
}

// Goes through the same loop as the API call, so waiting on the handle also drives the connect
// checks of its sockets.
DWORD SocketEvent::Wait(DWORD milliseconds) {
    const WSAEVENT self = MakeHandle(this);
    return WSAWaitForMultipleEvents(1, &self, FALSE, milliseconds, FALSE);
}

}  // namespace platform::winsock

using platform::winsock::SocketEvent;
using platform::winsock::SocketRef;

WSAEVENT WSACreateEvent() {
    SocketEvent* event = SocketEvent::Create();
    if (event == nullptr) {
        WSASetLastError(WSA_NOT_ENOUGH_MEMORY);
        return WSA_INVALID_EVENT;
    }
    return platform::MakeHandle(event);
}

BOOL WSACloseEvent(WSAEVENT hEvent) {
    if (SocketEvent::From(hEvent) == nullptr) {
        WSASetLastError(static_cast<int>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    return CloseHandle(hEvent);
}

namespace {

BOOL ApplyToEvent(WSAEVENT hEvent, void (SocketEvent::*operation)()) {
    SocketEvent* event = SocketEvent::From(hEvent);
    if (event == nullptr) {
        WSASetLastError(static_cast<int>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    (event->*operation)();
    return TRUE;
}

}  // namespace

BOOL WSASetEvent(WSAEVENT hEvent) {
    return ApplyToEvent(hEvent, &SocketEvent::Set);
}

BOOL WSAResetEvent(WSAEVENT hEvent) {
    return ApplyToEvent(hEvent, &SocketEvent::Reset);
}

int WSAEventSelect(SOCKET s, WSAEVENT hEventObject, LONG lNetworkEvents) {
    SocketRef record = platform::winsock::Find(s);
    if (!record) return SOCKET_ERROR;
    // Only a null event with an empty mask cancels; a valid event with an empty mask still
    // selects, with nothing to report.
    const bool cancel = hEventObject == nullptr && lNetworkEvents == 0;
    SocketEvent* event = SocketEvent::From(hEventObject);
    if (!cancel && event == nullptr) {
        WSASetLastError(static_cast<int>(ERROR_INVALID_HANDLE));
        return SOCKET_ERROR;
    }
    if (lNetworkEvents & ~FD_CONNECT) {
        platform::winsock::ReportUnsupportedOnce("WSAEventSelect with events other than FD_CONNECT");
        WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    // Under the record's lock, the old selection is dropped and the recorded events are cleared
    // before any new one is made, so a socket is on at most one event's list.
    std::lock_guard lock(record->mutex);
    platform::winsock::CancelSelectionLocked(s, *record);
    record->events = 0;
    if (cancel) return 0;
    if (const int result = platform::posix::SetNonBlocking(record->fd, true); result < 0) {
        WSASetLastError(-result);
        return SOCKET_ERROR;
    }
    // This reference belongs to the record and is released by CancelSelectionLocked or by the
    // record's destructor.
    event->AddRef();
    event->Remember(s);
    record->event = event;
    record->selectMask = lNetworkEvents;
    return 0;
}

DWORD WSAWaitForMultipleEvents(DWORD cEvents, const WSAEVENT* lphEvents, BOOL fWaitAll, DWORD dwTimeout,
                               BOOL /*fAlertable*/) {
    if (cEvents == 0 || cEvents > WSA_MAXIMUM_WAIT_EVENTS || lphEvents == nullptr) {
        WSASetLastError(WSAEINVAL);
        return WSA_WAIT_FAILED;
    }
    if (fWaitAll) {
        platform::winsock::ReportUnsupportedOnce("WSAWaitForMultipleEvents waiting for all");
        WSASetLastError(WSAEINVAL);
        return WSA_WAIT_FAILED;
    }
    std::vector<SocketEvent*> events(cEvents);
    for (DWORD i = 0; i < cEvents; ++i) {
        events[i] = SocketEvent::From(lphEvents[i]);
        if (events[i] == nullptr) {
            WSASetLastError(static_cast<int>(ERROR_INVALID_HANDLE));
            return WSA_WAIT_FAILED;
        }
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(dwTimeout);
    for (;;) {
        // The sockets' state is looked at on every round, so an event that a finished connect sets
        // is seen on the round after the poll that noticed it.
        std::vector<SocketRef> pending;
        std::vector<platform::posix::PollEntry> entries;
        for (DWORD i = 0; i < cEvents; ++i) {
            for (SOCKET s : events[i]->Sockets()) {
                SocketRef record = platform::winsock::Find(s);
                if (!record) continue;
                std::lock_guard lock(record->mutex);
                platform::winsock::RefreshLocked(*record);
                if (record->connectPending) {
                    entries.push_back({record->fd, false, true, false});
                    pending.push_back(std::move(record));
                }
            }
            // The events are checked in order, so when several are set the lowest index wins.
            if (events[i]->IsSet()) return WSA_WAIT_EVENT_0 + i;
        }
        // The wake descriptors let a WSASetEvent from another thread end the poll.
        for (SocketEvent* event : events) entries.push_back({event->WakeDescriptor(), true, false, false});
        int timeout = -1;
        if (dwTimeout != WSA_INFINITE) {
            // Rounding up keeps a 0.4 ms remainder from becoming a zero-timeout spin. With
            // dwTimeout 0 the deadline has already passed after the first check, so the call
            // answers WSA_WAIT_TIMEOUT.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return WSA_WAIT_TIMEOUT;
            timeout = platform::posix::PollTimeout(left);
        }
        // A poll that returns, for any reason, only starts the next round, and that round decides
        // what to report.
        if (const int result = platform::posix::Poll(entries, timeout); result < 0) {
            WSASetLastError(-result);
            return WSA_WAIT_FAILED;
        }
    }
}

int WSAEnumNetworkEvents(SOCKET s, WSAEVENT hEventObject, LPWSANETWORKEVENTS lpNetworkEvents) {
    if (lpNetworkEvents == nullptr) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    SocketRef record = platform::winsock::Find(s);
    if (!record) return SOCKET_ERROR;
    SocketEvent* event = nullptr;
    if (hEventObject != nullptr) {
        event = SocketEvent::From(hEventObject);
        if (event == nullptr) {
            WSASetLastError(static_cast<int>(ERROR_INVALID_HANDLE));
            return SOCKET_ERROR;
        }
    }
    std::lock_guard lock(record->mutex);
    platform::winsock::RefreshLocked(*record);
    lpNetworkEvents->lNetworkEvents = record->events;
    // The events and errors are copied and then zeroed under the lock, so each recorded event is
    // reported by exactly one call.
    std::copy(std::begin(record->errors), std::end(record->errors), lpNetworkEvents->iErrorCode);
    record->events = 0;
    std::fill(std::begin(record->errors), std::end(record->errors), 0);
    // Resetting here lets a later wait block until RefreshLocked or WSASetEvent signals again.
    if (event != nullptr) event->Reset();
    return 0;
}
