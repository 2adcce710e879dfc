// The game's single Direct3D 9 device, its creation with fall-backs, and recovery from a lost
// device through the list of objects that own default-pool resources.
#pragma once

#include <cstddef>
#include <vector>

#include "graphics/D3DComPtr.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Sync.h"

namespace dxlib {

// Base of every object that owns default-pool resources. The constructor registers the object
// with the device object (from any thread) and the destructor removes it. OnLostDevice may come
// more than once before the next OnResetDevice: release only what is still held.
class ICallbackResetDirect3D {
public:
    ICallbackResetDirect3D();
    ICallbackResetDirect3D(const ICallbackResetDirect3D&);
    ICallbackResetDirect3D& operator=(const ICallbackResetDirect3D&) { return *this; }
    virtual ~ICallbackResetDirect3D();
    // Release every D3DPOOL_DEFAULT resource.
    virtual void OnLostDevice() = 0;
    // Recreate what OnLostDevice released.
    virtual void OnResetDevice() = 0;

protected:
    // For an object that is not called back itself (a copy sharing another's resources); the
    // destructor's removal then finds nothing to remove.
    struct NoRegistration {};
    explicit ICallbackResetDirect3D(NoRegistration) {}
};

class Direct3D {
public:
    // The singleton, made on first use and destroyed at exit (releasing the device once).
    static Direct3D* GetInstance();

    // The stored device with a reference of its own, or an empty holder. Takes no lock.
    D3DComPtr<IDirect3DDevice9> GetDevice() const;
    // The device's IDirect3D9, or an empty holder without a device.
    D3DComPtr<IDirect3D9> GetDirect3D() const;
    // Swap chain 0 of the device, or an empty holder when there is none.
    D3DComPtr<IDirect3DSwapChain9> GetSwapChain() const;

    // Makes a windowed device of width x height on `window`: multisampling `requested` or the
    // highest level below it that the back buffer and depth formats both support, else none;
    // D24S8 depth, D16 when even no multisampling works with D24S8; mixed vertex processing on
    // hardware with vertex shader 1.1, else (or when that fails) software. The caller owns the
    // returned device; null when both vertex-processing modes fail or `d3d` is null.
    static IDirect3DDevice9* CreateDevice(IDirect3D9* d3d, HWND window, unsigned width, unsigned height,
                                          D3DMULTISAMPLE_TYPE requested);

    // Stores `device` (taking its own reference, releasing the previous device) and its swap
    // chain's present parameters. 0 on success, 1 for a null device, 2 when swap chain 0 cannot be
    // obtained (nothing changes then).
    int SetDevice(IDirect3DDevice9* device);

    // Recovery from a lost device, on the drawing thread: D3DERR_DEVICELOST while the device
    // cannot be reset (no callback runs); otherwise every registered object gets OnLostDevice
    // (last registered first), the device is reset with the stored parameters on the current
    // desktop format, and on success every object gets OnResetDevice (first registered first).
    // Returns TestCooperativeLevel's code when it is neither success nor not-reset, or Reset's code.
    HRESULT ResetDevice();

    // Registration from any thread; an object registered twice is called twice and must be
    // removed twice. Removing an unlisted object does nothing.
    void AddResetCallback(ICallbackResetDirect3D* callback);
    void RemoveResetCallback(ICallbackResetDirect3D* callback);

    // The stored present parameters (for tests and diagnostics).
    D3DPRESENT_PARAMETERS GetPresentParameters() const { return presentParameters; }

    Direct3D(const Direct3D&) = delete;
    Direct3D& operator=(const Direct3D&) = delete;

private:
    Direct3D();
    ~Direct3D();
    enum class Walk { LastToFirst, FirstToLast };
    void CallBack(Walk order, void (ICallbackResetDirect3D::*call)());

    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS presentParameters{};
    mutable CRITICAL_SECTION lock;
    // Registration order. During a walk, removals leave a null in place so that the walk's
    // indices stay valid; the nulls are dropped when the walk ends.
    std::vector<ICallbackResetDirect3D*> callbacks;
    int walking = 0;
};

}  // namespace dxlib
