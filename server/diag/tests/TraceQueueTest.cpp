/*
 * Tests TraceQueue: Push packs an 8-bit code and a 16-bit value into one 32-bit entry, only the
 * latest 100 are kept, and GetTraceQueue returns one queue to every thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "server/diag/TraceQueue.h"

namespace {

TEST(TraceQueue, Push_PacksCodeAndValueAndKeepsTheLast100) {
    TraceQueue queue;
    for (int i = 0; i < 105; ++i)
        queue.Push(static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(0xFF00 + i));
    const std::vector<std::uint32_t> entries = queue.Copy();
    ASSERT_EQ(100u, entries.size());
    // 105 pushes drop i=0..4: the oldest is i=5, code 0x05 in the top byte and 0xFF05 in the low
    // half; the newest is i=104 (0x68).
    EXPECT_EQ(0x0500FF05u, entries.front());
    EXPECT_EQ(0x6800FF68u, entries.back());
}

// Every thread pushes to the same queue, which the freeze report reads from the watchdog's thread.
TEST(TraceQueue, GetTraceQueue_ReturnsOneQueue) {
    TraceQueue* seenThere = nullptr;
    std::thread([&] {
        seenThere = &GetTraceQueue();
        seenThere->Push(0x7E, 0x1234);
    }).join();
    EXPECT_EQ(seenThere, &GetTraceQueue());
    const std::vector<std::uint32_t> entries = GetTraceQueue().Copy();
    // The queue is shared by the whole process, so only its last entry, the push made on the other
    // thread, is checked.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(0x7E001234u, entries.back());
}

}  // namespace
