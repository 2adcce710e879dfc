#include "platform/win32/Handle.h"

namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}

namespace platform {

DWORD KernelObject::Wait(DWORD) {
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
