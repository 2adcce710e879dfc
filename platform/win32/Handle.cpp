/*
 * Maps HANDLE values straight to KernelObject pointers and keeps the last error per thread.
 * CloseHandle and both wait functions go through FromHandle, so null and negative pseudo-handles
 * fail with ERROR_INVALID_HANDLE before any object is touched.
 */
#include "platform/win32/Handle.h"

#include <array>

#include "platform/win32/Signal.h"

namespace {
// thread_local, so each thread sees only the errors its own calls set.
thread_local DWORD lastError = 0;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}

namespace platform {

// Objects without a WaitSignal fail here instead of blocking.
DWORD KernelObject::Wait(DWORD milliseconds) {
    if (Signal* signal = WaitSignal()) return signal->Wait(milliseconds);
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE MakeHandle(KernelObject* object) {
    return static_cast<HANDLE>(object);
}

KernelObject* FromHandle(HANDLE handle) {
    // Negative values are pseudo-handles (INVALID_HANDLE_VALUE, GetCurrentThread()); user-space
    // addresses never are.
    if (handle == nullptr || reinterpret_cast<std::intptr_t>(handle) < 0) return nullptr;
    return static_cast<KernelObject*>(handle);
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) {
    platform::KernelObject* object = platform::FromHandle(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Deletes the object only when this was its last reference, for example when a thread still
    // holds its own.
    object->Release();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    platform::KernelObject* object = platform::FromHandle(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    if (waitAll) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    // Every handle is checked before any wait starts, so one bad handle in the list fails the
    // whole call at once.
    std::array<platform::Signal*, MAXIMUM_WAIT_OBJECTS> signals;
    for (DWORD i = 0; i < count; ++i) {
        platform::KernelObject* object = platform::FromHandle(handles[i]);
        signals[i] = object != nullptr ? object->WaitSignal() : nullptr;
        if (signals[i] == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    return platform::Signal::WaitAny(std::span(signals.data(), count), milliseconds);
}
