// The reference-counted base of the platform's interface objects (Direct3D, D3DX, DirectSound).
// A new object starts with one reference, owned by whoever created it; the last Release destroys it.
// The count is atomic: resources are released on the loading thread and on the drawing thread.
#pragma once

#include <atomic>

#include "platform/win32/WinTypes.h"

struct IUnknown {
    IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

    // Returns the new count.
    virtual ULONG AddRef() { return ++references; }
    // Returns the new count; at 0 the object is gone.
    virtual ULONG Release() {
        const ULONG left = --references;
        if (left == 0) Destroy();
        return left;
    }

protected:
    virtual ~IUnknown() = default;
    // The last reference is gone and the object is still whole: deletes it. An object that other
    // threads reach through lists of their own leaves those lists here, before any destructor runs.
    virtual void Destroy() { delete this; }

private:
    std::atomic<ULONG> references{1};
};
