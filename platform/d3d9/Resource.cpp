#include "platform/d3d9/Resource.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "platform/d3d9/DeviceAccess.h"

IDirect3DResource9::IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool, D3DRESOURCETYPE type,
                                       bool standalone)
    : device(device), pool(pool), type(type), standalone(standalone) {
    if (!standalone) return;
    device->AddRef();
    if (pool == D3DPOOL_DEFAULT) device->CountDefaultPool(1);
}

void IDirect3DResource9::Destroy() {
    if (standalone) {
        // Forgotten while whole: by the time a derived destructor frees the CPU copy, the drawing
        // thread can no longer find this resource among the ones waiting for an upload.
        std::lock_guard guard(device->Lock());
        d3d9::DeviceAccess::DriverOf(*device).Forget(this);
        if (pool == D3DPOOL_DEFAULT) device->CountDefaultPool(-1);
        forgotten = true;
    }
    delete this;
}

IDirect3DResource9::~IDirect3DResource9() {
    if (!standalone) return;
    assert(forgotten && "a standalone resource is destroyed only by its last Release");
    device->Release();
}

void IDirect3DResource9::Touch() {
    ++generation;
    if (standalone &&
        (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_VERTEXBUFFER || type == D3DRTYPE_INDEXBUFFER)) {
        std::lock_guard guard(device->Lock());
        d3d9::DeviceAccess::DriverOf(*device).Changed(this);
    }
}

HRESULT IDirect3DResource9::GetDevice(IDirect3DDevice9** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}

UINT BytesPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
            return 4;
        case D3DFMT_R5G6B5:
        case D3DFMT_D16:
            return 2;
        case D3DFMT_A8:
        case D3DFMT_L8:
            return 1;
        default:
            return 0;
    }
}

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, Kind kind, const D3DSURFACE_DESC& desc,
                                     bool standalone, IDirect3DTexture9* container, UINT level)
    : IDirect3DResource9(device, desc.Pool, D3DRTYPE_SURFACE, standalone),
      kind(kind),
      desc(desc),
      container(container),
      level(level) {
    if (kind == Kind::TextureLevel && !IsRenderTarget()) {
        std::lock_guard guard(device->Lock());
        deferred = !d3d9::DeviceAccess::DriverOf(*device).KeepsTexturePixels();
    }
    Resize(desc.Width, desc.Height, desc.Format, desc.MultiSampleType);
}

IDirect3DSurface9* IDirect3DSurface9::Create(IDirect3DDevice9* device, Kind kind,
                                             const D3DSURFACE_DESC& desc) {
    // The back buffer and the automatic depth surface belong to the device and do not hold it.
    const bool standalone = kind == Kind::DepthStencil || kind == Kind::OffscreenPlain;
    return new IDirect3DSurface9(device, kind, desc, standalone, nullptr, 0);
}

void IDirect3DSurface9::Resize(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample) {
    desc.Width = width;
    desc.Height = height;
    desc.Format = format;
    desc.MultiSampleType = multiSample;
    // Depth surfaces keep no bytes: they cannot be locked or read back.
    bits = {};
    if (kind != Kind::DepthStencil && !deferred) Allocate();
    Touch();
}

void IDirect3DSurface9::Allocate() {
    bits.assign(static_cast<size_t>(desc.Width) * desc.Height * BytesPerPixel(desc.Format), 0);
}

ULONG IDirect3DSurface9::AddRef() {
    if (container != nullptr) return container->AddRef();
    if (!Standalone()) {  // back buffer, automatic depth surface
        std::lock_guard guard(Owner()->Lock());
        ++heldByCallers;
        return Owner()->AddRef();
    }
    return IDirect3DResource9::AddRef();
}

ULONG IDirect3DSurface9::Release() {
    if (container != nullptr) return container->Release();
    if (!Standalone()) {
        {
            std::lock_guard guard(Owner()->Lock());
            --heldByCallers;
        }
        return Owner()->Release();
    }
    return IDirect3DResource9::Release();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    *out = desc;
    return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* out, const RECT* rect, DWORD) {
    std::lock_guard guard(Owner()->Lock());
    if (out == nullptr || locked) return D3DERR_INVALIDCALL;
    if (kind == Kind::DepthStencil || kind == Kind::BackBuffer) return D3DERR_INVALIDCALL;
    if (IsRenderTarget()) return D3DERR_INVALIDCALL;
    // A default-pool texture is lockable only when dynamic.
    if (desc.Pool == D3DPOOL_DEFAULT && (desc.Usage & D3DUSAGE_DYNAMIC) == 0) return D3DERR_INVALIDCALL;
    size_t offset = 0;
    if (rect != nullptr) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<UINT>(rect->right) > desc.Width || static_cast<UINT>(rect->bottom) > desc.Height)
            return D3DERR_INVALIDCALL;
        offset = static_cast<size_t>(rect->top) * Pitch() +
                 static_cast<size_t>(rect->left) * BytesPerPixel(desc.Format);
    }
    locked = true;
    out->pBits = Bits() + offset;
    out->Pitch = Pitch();
    return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
    std::lock_guard guard(Owner()->Lock());
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    Touch();
    if (container != nullptr) container->TouchLevels();
    return D3D_OK;
}

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, D3DPOOL pool)
    : IDirect3DBaseTexture9(device, pool, D3DRTYPE_TEXTURE, true) {}

IDirect3DTexture9::~IDirect3DTexture9() {
    for (IDirect3DSurface9* surface : levels) delete surface;
}

IDirect3DTexture9* IDirect3DTexture9::Create(IDirect3DDevice9* device, UINT width, UINT height,
                                             UINT levelCount, DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    if (levelCount == 0) {
        levelCount = 1;
        for (UINT size = std::max(width, height); size > 1; size /= 2) ++levelCount;
    }
    auto* texture = new IDirect3DTexture9(device, pool);
    try {
        texture->levels.reserve(levelCount);
        for (UINT i = 0; i < levelCount; ++i) {
            const D3DSURFACE_DESC desc{format,
                                       D3DRTYPE_SURFACE,
                                       usage,
                                       pool,
                                       D3DMULTISAMPLE_NONE,
                                       0,
                                       std::max(1u, width >> i),
                                       std::max(1u, height >> i)};
            texture->levels.push_back(new IDirect3DSurface9(device, IDirect3DSurface9::Kind::TextureLevel,
                                                            desc, false, texture, i));
        }
    } catch (...) {
        texture->Release();  // frees the levels made so far
        throw;
    }
    return texture;
}

bool IDirect3DTexture9::Locked() const {
    return std::any_of(levels.begin(), levels.end(),
                       [](const IDirect3DSurface9* level) { return level->Locked(); });
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels.size()) return D3DERR_INVALIDCALL;
    return levels[level]->GetDesc(desc);
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr || level >= levels.size()) return D3DERR_INVALIDCALL;
    AddRef();
    *surface = levels[level];
    return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (level >= levels.size()) return D3DERR_INVALIDCALL;
    return levels[level]->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
    if (level >= levels.size()) return D3DERR_INVALIDCALL;
    return levels[level]->UnlockRect();
}
