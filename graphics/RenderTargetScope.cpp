#include "graphics/RenderTargetScope.h"

#include "graphics/Texture.h"

namespace dxlib {

RenderTargetScope::RenderTargetScope(IDirect3DDevice9* device) : device(device) {
    device->GetRenderTarget(0, savedTarget.Fill());
    // No depth surface bound is a state to restore too: the call then leaves the holder empty.
    device->GetDepthStencilSurface(savedDepth.Fill());
    device->GetViewport(&savedViewport);
}

RenderTargetScope::~RenderTargetScope() {
    Restore();
}

void RenderTargetScope::Use(const Texture& target) const {
    device->SetRenderTarget(0, target.surface);
    device->SetDepthStencilSurface(target.depthSurface);
    const D3DVIEWPORT9 viewport{0, 0, target.levelDesc.Width, target.levelDesc.Height, 0.0f, 1.0f};
    device->SetViewport(&viewport);
}

void RenderTargetScope::Restore() const {
    // The viewport last: binding a target resets it to the target's size.
    device->SetRenderTarget(0, savedTarget.get());
    device->SetDepthStencilSurface(savedDepth.get());
    device->SetViewport(&savedViewport);
}

}  // namespace dxlib
