// The last 100 progress marks of the server's threads, for the freeze report. Each entry packs a
// code into bits 24..31 and a 16-bit value into bits 0..15. Any thread may push or copy.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/win32/Sync.h"

class TraceQueue {
public:
    static constexpr std::size_t Capacity = 100;

    TraceQueue();
    ~TraceQueue();
    TraceQueue(const TraceQueue&) = delete;
    TraceQueue& operator=(const TraceQueue&) = delete;

    // Appends (code << 24) | value, dropping the oldest entry when 100 are already kept.
    void Push(std::uint8_t code, std::uint16_t value);
    // The entries, oldest first.
    std::vector<std::uint32_t> Copy();

private:
    CRITICAL_SECTION section;
    std::deque<std::uint32_t> entries;
};

// The process's queue, made on first use; it lives until the process ends.
TraceQueue& GetTraceQueue();
