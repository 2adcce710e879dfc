// The shape of every long-running thread: a body supplied by a derived class, a stop request that the
// body polls, and a wait that a stop request cuts short.
//
// A body usually reads:
//     while (IsActive()) { DoOneStep(); WaitStop(millisecondsUntilNextStep); }
//
// Destruction contract for derived classes: every class derived from CThread calls Stop() first thing
// in its destructor (each level that adds state the body uses; Stop is harmless once the body ended).
// The base destructor also waits for the body, but by then the derived members are destroyed and the
// object's dynamic type is the base, so a body still running there reads freed memory or calls a
// pure virtual. The base destructor asserts that the body has ended.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace gmlib {

class IThread {
public:
    // Sleeps up to `milliseconds` unless a stop is requested: 1 at once when a stop was already
    // requested, 0 when one arrived during the wait, 258 (WAIT_TIMEOUT) when the time ran out.
    virtual std::uint32_t WaitStop(std::uint32_t milliseconds) = 0;
    virtual ~IThread() = default;
    // Starts the body once; ignored when it was started before or a stop was requested.
    virtual void Start() = 0;
    // Asks the body to stop and wakes its WaitStop; does not wait.
    virtual void RequestStop() = 0;
    // RequestStop, then waits without limit for the body to return. Never call it from the body.
    virtual void Stop() = 0;
    // True from Start until the body returned.
    virtual bool IsRunning() const = 0;
    // False once a stop was requested or the body returned; the loop condition of bodies.
    virtual bool IsActive() const = 0;

protected:
    // The thread body, run on the new thread.
    virtual void Run() = 0;
};

// RequestStop, Stop, IsRunning and the destructor may be called from any thread other than the body;
// Start from the owner. Nothing here takes a lock.
class CThread : public IThread {
public:
    CThread();
    ~CThread() override;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    std::uint32_t WaitStop(std::uint32_t milliseconds) override;
    // As WaitStop, but the wait lasts until `object` is signalled (a waitable timer, for a wait finer
    // than a millisecond): 0 then, 1 when a stop was requested before or during the wait, WAIT_FAILED
    // when the object cannot be waited on.
    std::uint32_t WaitStopOr(HANDLE object);
    void Start() override;
    void RequestStop() override;
    void Stop() override;
    // Waits without limit for the body to return, without asking it to stop; at once when it never
    // started. Never call it from the body.
    void WaitEnd() const;
    bool IsRunning() const override;
    bool IsActive() const override;

private:
    static unsigned ThreadProc(void* self);

    // Written once by Start while the body may already read it.
    std::atomic<HANDLE> thread{nullptr};
    HANDLE stopEvent;
    std::atomic<bool> stopRequested{false};
};

}  // namespace gmlib
