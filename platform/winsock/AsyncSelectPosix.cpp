/*
 * Peeks one byte without waiting, telling waiting bytes on a readable socket from the peer's end
 * or an error.
 */
#include "platform/winsock/AsyncSelectPosix.h"

#include <sys/socket.h>

#include <cerrno>

#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/WsaErrors.h"

namespace platform::posix {

int PeekReadable(int fd) {
    char byte;
    const ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n >= 0) return n > 0 ? 1 : 0;
    return errno == EINTR ? -WSAEWOULDBLOCK : -WsaFromErrno(errno);
}

}  // namespace platform::posix
