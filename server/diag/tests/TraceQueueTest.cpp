#include <gtest/gtest.h>

#include "server/diag/TraceQueue.h"

namespace {

TEST(TraceQueue, Push_PacksCodeAndValueAndKeepsTheLast100) {
    TraceQueue queue;
    for (int i = 0; i < 105; ++i)
        queue.Push(static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(0xFF00 + i));
    const std::vector<std::uint32_t> entries = queue.Copy();
    ASSERT_EQ(100u, entries.size());
    EXPECT_EQ(0x0500FF05u, entries.front());
    EXPECT_EQ(0x6800FF68u, entries.back());
}

TEST(TraceQueue, GetTraceQueue_ReturnsOneQueue) {
    EXPECT_EQ(&GetTraceQueue(), &GetTraceQueue());
}

}  // namespace
