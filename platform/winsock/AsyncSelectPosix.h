// The POSIX side of WSAAsyncSelect, in neutral types (see PosixSocket.h). Internal to the layer.
#pragma once

namespace platform::posix {

// For a descriptor that poll() found readable: 1 when bytes wait, 0 when the peer ended the
// connection, -WSAEWOULDBLOCK when nothing is there after all, or the negated WinSock error that
// ended the connection.
int PeekReadable(int fd);

}  // namespace platform::posix
