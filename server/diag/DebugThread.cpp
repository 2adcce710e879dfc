/*
 * PushText stores each progress text in a fixed ring and bumps a counter, both under one critical
 * section. Run, on the watchdog thread, samples that counter every CheckMs and counts the main
 * thread as frozen once the counter has stayed unchanged for more than FreezeMs. Only then does it
 * build the report from the ring and the trace queue, send it and write the file, and the thread
 * ends after that single report.
 */
#include "server/diag/DebugThread.h"

#include <algorithm>
#include <cstdio>

#include "framework/StringUtil.h"
#include "platform/win32/Time.h"
#include "server/diag/HttpClient.h"
#include "server/diag/ServerLog.h"
#include "server/diag/TraceQueue.h"

DebugThread::DebugThread() {
    InitializeCriticalSection(&section);
}

DebugThread::~DebugThread() {
    Stop();
    DeleteCriticalSection(&section);
}

void DebugThread::PushText(const std::string& text) {
    EnterCriticalSection(&section);
    texts[next] = text;
    next = (next + 1) % KeptTexts;
    kept = std::min(kept + 1, KeptTexts);
    ++counter;
    LeaveCriticalSection(&section);
}

std::uint32_t DebugThread::ReadCounter() {
    EnterCriticalSection(&section);
    const std::uint32_t value = counter;
    LeaveCriticalSection(&section);
    return value;
}

std::string DebugThread::BuildFreezeReport() {
    std::string report;
    EnterCriticalSection(&section);
    // Starting at next + KeptTexts - kept avoids unsigned wrap and lists the oldest first. After
    // 12 pushes, next is 2 and kept is 10, so the texts come from slots 2..9 and then 0..1.
    for (std::size_t i = 0; i < kept; ++i) report += "--" + texts[(next + KeptTexts - kept + i) % KeptTexts];
    LeaveCriticalSection(&section);
    report += "and";
    for (std::uint32_t entry : GetTraceQueue().Copy()) {
        report +=
            "--" + FormatString("%d-%d-%d", static_cast<int>(entry >> 24),
                                static_cast<int>((entry >> 16) & 0xFF), static_cast<int>(entry & 0xFFFF));
    }
    return report;
}

void DebugThread::Run() {
    DWORD reference = timeGetTime();
    std::uint32_t last = 0;
    bool frozen = false;
    while (IsActive()) {
        WaitStop(CheckMs);
        // A Stop during the wait ends the thread without a report.
        if (!IsActive()) break;
        const std::uint32_t now = ReadCounter();
        // The time counts from the last change of the counter, not from the last check. The
        // unsigned subtraction stays right across a timeGetTime wrap.
        if (now == last && timeGetTime() - reference > FreezeMs) {
            frozen = true;
            break;
        }
        if (now != last) reference = timeGetTime();
        last = now;
    }
    if (!frozen) return;

    const std::string report = BuildFreezeReport();
    // The freeze report follows the automatic-report box like every other report.
    if (IsAutoReportCached()) {
        const std::string host = GetServerListHost();
        if (!host.empty()) HttpGet(host, ErrorReportPath(report));
    }
    if (std::FILE* file = std::fopen("FreezeErrorLog.txt", "w")) {
        std::fwrite(report.data(), 1, report.size(), file);
        std::fclose(file);
    }
}

DebugThread& GetDebugThread() {
    static DebugThread* thread = new DebugThread;
    return *thread;
}
