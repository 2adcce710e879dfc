#include "graphics/Direct3D.h"

#include <algorithm>

namespace dxlib {

namespace {

constexpr DWORD kVertexShader11 = 0xFFFE0101;
constexpr DWORD kMixedFlags =
    D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE;  // 0x86
constexpr DWORD kSoftwareFlags =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE;  // 0x26

// Both the back buffer and the depth format accept `type`.
bool Accepts(IDirect3D9* d3d, const D3DPRESENT_PARAMETERS& p, D3DMULTISAMPLE_TYPE type) {
    return SUCCEEDED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, p.BackBufferFormat, p.Windowed, type,
                                                     nullptr)) &&
           SUCCEEDED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, p.AutoDepthStencilFormat, p.Windowed,
                                                     type, nullptr));
}

// One round of the multisample search; true when a usable type was stored in `p`.
bool SearchMultiSample(IDirect3D9* d3d, D3DPRESENT_PARAMETERS& p, D3DMULTISAMPLE_TYPE requested) {
    for (int m = requested; m >= 2; --m) {
        if (Accepts(d3d, p, static_cast<D3DMULTISAMPLE_TYPE>(m))) {
            p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(m);
            return true;
        }
    }
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    return Accepts(d3d, p, D3DMULTISAMPLE_NONE);
}

}  // namespace

ICallbackResetDirect3D::ICallbackResetDirect3D() {
    Direct3D::GetInstance()->AddResetCallback(this);
}

ICallbackResetDirect3D::ICallbackResetDirect3D(const ICallbackResetDirect3D&) : ICallbackResetDirect3D() {}

ICallbackResetDirect3D::~ICallbackResetDirect3D() {
    Direct3D::GetInstance()->RemoveResetCallback(this);
}

Direct3D* Direct3D::GetInstance() {
    static Direct3D instance;
    return &instance;
}

Direct3D::Direct3D() {
    InitializeCriticalSection(&lock);
}

Direct3D::~Direct3D() {
    DeleteCriticalSection(&lock);
    if (device != nullptr) device->Release();
}

D3DComPtr<IDirect3DDevice9> Direct3D::GetDevice() const {
    IDirect3DDevice9* stored = device;
    if (stored != nullptr) stored->AddRef();
    return D3DComPtr<IDirect3DDevice9>(stored);
}

D3DComPtr<IDirect3D9> Direct3D::GetDirect3D() const {
    D3DComPtr<IDirect3D9> d3d;
    if (device != nullptr && FAILED(device->GetDirect3D(d3d.Fill()))) d3d.Reset();
    return d3d;
}

D3DComPtr<IDirect3DSwapChain9> Direct3D::GetSwapChain() const {
    D3DComPtr<IDirect3DSwapChain9> chain;
    if (device != nullptr && FAILED(device->GetSwapChain(0, chain.Fill()))) chain.Reset();
    return chain;
}

IDirect3DDevice9* Direct3D::CreateDevice(IDirect3D9* d3d, HWND window, unsigned width, unsigned height,
                                         D3DMULTISAMPLE_TYPE requested) {
    if (d3d == nullptr) return nullptr;
    D3DDISPLAYMODE mode{};
    d3d->GetAdapterDisplayMode(0, &mode);

    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = mode.Format;
    p.BackBufferCount = 1;
    p.MultiSampleType = requested;
    p.MultiSampleQuality = 0;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.Flags = 0;
    p.FullScreen_RefreshRateInHz = 0;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;

    if (!SearchMultiSample(d3d, p, requested)) {
        p.AutoDepthStencilFormat = D3DFMT_D16;
        if (!SearchMultiSample(d3d, p, requested)) p.MultiSampleType = requested;
    }

    D3DCAPS9 caps{};
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    IDirect3DDevice9* created = nullptr;
    if (caps.VertexShaderVersion >= kVertexShader11) {
        D3DPRESENT_PARAMETERS attempt = p;
        if (SUCCEEDED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, kMixedFlags, &attempt, &created)))
            return created;
        created = nullptr;
    }
    if (SUCCEEDED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, kSoftwareFlags, &p, &created))) return created;
    return nullptr;
}

int Direct3D::SetDevice(IDirect3DDevice9* newDevice) {
    if (newDevice == nullptr) return 1;
    IDirect3DSwapChain9* chain = nullptr;
    if (FAILED(newDevice->GetSwapChain(0, &chain)) || chain == nullptr) return 2;
    chain->GetPresentParameters(&presentParameters);
    chain->Release();
    newDevice->AddRef();
    IDirect3DDevice9* old = device;
    device = newDevice;
    if (old != nullptr) old->Release();
    return 0;
}

void Direct3D::CallBack(Walk order, void (ICallbackResetDirect3D::*call)()) {
    // Held through the walk so that the loading thread cannot change the list under it; the lock
    // is re-entrant, so callbacks may still make or destroy registered objects on this thread.
    platform::CriticalSectionLock guard(&lock);
    ++walking;
    // Objects registered during the walk are not called: they were made on the current device.
    const size_t count = callbacks.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t i = order == Walk::FirstToLast ? k : count - 1 - k;
        if (ICallbackResetDirect3D* callback = callbacks[i]) (callback->*call)();
    }
    if (--walking == 0) std::erase(callbacks, nullptr);
}

HRESULT Direct3D::ResetDevice() {
    D3DComPtr<IDirect3DDevice9> current = GetDevice();
    if (!current) return D3DERR_INVALIDCALL;
    if (current->TestCooperativeLevel() == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;

    CallBack(Walk::LastToFirst, &ICallbackResetDirect3D::OnLostDevice);

    const HRESULT level = current->TestCooperativeLevel();
    if (level != D3DERR_DEVICENOTRESET && level != D3D_OK) return level;

    D3DPRESENT_PARAMETERS copy = presentParameters;
    D3DDISPLAYMODE mode{};
    if (D3DComPtr<IDirect3D9> d3d = GetDirect3D(); d3d && SUCCEEDED(d3d->GetAdapterDisplayMode(0, &mode)))
        copy.BackBufferFormat = mode.Format;
    const HRESULT result = current->Reset(&copy);
    if (FAILED(result)) return result;

    CallBack(Walk::FirstToLast, &ICallbackResetDirect3D::OnResetDevice);
    presentParameters = copy;
    return result;
}

void Direct3D::AddResetCallback(ICallbackResetDirect3D* callback) {
    platform::CriticalSectionLock guard(&lock);
    callbacks.push_back(callback);
}

void Direct3D::RemoveResetCallback(ICallbackResetDirect3D* callback) {
    platform::CriticalSectionLock guard(&lock);
    const auto found = std::find(callbacks.begin(), callbacks.end(), callback);
    if (found == callbacks.end()) return;
    if (walking > 0)
        *found = nullptr;
    else
        callbacks.erase(found);
}

}  // namespace dxlib
