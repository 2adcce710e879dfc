// The layer's table of sockets: SOCKET numbers to the records behind them. Internal to the layer.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/winsock/WinSock.h"

namespace platform::winsock {

class SocketEvent;

struct SocketRecord {
    explicit SocketRecord(int fd) : fd(fd) {}
    ~SocketRecord();  // closes the descriptor and lets go of a selected event
    SocketRecord(const SocketRecord&) = delete;
    SocketRecord& operator=(const SocketRecord&) = delete;

    const int fd;
    std::atomic<bool> listening{false};  // set once listen succeeded
    std::mutex mutex;                    // guards everything below
    bool bound = false;
    bool connectPending = false;   // a non-blocking connect is under way
    SocketEvent* event = nullptr;  // WSAEventSelect target, one reference held
    LONG selectMask = 0;
    LONG events = 0;  // recorded network events, reported by WSAEnumNetworkEvents
    int errors[FD_MAX_EVENTS] = {};
};
using SocketRef = std::shared_ptr<SocketRecord>;

// A new number for a descriptor that the record now owns.
SOCKET Register(int fd);
// The record, or null (with WSAENOTSOCK as the last error) for a number that is not open.
SocketRef Find(SOCKET s);
// Takes the number out of the table; the record lives on while someone still holds it.
SocketRef Unregister(SOCKET s);

// Notices the end of a pending connect and records FD_CONNECT. The caller holds record.mutex.
void RefreshLocked(SocketRecord& record);
// Drops the record's event selection. The caller holds record.mutex.
void CancelSelectionLocked(SOCKET s, SocketRecord& record);

// Writes a line to the standard error the first time an unsupported call is made.
void ReportUnsupportedOnce(const char* what);

}  // namespace platform::winsock
