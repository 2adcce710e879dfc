// D3DXComputeNormalMap: height differences of one channel turned into packed normals.
#include <cmath>
#include <vector>

#include "platform/d3dx9/D3DXTexture.h"

namespace {

// Unpacks an A8R8G8B8 value, with alpha in the top byte, and scales it to 0..1. The luminance
// weights sum to 1, so white gives height 1.
float HeightOf(DWORD color, DWORD channel) {
    const float r = static_cast<float>((color >> 16) & 0xFF), g = static_cast<float>((color >> 8) & 0xFF),
                b = static_cast<float>(color & 0xFF), a = static_cast<float>(color >> 24);
    switch (channel) {
        case D3DX_CHANNEL_RED:
            return r / 255.0f;
        case D3DX_CHANNEL_GREEN:
            return g / 255.0f;
        case D3DX_CHANNEL_BLUE:
            return b / 255.0f;
        case D3DX_CHANNEL_ALPHA:
            return a / 255.0f;
        // Only luminance reaches here, because the channel is validated before any height is read.
        default:  // luminance
            return (0.2125f * r + 0.7154f * g + 0.0721f * b) / 255.0f;
    }
}

bool IsFourByteColor(IDirect3DTexture9* texture) {
    return texture->Format() == D3DFMT_A8R8G8B8 || texture->Format() == D3DFMT_X8R8G8B8;
}

}  // namespace

HRESULT D3DXComputeNormalMap(IDirect3DTexture9* texture, IDirect3DTexture9* srcTexture,
                             const PALETTEENTRY* srcPalette, DWORD flags, DWORD channel, float amplitude) {
    if (texture == nullptr || srcTexture == nullptr || srcPalette != nullptr || flags != 0 ||
        texture == srcTexture)
        return D3DERR_INVALIDCALL;
    if (channel != D3DX_CHANNEL_RED && channel != D3DX_CHANNEL_GREEN && channel != D3DX_CHANNEL_BLUE &&
        channel != D3DX_CHANNEL_ALPHA && channel != D3DX_CHANNEL_LUMINANCE)
        return D3DERR_INVALIDCALL;
    // Other formats get D3DERR_NOTAVAILABLE, not D3DERR_INVALIDCALL.
    if (!IsFourByteColor(texture) || !IsFourByteColor(srcTexture)) return D3DERR_NOTAVAILABLE;

    D3DSURFACE_DESC from{};
    srcTexture->GetLevelDesc(0, &from);
    // Heights come only from the source's level 0 and are copied out, so the source is unlocked
    // before any target level is locked.
    std::vector<float> heights(static_cast<size_t>(from.Width) * from.Height);
    D3DLOCKED_RECT locked{};
    HRESULT result = srcTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(result)) return result;
    for (UINT y = 0; y < from.Height; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) +
                                                         static_cast<size_t>(y) * locked.Pitch);
        for (UINT x = 0; x < from.Width; ++x)
            heights[static_cast<size_t>(y) * from.Width + x] = HeightOf(row[x], channel);
    }
    srcTexture->UnlockRect(0);

    // Every target level is computed from the same level-0 heights, sampled at its own resolution.
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC to{};
        texture->GetLevelDesc(level, &to);
        // Heights at the target's resolution, nearest source pixel.
        auto height = [&](long long x, long long y) {
            const long long w = to.Width, h = to.Height;
            // Coordinates wrap, so edges read the opposite side: with w = 256, x = -1 becomes 255.
            // The second modulo is needed because % of a negative value is negative in C++.
            x = ((x % w) + w) % w;
            y = ((y % h) + h) % h;
            // Nearest source pixel by proportion: a 128-wide target over a 256-wide source maps x
            // = 5 to sx = 10.
            const size_t sx = static_cast<size_t>(x * from.Width / w),
                         sy = static_cast<size_t>(y * from.Height / h);
            return heights[sy * from.Width + sx];
        };
        result = texture->LockRect(level, &locked, nullptr, 0);
        if (FAILED(result)) return result;
        for (UINT y = 0; y < to.Height; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                                 static_cast<size_t>(y) * locked.Pitch);
            for (UINT x = 0; x < to.Width; ++x) {
                const long long ix = x, iy = y;
                // Central differences: the x and y slopes, scaled by amplitude, with z fixed at 1
                // before normalising.
                const float nx = amplitude * (height(ix - 1, iy) - height(ix + 1, iy));
                const float ny = amplitude * (height(ix, iy - 1) - height(ix, iy + 1));
                const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
                auto pack = [length](float v) {
                    // Maps -1..1 to 0..255: a flat area gives 0 / 1 → 127.5 → 128 for x and y and
                    // 255 for z, packed as (128,128,255).
                    return static_cast<DWORD>(std::lround((v / length + 1.0f) * 0.5f * 255.0f));
                };
                // Normal x goes to red, y to green and z to blue, with alpha fully opaque.
                row[x] = D3DCOLOR_ARGB(0xFF, pack(nx), pack(ny), pack(1.0f));
            }
        }
        texture->UnlockRect(level);
    }
    return D3D_OK;
}
