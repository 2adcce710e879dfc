// The waitable state shared by the layer's kernel objects: a flag that threads wait on with a
// time-out. Events and thread handles each hold one.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/win32/WinTypes.h"

namespace platform {

class Signal {
public:
    // An auto-reset signal clears itself when it lets one wait through; a manual one stays set.
    Signal(bool manualReset, bool initialState) : manualReset(manualReset), signalled(initialState) {}

    void Set();
    void Reset();
    // WAIT_OBJECT_0 once set, WAIT_TIMEOUT when the time ran out first. INFINITE waits for ever; 0 only
    // looks.
    DWORD Wait(DWORD milliseconds);

private:
    std::mutex lock;
    std::condition_variable changed;
    const bool manualReset;
    bool signalled;
};

}  // namespace platform
