/*
 * Runs the application's frames at a fixed rate on a thread of the highest priority until a stop
 * is requested or Update returns nonzero.
 */
#include "server/app/MainThread.h"

#include "platform/win32/PerformanceCounter.h"
#include "platform/win32/Thread.h"
#include "platform/win32/WaitableTimer.h"

namespace game {

void MainThread::Run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    // The frame length in counter ticks; at a 10 MHz counter, 10000000 * 16666 / 1000000 = 166660
    // ticks.
    const LONGLONG frameSteps = frequency.QuadPart * kFrameMicroseconds / 1000000;
    const HANDLE timer =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    QueryPerformanceCounter(&now);
    LONGLONG due = now.QuadPart;
    while (IsActive()) {
        if (application->Update() != 0) break;
        QueryPerformanceCounter(&now);
        if (due > now.QuadPart) {
            // A relative due time in the timer's 100 ns steps, rounded up.
            LARGE_INTEGER wait;
            // For example, 3 ticks left at a 3 MHz counter give (30000000 + 2999999) / 3000000 =
            // 10 steps, which is 1 us.
            wait.QuadPart =
                -(((due - now.QuadPart) * 10000000 + frequency.QuadPart - 1) / frequency.QuadPart);
            SetWaitableTimer(timer, &wait, 0, nullptr, nullptr, FALSE);
            WaitStopOr(timer);
        }
        due += frameSteps;
    }
    CloseHandle(timer);
}

}  // namespace game
