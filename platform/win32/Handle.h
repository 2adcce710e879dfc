// Kernel objects behind HANDLE values: events, threads and files share CloseHandle and
// WaitForSingleObject. Each object is reference counted, so a thread keeps its own object
// alive after its creator closed the handle.
#pragma once

#include <atomic>

#include "platform/win32/WinTypes.h"

namespace platform {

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
    // or WAIT_FAILED for objects that cannot be waited on.
    virtual DWORD Wait(DWORD milliseconds);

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
