// IDirect3D9: adapter 0 of the chosen back end, and the factory of devices.
//
// The back end is chosen once per process from the environment variable TORNELIX_D3D9: "null"
// (headless: keeps state, records calls, draws nothing) or "gl" (OpenGL 3.3 core through SDL2),
// "gl" when unset.
#pragma once

#include <memory>

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Unknown.h"

class IDirect3DDevice9;

namespace d3d9 {
class Adapter;  // the back end's side, in Driver.h
}  // namespace d3d9

class IDirect3D9 : public IUnknown {
public:
    explicit IDirect3D9(std::shared_ptr<d3d9::Adapter> adapter);

    UINT GetAdapterCount() { return 1; }
    // D3DERR_INVALIDCALL for an adapter other than 0 or a null output.
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    // D3D_OK when surfaces of `format` support `type`, else D3DERR_NOTAVAILABLE. The quality
    // output, when given, receives 1.
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps);
    // Checks the parameters (a size of 0 takes the window's or 640x480), then makes the device;
    // the parameters are updated with what was used. Thread-bound: the thread that creates the
    // device is the one that draws with it.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

    // Layer-internal.
    d3d9::Adapter& GetAdapter() { return *adapter; }

private:
    std::shared_ptr<d3d9::Adapter> adapter;
};

// A new IDirect3D9 on the back end chosen at start-up, or null when `sdkVersion` is not 32 or the
// back end cannot start.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
