#include "platform/d3d9/Direct3D9.h"

#include <cstdlib>
#include <cstring>

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Driver.h"
#include "platform/d3d9/null/NullDriver.h"

IDirect3D9::IDirect3D9(std::shared_ptr<d3d9::Adapter> adapter) : adapter(std::move(adapter)) {}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT index, D3DDISPLAYMODE* mode) {
    if (index != 0 || mode == nullptr) return D3DERR_INVALIDCALL;
    *mode = adapter->DisplayMode();
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceMultiSampleType(UINT index, D3DDEVTYPE, D3DFORMAT format, BOOL,
                                               D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels) {
    if (index != 0) return D3DERR_INVALIDCALL;
    if (!adapter->SupportsMultiSample(format, type)) return D3DERR_NOTAVAILABLE;
    if (qualityLevels != nullptr) *qualityLevels = 1;
    return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT index, D3DDEVTYPE, D3DCAPS9* caps) {
    if (index != 0 || caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = adapter->Caps();
    return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT index, D3DDEVTYPE, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    constexpr DWORD processing = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                 D3DCREATE_MIXED_VERTEXPROCESSING;
    const DWORD chosen = behaviorFlags & processing;
    if (index != 0 || parameters == nullptr || (chosen & (chosen - 1)) != 0 || chosen == 0)
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS used = *parameters;
    if (used.hDeviceWindow == nullptr) used.hDeviceWindow = focusWindow;
    if (used.BackBufferWidth == 0) used.BackBufferWidth = 640;
    if (used.BackBufferHeight == 0) used.BackBufferHeight = 480;
    if (used.BackBufferCount == 0) used.BackBufferCount = 1;
    if (used.BackBufferFormat == D3DFMT_UNKNOWN) used.BackBufferFormat = adapter->DisplayMode().Format;
    if (used.BackBufferFormat != D3DFMT_X8R8G8B8 && used.BackBufferFormat != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    if (used.EnableAutoDepthStencil && used.AutoDepthStencilFormat != D3DFMT_D16 &&
        used.AutoDepthStencilFormat != D3DFMT_D24S8 && used.AutoDepthStencilFormat != D3DFMT_D24X8)
        return D3DERR_INVALIDCALL;
    if (!adapter->SupportsMultiSample(used.BackBufferFormat, used.MultiSampleType) ||
        (used.EnableAutoDepthStencil &&
         !adapter->SupportsMultiSample(used.AutoDepthStencilFormat, used.MultiSampleType)))
        return D3DERR_NOTAVAILABLE;
    HRESULT result = D3D_OK;
    std::unique_ptr<d3d9::Driver> driver = adapter->CreateDriver(focusWindow, behaviorFlags, used, &result);
    if (driver == nullptr) return FAILED(result) ? result : D3DERR_NOTAVAILABLE;
    *parameters = used;
    *device = IDirect3DDevice9::Create(this, std::move(driver), used, behaviorFlags);
    return D3D_OK;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    static const bool useNull = [] {
        const char* choice = std::getenv("TORNELIX_D3D9");
        return choice != nullptr && std::strcmp(choice, "null") == 0;
    }();
    std::shared_ptr<d3d9::Adapter> adapter;
    if (useNull)
        adapter = std::make_shared<d3d9null::NullAdapter>();
    else if (d3d9::displayAdapter != nullptr)
        adapter = d3d9::displayAdapter();
    if (adapter == nullptr) return nullptr;
    return new IDirect3D9(std::move(adapter));
}
