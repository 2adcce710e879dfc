// Server messages into a user's socket: built once with their CRC trailer, then appended to the
// socket's output buffer (the bytes leave at the socket's next flush).
#pragma once

#include "server/core/UserData.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

// Appends a built message to the user's socket; a closed socket drops it.
inline void SendBytes(const UserData& user, const MatchServerProtocol::Message& message) {
    if (!user.socket.IsEmpty()) user.socket->Send(message.data(), static_cast<int>(message.size));
}

template <class M>
void SendWithCrc(const UserData& user, const M& message) {
    SendBytes(user, MatchServerProtocol::Build(message));
}

}  // namespace game
