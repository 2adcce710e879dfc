// The freeze watchdog. The application's Lock and Unlock push progress texts; when no text arrives
// for more than 10 s the main thread counts as frozen: the watchdog writes "FreezeErrorLog.txt"
// (the last texts and the trace queue), sends the same text as an error report when the automatic
// report is on, and ends. At most one report per start.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/Thread.h"
#include "platform/win32/Sync.h"

class DebugThread : public gmlib::CThread {
public:
    static constexpr std::size_t KeptTexts = 10;
    static constexpr std::uint32_t FreezeMs = 10000;
    static constexpr std::uint32_t CheckMs = 100;

    DebugThread();
    ~DebugThread() override;

    // Any thread: keeps the text (the last 10) and counts progress.
    void PushText(const std::string& text);

    // The report text: "--" + each kept text, "and", then "--code-0-value" per trace entry.
    std::string BuildFreezeReport();

protected:
    void Run() override;

private:
    std::uint32_t ReadCounter();

    CRITICAL_SECTION section;
    // The last texts in a ring (a push each Lock and Unlock allocates nothing): the next goes to
    // `next`, where the oldest is once `kept` reaches KeptTexts.
    std::array<std::string, KeptTexts> texts;
    std::size_t next = 0;
    std::size_t kept = 0;
    std::uint32_t counter = 0;
};

// The process's watchdog, built on first use and never destroyed (the dialog starts and stops it).
DebugThread& GetDebugThread();
