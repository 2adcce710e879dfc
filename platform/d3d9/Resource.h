// Direct3D 9 resources: the common base, surfaces and textures.
//
// Every resource keeps its contents in memory (the CPU copy); the back end uploads it lazily on
// the drawing thread, so resources may be created, locked and released on any thread. Each call
// takes the device's lock. A resource holds one reference to its device. The release that drops
// the last reference takes it out of the back end's lists under the device's lock before any part
// of it is destroyed, so the drawing thread only ever sees whole resources there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Unknown.h"

class IDirect3DDevice9;
class IDirect3DTexture9;

class IDirect3DResource9 : public IUnknown {
public:
    // The owning device, with one reference for the caller.
    HRESULT GetDevice(IDirect3DDevice9** device);
    D3DPOOL GetPool() const { return pool; }
    D3DRESOURCETYPE GetType() const { return type; }

    // Layer-internal: the device without a reference, and a counter that changes whenever the
    // CPU copy changes (back ends compare it to know when to upload again).
    IDirect3DDevice9* Owner() const { return device; }
    std::uint64_t Generation() const { return generation; }
    // False for the surfaces that belong to a texture or to the device (back buffer, automatic
    // depth surface).
    bool Standalone() const { return standalone; }

protected:
    // `standalone` resources hold a device reference and count towards the default-pool total
    // that Reset checks; surfaces inside a texture or a swap chain do not.
    IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool, D3DRESOURCETYPE type, bool standalone);
    ~IDirect3DResource9() override;
    // The CPU copy changed: a texture or buffer now waits for its upload.
    void Touch();

private:
    void Destroy() override;

    IDirect3DDevice9* device;
    D3DPOOL pool;
    D3DRESOURCETYPE type;
    bool standalone;
    bool forgotten = false;  // out of the back end's lists: set by Destroy
    std::uint64_t generation = 1;
};

// Bytes per pixel of the formats the layer stores; 0 for an unsupported format.
UINT BytesPerPixel(D3DFORMAT format);

class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    enum class Kind { TextureLevel, BackBuffer, DepthStencil, OffscreenPlain };

    // A level of a texture or the back buffer forwards its count to its container (texture or
    // device), as the platform does.
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    // The whole surface (rect null) or a rectangle inside it; rows are `Pitch` bytes apart.
    // Render targets, depth surfaces, default-pool surfaces that are not dynamic, rectangles
    // outside the surface and a second lock give D3DERR_INVALIDCALL.
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    // Layer-internal.
    Kind GetKind() const { return kind; }
    const D3DSURFACE_DESC& Desc() const { return desc; }
    IDirect3DTexture9* Container() const { return container; }
    UINT Level() const { return level; }
    BYTE* Bits() {
        if (deferred && bits.empty()) Allocate();
        return bits.data();
    }
    const BYTE* Bits() const { return bits.data(); }
    INT Pitch() const { return static_cast<INT>(desc.Width * BytesPerPixel(desc.Format)); }
    bool IsRenderTarget() const { return (desc.Usage & D3DUSAGE_RENDERTARGET) != 0; }
    void Resize(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample);
    void MarkChanged() { Touch(); }
    // Between LockRect and UnlockRect, while the caller may be writing the bytes. Device lock held.
    bool Locked() const { return locked; }
    // References that callers hold on the back buffer or the automatic depth surface (which
    // forward their counts to the device).
    int HeldByCallers() const { return heldByCallers; }

    static IDirect3DSurface9* Create(IDirect3DDevice9* device, Kind kind, const D3DSURFACE_DESC& desc);

private:
    friend class IDirect3DTexture9;
    friend class IDirect3DDevice9;
    IDirect3DSurface9(IDirect3DDevice9* device, Kind kind, const D3DSURFACE_DESC& desc, bool standalone,
                      IDirect3DTexture9* container, UINT level);

    // Zeroed bytes for the whole surface; a deferred level gets them at its first lock.
    void Allocate();

    Kind kind;
    D3DSURFACE_DESC desc;
    IDirect3DTexture9* container;
    UINT level;
    // A texture level of a device that keeps no texture pixels, not a render target.
    bool deferred = false;
    bool locked = false;
    int heldByCallers = 0;
    std::vector<BYTE> bits;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
public:
    virtual DWORD GetLevelCount() = 0;

protected:
    using IDirect3DResource9::IDirect3DResource9;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    // The level's surface, with one reference (counted on the texture).
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    // Layer-internal.
    IDirect3DSurface9* LevelSurface(UINT level) const { return levels[level]; }
    D3DFORMAT Format() const { return levels[0]->desc.Format; }
    DWORD Usage() const { return levels[0]->desc.Usage; }
    void TouchLevels() { Touch(); }
    // Whether any level is locked. Device lock held.
    bool Locked() const;

    // Levels 0 means the full chain down to 1x1. Arguments are checked by the device.
    static IDirect3DTexture9* Create(IDirect3DDevice9* device, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool);

private:
    IDirect3DTexture9(IDirect3DDevice9* device, D3DPOOL pool);
    ~IDirect3DTexture9() override;
    std::vector<IDirect3DSurface9*> levels;  // owned
};
