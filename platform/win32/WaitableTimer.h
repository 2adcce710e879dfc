// Waitable timers: kernel objects that become signalled when their due time passes, to the 100 ns
// steps that Win32 gives them, for waits finer than the milliseconds of WaitForSingleObject. Wait on
// them with WaitForSingleObject or WaitForMultipleObjects; close them with CloseHandle.
#pragma once

#include "platform/win32/Handle.h"
#include "platform/win32/PerformanceCounter.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WinTypes.h"

constexpr DWORD CREATE_WAITABLE_TIMER_MANUAL_RESET = 0x00000001;
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
constexpr DWORD TIMER_ALL_ACCESS = 0x001F0003;

using PTIMERAPCROUTINE = void (*)(LPVOID argument, DWORD timerLowValue, DWORD timerHighValue);

// Creates an inactive, unsignalled timer: manual reset (it stays signalled until set again) with
// CREATE_WAITABLE_TIMER_MANUAL_RESET, else a synchronisation timer that lets one wait through. Every
// timer here has the high resolution. Named timers are not supported: a non-null name fails with
// NULL and ERROR_INVALID_PARAMETER, as do unknown flags.
HANDLE CreateWaitableTimerExW(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD access);
// Unsignals the timer and makes it due at `dueTime`: a negative value is relative, in 100 ns steps
// from now; a positive one is an absolute system time (100 ns steps since 1601-01-01 UTC), taken
// against the system clock of the moment. Periodic timers and completion routines are not supported
// (FALSE with ERROR_NOT_SUPPORTED); neither is resuming a suspended system, which is ignored.
BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG period,
                      PTIMERAPCROUTINE completionRoutine, LPVOID completionArgument, BOOL resume);
// Stops the timer before it is due; a signalled timer stays signalled.
BOOL CancelWaitableTimer(HANDLE timer);
