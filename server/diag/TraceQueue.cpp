/*
 * Push and Copy each hold the one critical section, so a copy is a consistent snapshot. The deque
 * is trimmed from the front before each append, which keeps it at Capacity entries at most.
 */
#include "server/diag/TraceQueue.h"

TraceQueue::TraceQueue() {
    InitializeCriticalSection(&section);
}

TraceQueue::~TraceQueue() {
    DeleteCriticalSection(&section);
}

void TraceQueue::Push(std::uint8_t code, std::uint16_t value) {
    EnterCriticalSection(&section);
    if (entries.size() >= Capacity) entries.pop_front();
    // Code 3 with value 500 packs to 0x030001F4; bits 16..23 stay zero.
    entries.push_back(static_cast<std::uint32_t>(code) << 24 | value);
    LeaveCriticalSection(&section);
}

std::vector<std::uint32_t> TraceQueue::Copy() {
    EnterCriticalSection(&section);
    std::vector<std::uint32_t> copy(entries.begin(), entries.end());
    LeaveCriticalSection(&section);
    return copy;
}

TraceQueue& GetTraceQueue() {
    // Never destroyed: threads may still push while the process exits.
    static TraceQueue* queue = new TraceQueue;
    return *queue;
}
