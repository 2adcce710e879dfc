// Kernel objects behind HANDLE values: events, threads, timers and files share CloseHandle and
// WaitForSingleObject. Each object is reference counted, so a thread keeps its own object
// alive after its creator closed the handle.
#pragma once

#include <atomic>

#include "platform/win32/WinTypes.h"

namespace platform {

class Signal;

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    // Waits until the object is signalled or the time runs out: WAIT_OBJECT_0, WAIT_TIMEOUT,
    // or WAIT_FAILED for objects that cannot be waited on. By default a wait on WaitSignal.
    virtual DWORD Wait(DWORD milliseconds);
    // The signal that waits on the object use, also with other objects (WaitForMultipleObjects);
    // null for objects that have none.
    virtual Signal* WaitSignal() { return nullptr; }

protected:
    virtual ~KernelObject() = default;

private:
    std::atomic<int> refs{1};
};

// Wraps a new object (its first reference becomes the handle's) into a HANDLE.
HANDLE MakeHandle(KernelObject* object);
// The object behind a handle, or null for null, INVALID_HANDLE_VALUE and other pseudo-handles.
KernelObject* FromHandle(HANDLE handle);

}  // namespace platform

// Drops the handle's reference; FALSE with ERROR_INVALID_HANDLE for a null or invalid handle.
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// Waits until one of `count` objects is signalled (waitAll FALSE): WAIT_OBJECT_0 + the lowest index of
// those signalled, of which only that one is taken, or WAIT_TIMEOUT. Events, threads and timers can
// be waited on together; WAIT_FAILED with ERROR_INVALID_HANDLE for other handles, with
// ERROR_INVALID_PARAMETER for 0 or more than MAXIMUM_WAIT_OBJECTS handles, and with
// ERROR_NOT_SUPPORTED for waitAll.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
