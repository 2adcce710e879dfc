// Thread start and priorities with the names of the Windows runtime and kernel.
#pragma once

#include <cstdint>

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

// Best effort: the pseudo-handle of the calling thread changes its scheduling niceness (raising needs
// privileges Linux may refuse); other thread handles keep their priority. Answers TRUE for any
// THREAD_PRIORITY_* value and a thread handle, whether or not the system followed; FALSE with
// ERROR_INVALID_HANDLE / ERROR_INVALID_PARAMETER for anything else.
BOOL SetThreadPriority(HANDLE thread, int priority);
