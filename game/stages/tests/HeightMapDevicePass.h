// The height picture drawn by the graphics device, as the game once made its height map: the
// stage's geometry from above with its "height.fx" into a 1024 x 1024 target with a 16-bit depth
// surface, read back through a system-memory surface. The tests hold the CPU picture against it,
// cell by cell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/stages/FieldBase.h"
#include "graphics/Direct3D.h"
#include "graphics/TextureLoader.h"

namespace fieldtest {

// The picture's bytes (blue, green, red, alpha; rows top first, no padding), or empty when the
// device or the stage's height effect is missing or the target cannot be made or read. Culling as
// the game leaves it (counter-clockwise faces); the device's target, depth surface and viewport
// are restored.
inline std::vector<std::uint8_t> DrawHeightPictureOnDevice(game::CFieldBase& field) {
    const std::uint32_t size = game::CFieldBase::kHeightMapSize;
    std::vector<std::uint8_t> picture;
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* effect = field.GetHeightEffect().effect;
    if (!device || effect == nullptr) return picture;

    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* savedDepth = nullptr;
    D3DVIEWPORT9 savedViewport{};
    device->GetRenderTarget(0, &savedTarget);
    device->GetDepthStencilSurface(&savedDepth);
    device->GetViewport(&savedViewport);
    auto restore = [&] {
        device->SetRenderTarget(0, savedTarget);
        device->SetDepthStencilSurface(savedDepth);
        device->SetViewport(&savedViewport);
        if (savedTarget != nullptr) savedTarget->Release();
        if (savedDepth != nullptr) savedDepth->Release();
    };

    dxlib::TextureLoader textures;
    std::unique_ptr<dxlib::Texture> target(textures.CreateRenderTarget(size, size, true));
    if (!target || target->surface == nullptr) {
        restore();
        return picture;
    }
    device->SetRenderTarget(0, target->surface);
    device->SetDepthStencilSurface(target->depthSurface);
    const D3DVIEWPORT9 viewport{0, 0, size, size, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);

    const dxlib::Matrix viewProjection = field.HeightMapViewProjection();
    const dxlib::Vector4 posBase(0.0f, 10.0f, 0.0f, 1.0f);
    effect->SetVector("posBase", &posBase);
    effect->SetFloat("distance", 35.0f);
    const bool inScene = SUCCEEDED(device->BeginScene());
    effect->AddRef();
    field.DrawGeometry(&viewProjection, effect);
    if (inScene) device->EndScene();
    restore();

    IDirect3DSurface9* copy = nullptr;
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(size, size, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(target->surface, copy))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            picture.resize(static_cast<std::size_t>(size) * size * 4);
            for (std::uint32_t row = 0; row < size; ++row) {
                const auto* from = static_cast<const std::uint8_t*>(locked.pBits) +
                                   static_cast<std::ptrdiff_t>(row) * locked.Pitch;
                std::copy(from, from + size * 4,
                          picture.begin() + static_cast<std::ptrdiff_t>(row) * size * 4);
            }
            copy->UnlockRect();
        }
    }
    if (copy != nullptr) copy->Release();
    return picture;
}

// How two height pictures of the same size differ, cell by cell, in steps of the 24-bit value.
struct HeightPictureComparison {
    std::size_t equal = 0;
    std::size_t nearlyEqual = 0;  // 1 or 2 steps apart
    std::size_t atEdges = 0;      // further apart, where a 3 x 3 neighbourhood spans an edge
    std::size_t elsewhere = 0;    // further apart anywhere else
    std::size_t Cells() const { return equal + nearlyEqual + atEdges + elsewhere; }
};

inline HeightPictureComparison CompareHeightPictures(const std::vector<std::uint8_t>& a,
                                                     const std::vector<std::uint8_t>& b, std::uint32_t size) {
    auto code = [&](const std::vector<std::uint8_t>& picture, std::int64_t x, std::int64_t y) {
        const std::uint8_t* p =
            &picture[(static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)) * 4];
        return static_cast<std::int64_t>(p[2]) << 16 | static_cast<std::int64_t>(p[1]) << 8 | p[0];
    };
    // Covered and uncovered cells, or two surfaces more than 2 steps apart, around (x, y).
    auto spansEdge = [&](const std::vector<std::uint8_t>& picture, std::int64_t x, std::int64_t y) {
        std::int64_t low = INT64_MAX;
        std::int64_t high = INT64_MIN;
        for (std::int64_t v = std::max<std::int64_t>(0, y - 1); v <= std::min<std::int64_t>(size - 1, y + 1);
             ++v)
            for (std::int64_t u = std::max<std::int64_t>(0, x - 1);
                 u <= std::min<std::int64_t>(size - 1, x + 1); ++u) {
                low = std::min(low, code(picture, u, v));
                high = std::max(high, code(picture, u, v));
            }
        return high - low > 2;
    };
    HeightPictureComparison result;
    for (std::int64_t y = 0; y < size; ++y)
        for (std::int64_t x = 0; x < size; ++x) {
            const std::int64_t difference = std::abs(code(a, x, y) - code(b, x, y));
            if (difference == 0)
                ++result.equal;
            else if (difference <= 2)
                ++result.nearlyEqual;
            else if (spansEdge(a, x, y) || spansEdge(b, x, y))
                ++result.atEdges;
            else
                ++result.elsewhere;
        }
    return result;
}

}  // namespace fieldtest
