#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include "platform/win32/Console.h"

namespace {

TEST(Console, TerminationSignalDescriptor_BecomesReadableOnSigtermAndDrains) {
    const int fd = platform::OpenTerminationSignalDescriptor();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, kill(getpid(), SIGTERM));  // blocked, so it waits on the descriptor instead of ending us
    pollfd entry{fd, POLLIN, 0};
    EXPECT_EQ(1, poll(&entry, 1, 1000));
    platform::DrainDescriptor(fd);
    EXPECT_EQ(0, poll(&entry, 1, 0));
    close(fd);
}

}  // namespace
