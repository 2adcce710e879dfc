/*
 * Turns SIGINT and SIGTERM into a readable descriptor, reads standard input, and empties ready
 * descriptors, all for a poll() loop.
 */
#include "platform/win32/Console.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OpenTerminationSignalDescriptor() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // The signals must be blocked first, or they would take their default action instead of
    // queuing on the descriptor.
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
    const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // Undoing the block on failure leaves the signals with their default action.
    if (fd < 0) sigprocmask(SIG_UNBLOCK, &set, nullptr);
    return fd;
}

long ReadConsoleInput(std::string& text) {
    char buffer[4096];
    ssize_t n;
    do {
        n = ::read(kConsoleInputDescriptor, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    return n;
}

void DrainDescriptor(int fd) {
    // Large enough for one signalfd record, and for the 8-byte count of an eventfd.
    char buffer[256];
    // Reads until read returns 0 or fails, which for a nonblocking descriptor happens once it is
    // empty.
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace platform
