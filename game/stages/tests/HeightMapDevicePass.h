// The height picture drawn by the graphics device, as the game once made its height map: the
// stage's geometry from above with its "height.fx" into a 1024 x 1024 target with a 16-bit depth
// surface. The tests read it back and hold the CPU picture against it, cell by cell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/stages/FieldBase.h"
#include "graphics/Direct3D.h"
#include "graphics/RenderTargetScope.h"
#include "graphics/TextureLoader.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace fieldtest {

// The target drawn into, or null when the device or the stage's height effect is missing or the
// target cannot be made. Culling as the game leaves it (counter-clockwise faces); the device's
// target, depth surface and viewport are restored.
inline std::unique_ptr<dxlib::Texture> DrawHeightPictureOnDevice(game::CFieldBase& field) {
    const std::uint32_t size = game::CFieldBase::kHeightMapSize;
    dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* effect = field.GetHeightEffect().effect;
    if (!device || effect == nullptr) return nullptr;

    std::unique_ptr<dxlib::Texture> target(dxlib::TextureLoader().CreateRenderTarget(size, size, true));
    if (!target || target->surface == nullptr) return nullptr;
    const dxlib::RenderTargetScope scope(device.get());
    scope.Use(*target);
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
    return target;
}

// The 24-bit values of a height picture, pixel by pixel: from the CPU's bytes (blue, green, red,
// alpha) or from a picture read back from the device.
inline std::vector<std::uint32_t> HeightCodes(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> codes(bytes.size() / 4);
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::uint32_t>(bytes[i * 4 + 2]) << 16 |
                   static_cast<std::uint32_t>(bytes[i * 4 + 1]) << 8 | bytes[i * 4];
    return codes;
}
inline std::vector<std::uint32_t> HeightCodes(const d3d9test::Image& image) {
    std::vector<std::uint32_t> codes(image.pixels.size());
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = image.pixels[i] & 0xFFFFFF;
    return codes;
}

// How two height pictures of the same size differ, cell by cell, in steps of the 24-bit value.
struct HeightPictureComparison {
    std::size_t equal = 0;
    std::size_t nearlyEqual = 0;  // 1 or 2 steps apart
    std::size_t atEdges = 0;      // further apart, where a 3 x 3 neighbourhood spans an edge
    std::size_t elsewhere = 0;    // further apart anywhere else
    std::size_t Cells() const { return equal + nearlyEqual + atEdges + elsewhere; }
};

inline HeightPictureComparison CompareHeightPictures(const std::vector<std::uint32_t>& a,
                                                     const std::vector<std::uint32_t>& b,
                                                     std::uint32_t size) {
    auto code = [&](const std::vector<std::uint32_t>& picture, std::int64_t x, std::int64_t y) {
        return static_cast<std::int64_t>(
            picture[static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)]);
    };
    // Covered and uncovered cells, or two surfaces more than 2 steps apart, around (x, y).
    auto spansEdge = [&](const std::vector<std::uint32_t>& picture, std::int64_t x, std::int64_t y) {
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
