/*
 * Implements events as kernel objects that each hold a Signal, found again from their handles by
 * type check. Critical sections build a recursive_mutex in place inside the structure's own bytes,
 * so Initialize must come before any Enter or Leave, and Delete ends that mutex's lifetime.
 * Sleep(0) yields instead of sleeping.
 */
#include "platform/win32/Sync.h"

#include <chrono>
#include <thread>

#include "platform/win32/Signal.h"

namespace {

class EventObject : public platform::KernelObject {
public:
    EventObject(bool manualReset, bool initialState) : signal(manualReset, initialState) {}
    platform::Signal* WaitSignal() override { return &signal; }

    platform::Signal signal;
};

EventObject* EventFromHandle(HANDLE handle) {
    // A handle naming no object, or an object of another kind, gives null here and sets
    // ERROR_INVALID_HANDLE.
    auto* event = dynamic_cast<EventObject*>(platform::FromHandle(handle));
    if (event == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

std::recursive_mutex& LockOf(LPCRITICAL_SECTION section) {
    // The mutex was created by placement new in the byte array, so launder is needed to reach it
    // through that storage.
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::MakeHandle(new EventObject(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
    EventObject* object = EventFromHandle(event);
    if (object == nullptr) return FALSE;
    object->signal.Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    EventObject* object = EventFromHandle(event);
    if (object == nullptr) return FALSE;
    object->signal.Reset();
    return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    new (section->storage) std::recursive_mutex;
}
void EnterCriticalSection(LPCRITICAL_SECTION section) {
    LockOf(section).lock();
}
void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    LockOf(section).unlock();
}
void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    // Only the mutex is destroyed; the storage stays, so Initialize may build a new one there
    // later.
    LockOf(section).~recursive_mutex();
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}
