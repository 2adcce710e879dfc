// Threads with the names of the Windows runtime and kernel: start, priorities, handles and times.
#pragma once

#include <cstdint>

#include "platform/win32/FileTime.h"
#include "platform/win32/WinTypes.h"

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Starts `start(argument)` on a new thread at once and returns its handle as an integer (cast it to
// HANDLE), or 0 on failure with errno set (EINVAL for an unsupported `initFlag`: only 0 is supported,
// EAGAIN when the system has no thread to give). The handle is a kernel object: WaitForSingleObject
// answers WAIT_OBJECT_0 once `start` has returned, and CloseHandle drops it. The object lives while
// the handle is open or the thread runs, so the creator may close the handle at any time.
// `security` is ignored; `stackSize` 0 means the default size; `threadId`, when not null, receives a
// number unique to this thread within the process.
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned initFlag, unsigned* threadId);

// A pseudo-handle that stands for the calling thread wherever a thread handle is accepted here.
HANDLE GetCurrentThread();
// A pseudo-handle that stands for this process; only DuplicateHandle takes it.
HANDLE GetCurrentProcess();

constexpr DWORD DUPLICATE_SAME_ACCESS = 0x00000002;

// A handle that other threads can use: from GetCurrentThread(), a handle of the calling thread (the
// same object each time, signalled once the thread has ended); from a handle, a further reference to
// its object. Both processes must be GetCurrentProcess() and `options` DUPLICATE_SAME_ACCESS (`access`
// and `inherit` are then ignored): FALSE with ERROR_INVALID_PARAMETER otherwise, with
// ERROR_INVALID_HANDLE for a null, invalid or other pseudo-handle.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);

// The thread's creation time and, once it has ended, its exit time (since 1601-01-01 UTC; exit 0
// while it runs), and the processor time it spent in kernel and in user mode (100 ns steps). Their
// sum is the thread's processor clock; the split follows the system's much coarser tick counts. For
// GetCurrentThread() and handles from _beginthreadex or DuplicateHandle; FALSE with
// ERROR_INVALID_HANDLE for other handles, ERROR_INVALID_PARAMETER for a null pointer.
BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);

// Best effort: the pseudo-handle of the calling thread changes its scheduling niceness (raising needs
// privileges Linux may refuse); other thread handles keep their priority. Answers TRUE for any
// THREAD_PRIORITY_* value and a thread handle, whether or not the system followed; FALSE with
// ERROR_INVALID_HANDLE / ERROR_INVALID_PARAMETER for anything else.
BOOL SetThreadPriority(HANDLE thread, int priority);
