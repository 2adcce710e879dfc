#include "platform/winsock/SocketTable.h"

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/SocketEvent.h"

namespace platform::winsock {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<SOCKET, SocketRef> sockets;
    // Numbers are multiples of 4 as on the platform, and never reused: a server that still knows a
    // closed connection by its number cannot mistake a new connection for it.
    SOCKET next = 0x100;
};

Table& TheTable() {
    // Never destroyed: a detached connect thread may still make calls while the process exits.
    static Table& table = *new Table;
    return table;
}

}  // namespace

SocketRecord::~SocketRecord() {
    if (event != nullptr) event->Release();
    posix::CloseDescriptor(fd);
}

SOCKET Register(int fd) {
    auto record = std::make_shared<SocketRecord>(fd);
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const SOCKET s = table.next;
    table.next += 4;
    table.sockets.emplace(s, std::move(record));
    return s;
}

namespace {

// The record behind a number, taken out of the table when `remove` is set.
SocketRef Lookup(SOCKET s, bool remove) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.sockets.find(s);
    if (it == table.sockets.end()) {
        WSASetLastError(WSAENOTSOCK);
        return nullptr;
    }
    SocketRef record = it->second;
    if (remove) table.sockets.erase(it);
    return record;
}

}  // namespace

SocketRef Find(SOCKET s) {
    return Lookup(s, false);
}

SocketRef Unregister(SOCKET s) {
    return Lookup(s, true);
}

void RefreshLocked(SocketRecord& record) {
    if (!record.connectPending) return;
    const int result = posix::PendingConnectResult(record.fd);
    if (result == -WSAEWOULDBLOCK) return;
    record.connectPending = false;
    record.events |= FD_CONNECT;
    record.errors[FD_CONNECT_BIT] = -result;
    if (record.event != nullptr && (record.selectMask & FD_CONNECT)) record.event->Set();
}

void CancelSelectionLocked(SOCKET s, SocketRecord& record) {
    if (record.event == nullptr) return;
    record.event->Forget(s);
    record.event->Release();
    record.event = nullptr;
    record.selectMask = 0;
}

void ReportUnsupportedOnce(const char* what) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(what).second) std::fprintf(stderr, "winsock: unsupported: %s\n", what);
}

}  // namespace platform::winsock
