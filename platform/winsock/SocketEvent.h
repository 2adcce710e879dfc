// The object behind a WSAEVENT: a manual-reset event whose signal is a wake-up descriptor, so that
// one poll() can wait for it and for the sockets selected onto it. Internal to the layer.
#pragma once

#include <mutex>
#include <vector>

#include "platform/win32/Handle.h"
#include "platform/winsock/WinSock.h"

namespace platform::winsock {

class SocketEvent : public KernelObject {
public:
    // Null when no wake-up descriptor can be made.
    static SocketEvent* Create();
    // The event behind a handle, or null when the handle is not a WSAEVENT.
    static SocketEvent* From(WSAEVENT handle);

    void Set();
    void Reset();
    bool IsSet() const;
    int WakeDescriptor() const { return wakeFd; }

    // The sockets selected onto this event.
    void Remember(SOCKET s);
    void Forget(SOCKET s);
    std::vector<SOCKET> Sockets() const;

    DWORD Wait(DWORD milliseconds) override;

private:
    explicit SocketEvent(int wakeFd) : wakeFd(wakeFd) {}
    ~SocketEvent() override;

    const int wakeFd;
    mutable std::mutex mutex;
    std::vector<SOCKET> sockets;
};

}  // namespace platform::winsock
