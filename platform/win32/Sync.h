// Events, critical sections and Sleep with Win32 names and semantics.
//
// Events are kernel objects behind HANDLE values (see Handle.h): close them with CloseHandle and wait
// on them with WaitForSingleObject. Waits with a time-out measure real (monotonic) time. All calls
// here may be made from any thread.
#pragma once

#include <mutex>
#include <new>

#include "platform/win32/Handle.h"
#include "platform/win32/WinTypes.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Creates an event. An auto-reset event (manualReset FALSE) lets exactly one successful wait through
// per SetEvent and resets itself on that wait; a manual-reset event stays signalled until ResetEvent.
// Security attributes are ignored (no handle is inherited here). Named events are not supported:
// a non-null name fails with NULL and ERROR_INVALID_PARAMETER.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
// Signal / unsignal an event: TRUE, or FALSE with ERROR_INVALID_HANDLE when the handle is no event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// A re-entrant lock: the owning thread may enter it again and must leave it as often as it entered.
// Initialize before the first use and Delete after the last; the structure must not be copied or
// moved in between.
struct CRITICAL_SECTION {
    CRITICAL_SECTION() = default;
    CRITICAL_SECTION(const CRITICAL_SECTION&) = delete;
    CRITICAL_SECTION& operator=(const CRITICAL_SECTION&) = delete;

    alignas(std::recursive_mutex) unsigned char storage[sizeof(std::recursive_mutex)];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

namespace platform {

// Holds a critical section for the life of a scope.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(LPCRITICAL_SECTION section) : section(section) {
        EnterCriticalSection(section);
    }
    ~CriticalSectionLock() { LeaveCriticalSection(section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    LPCRITICAL_SECTION section;
};

}  // namespace platform

// Suspends the calling thread for at least `milliseconds`; 0 gives up the rest of the time slice.
void Sleep(DWORD milliseconds);
