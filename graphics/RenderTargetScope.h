// Saves the device's render target, depth surface and viewport for a pass that draws elsewhere, and
// puts them back however the pass ends (its end, an early return, a throw).
#pragma once

#include "graphics/D3DComPtr.h"
#include "platform/d3d9/D3D9.h"

namespace dxlib {

struct Texture;

class RenderTargetScope {
public:
    // Takes the device's render target 0, depth surface (none is fine) and viewport, holding one
    // reference to each surface. `device` must outlive the scope; call on the device's thread.
    explicit RenderTargetScope(IDirect3DDevice9* device);
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;
    // Restore(), then releases the saved surfaces.
    ~RenderTargetScope();

    // Draws into `target`: its surface, its depth surface (null leaves none bound) and a viewport
    // over its whole size.
    void Use(const Texture& target) const;
    // Binds the saved target, depth surface and viewport again; the scope's end does it once more.
    void Restore() const;
    // The viewport as it was when the scope began.
    const D3DVIEWPORT9& SavedViewport() const { return savedViewport; }

private:
    IDirect3DDevice9* device;
    D3DComPtr<IDirect3DSurface9> savedTarget;
    D3DComPtr<IDirect3DSurface9> savedDepth;
    D3DVIEWPORT9 savedViewport{};
};

}  // namespace dxlib
