/*
 * Runs a derived class's Run on a thread started with _beginthreadex, and lets other threads stop
 * it through a stop flag plus an auto-reset event. RequestStop sets the flag before it signals the
 * event. A single signal is consumed by one wait, so the flag is what makes every later WaitStop
 * or WaitStopOr return 1 at once.
 */
#include "framework/Thread.h"

#include <cassert>

#include "platform/win32/Sync.h"
#include "platform/win32/Thread.h"

namespace gmlib {

CThread::CThread() : stopEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CThread::~CThread() {
    HANDLE handle = thread.load();
    // A body still running here outlived its derived part: see the contract in Thread.h.
    assert((handle == nullptr || WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) &&
           "derived destructor must call Stop()");
    // Qualified, so the base version runs and no derived override is reached from the destructor.
    CThread::RequestStop();
    if (handle != nullptr) WaitForSingleObject(handle, INFINITE);
    // Closed only after the body ended, because the body's WaitStop may still be waiting on this
    // event.
    CloseHandle(stopEvent);
    if (handle != nullptr) CloseHandle(handle);
}

std::uint32_t CThread::WaitStop(std::uint32_t milliseconds) {
    if (stopRequested) return 1;
    return WaitForSingleObject(stopEvent, milliseconds);
}

std::uint32_t CThread::WaitStopOr(HANDLE object) {
    if (stopRequested) return 1;
    const HANDLE objects[] = {object, stopEvent};
    return WaitForMultipleObjects(2, objects, FALSE, INFINITE);
}

void CThread::Start() {
    // A stop requested before Start keeps the body from ever starting, so IsRunning stays false
    // and WaitEnd returns at once.
    if (thread.load() != nullptr || stopRequested) return;
    // A failed start leaves the handle null; callers see it through IsRunning.
    thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CThread::ThreadProc, this, 0, nullptr));
}

void CThread::RequestStop() {
    stopRequested = true;
    SetEvent(stopEvent);
}

void CThread::Stop() {
    RequestStop();
    WaitEnd();
}

void CThread::WaitEnd() const {
    HANDLE handle = thread.load();
    if (handle != nullptr) WaitForSingleObject(handle, INFINITE);
}

bool CThread::IsRunning() const {
    HANDLE handle = thread.load();
    return handle != nullptr && WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
}

bool CThread::IsActive() const {
    // A body that already returned makes this false even when no stop was requested.
    if (thread.load() != nullptr && !IsRunning()) return false;
    return !stopRequested;
}

unsigned CThread::ThreadProc(void* self) {
    static_cast<CThread*>(self)->Run();
    return 0;
}

}  // namespace gmlib
