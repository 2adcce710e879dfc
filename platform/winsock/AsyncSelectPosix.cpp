#include "platform/winsock/AsyncSelectPosix.h"

#include <sys/socket.h>

#include <cerrno>

#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/WsaErrors.h"

namespace platform::posix {

bool IsListening(int fd) {
    int listening = 0;
    socklen_t length = sizeof listening;
    return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0;
}

int PeekReadable(int fd) {
    char byte;
    const ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n >= 0) return n > 0 ? 1 : 0;
    return errno == EINTR ? -WSAEWOULDBLOCK : -WsaFromErrno(errno);
}

}  // namespace platform::posix
