// Test helpers that pump a gmlib::ISocket until something happens (real time, at most 5 s in the Release
// build).
#pragma once

#include "framework/Socket.h"
#include "platform/winsock/tests/Loopback.h"

namespace socket_pump {

// Updates until the socket leaves Connecting; returns the status it reached.
inline gmlib::SocketStatus Settle(gmlib::ISocket& socket) {
    loopback::WaitUntil([&] {
        socket.Update(gmlib::SocketUpdateFlags::None);
        return socket.GetStatus() != gmlib::SocketStatus::Connecting;
    });
    return socket.GetStatus();
}

// Receives until the input buffer holds `size` bytes or the socket is no longer connected.
inline void ReceiveAtLeast(gmlib::ISocket& socket, std::size_t size) {
    loopback::WaitUntil([&] {
        socket.Update(gmlib::SocketUpdateFlags::Receive);
        return socket.GetInputBuffer().size() >= size || socket.GetStatus() != gmlib::SocketStatus::Connected;
    });
}

// Updates with `flags` until the socket is no longer connected.
inline gmlib::SocketStatus UntilDisconnected(gmlib::ISocket& socket, gmlib::SocketUpdateFlags flags) {
    loopback::WaitUntil([&] {
        socket.Update(flags);
        return socket.GetStatus() != gmlib::SocketStatus::Connected;
    });
    return socket.GetStatus();
}

}  // namespace socket_pump
