/*
 * Turns an encoded image, held in memory or read from a host file, into an A8R8G8B8 or X8R8G8B8
 * texture and fills its mip levels on the processor. The in-memory entry point asks the device's
 * driver whether it keeps texture pixels. If it does, the image is fully decoded; if not, it is
 * only described, and the texture is created but left unfilled. FillLevels applies the colour key
 * and then scales to level 0 with Resample. It builds each smaller level from the one before it
 * with HalfSize and writes each level through WriteLevel. Image holds ARGB DWORDs row by row, with
 * no row padding.
 */
#include "platform/d3dx9/D3DXTexture.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/d3d9/DeviceAccess.h"
#include "platform/d3dx9/HostFile.h"
#include "platform/d3dx9/ImageDecoder.h"
#include "platform/win32/CodePage.h"

namespace {

struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    // Row-major index with no bounds check; callers keep x below width and y below height.
    DWORD At(UINT x, UINT y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Returns the smallest power of two that is not below value: 5 gives 8, 8 gives 8, and 0 or 1
// gives 1.
UINT RoundUpToPowerOfTwo(UINT value) {
    UINT result = 1;
    while (result < value) result <<= 1;
    return result;
}

// D3DX_DEFAULT or 0 rounds the source side up to a power of two (300 gives 512). NONPOW2 and
// FROM_FILE keep the source side. Any other value is used as given.
UINT ResolveSide(UINT requested, UINT source) {
    if (requested == D3DX_DEFAULT || requested == 0) return RoundUpToPowerOfTwo(source);
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return source;
    return requested;
}

// Shifts of 0, 8, 16 and 24 give the blue, green, red and alpha bytes of an ARGB colour.
DWORD Channel(DWORD color, int shift) {
    return (color >> shift) & 0xFF;
}

// Bilinear sample at pixel centres, clamped at the edges.
DWORD SampleLinear(const Image& source, float fx, float fy) {
    // Clamping to [0, side - 1] repeats the edge pixels. This assumes the source is at least 1x1.
    fx = std::clamp(fx, 0.0f, static_cast<float>(source.width - 1));
    fy = std::clamp(fy, 0.0f, static_cast<float>(source.height - 1));
    const UINT x0 = static_cast<UINT>(fx), y0 = static_cast<UINT>(fy);
    // At the last column or row, both taps fall on the same pixel.
    const UINT x1 = std::min(x0 + 1, source.width - 1), y1 = std::min(y0 + 1, source.height - 1);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const DWORD c00 = source.At(x0, y0), c10 = source.At(x1, y0), c01 = source.At(x0, y1),
                c11 = source.At(x1, y1);
    DWORD result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float top =
            static_cast<float>(Channel(c00, shift)) * (1 - tx) + static_cast<float>(Channel(c10, shift)) * tx;
        const float bottom =
            static_cast<float>(Channel(c01, shift)) * (1 - tx) + static_cast<float>(Channel(c11, shift)) * tx;
        const float value = top * (1 - ty) + bottom * ty;
        // Each channel is blended and rounded on its own. Example: 0 and 255 at tx 0.5 give 127.5,
        // which rounds to 128.
        result |= static_cast<DWORD>(std::lround(std::clamp(value, 0.0f, 255.0f))) << shift;
    }
    return result;
}

Image Resample(const Image& source, UINT width, UINT height, DWORD filter) {
    Image target{width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, 0)};
    const DWORD kind = filter & 0xFF;
    // At the same size, every filter except NONE is a plain copy.
    if (width == source.width && height == source.height && kind != D3DX_FILTER_NONE) {
        target.pixels = source.pixels;
        return target;
    }
    // Source pixels per target pixel: 256 to 64 gives a scale of 4.
    const float scaleX = static_cast<float>(source.width) / static_cast<float>(width);
    const float scaleY = static_cast<float>(source.height) / static_cast<float>(height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            DWORD& out = target.pixels[static_cast<size_t>(y) * width + x];
            // NONE copies the overlapping top-left area unscaled. Target pixels outside the source
            // stay 0.
            if (kind == D3DX_FILTER_NONE) {
                if (x < source.width && y < source.height) out = source.At(x, y);
            } else if (kind == D3DX_FILTER_POINT) {
                // POINT takes the source pixel under the target pixel's top-left corner. With a
                // scale of 4, target x 3 reads source x 12.
                out =
                    source.At(std::min(static_cast<UINT>(static_cast<float>(x) * scaleX), source.width - 1),
                              std::min(static_cast<UINT>(static_cast<float>(y) * scaleY), source.height - 1));
            } else {
                // Every other filter kind maps the target pixel's centre into source space.
                // Example: with a scale of 4, x 0 maps to 1.5 and blends source columns 1 and 2
                // evenly.
                out = SampleLinear(source, (static_cast<float>(x) + 0.5f) * scaleX - 0.5f,
                                   (static_cast<float>(y) + 0.5f) * scaleY - 0.5f);
            }
        }
    }
    return target;
}

bool KeepsTexturePixels(IDirect3DDevice9* device) {
    // The driver's setting is read while holding the device's lock.
    std::lock_guard guard(device->Lock());
    return d3d9::DeviceAccess::DriverOf(*device).KeepsTexturePixels();
}

// The next smaller mip level: the average of each 2x2 block (or its top-left pixel for POINT).
Image HalfSize(const Image& source, DWORD mipFilter) {
    // Each side halves with a floor of 1, so 5x1 becomes 2x1, then 1x1.
    const UINT width = std::max(1u, source.width / 2), height = std::max(1u, source.height / 2);
    Image target{width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, 0)};
    const DWORD kind = mipFilter & 0xFF;
    // With NONE, every smaller level stays all zero.
    if (kind == D3DX_FILTER_NONE) return target;
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            // For odd sides, the clamps reuse the last column or row to fill out the 2x2 block.
            const UINT x0 = std::min(2 * x, source.width - 1), x1 = std::min(2 * x + 1, source.width - 1);
            const UINT y0 = std::min(2 * y, source.height - 1), y1 = std::min(2 * y + 1, source.height - 1);
            DWORD& out = target.pixels[static_cast<size_t>(y) * width + x];
            if (kind == D3DX_FILTER_POINT) {
                out = source.At(x0, y0);
                continue;
            }
            for (int shift = 0; shift < 32; shift += 8) {
                const DWORD sum = Channel(source.At(x0, y0), shift) + Channel(source.At(x1, y0), shift) +
                                  Channel(source.At(x0, y1), shift) + Channel(source.At(x1, y1), shift);
                // Rounded average: channels 10, 11, 11 and 11 sum to 43, and (43 + 2) / 4 gives
                // 11. out starts at 0, so OR-ing the channels in builds the pixel.
                out |= ((sum + 2) / 4) << shift;
            }
        }
    }
    return target;
}

HRESULT WriteLevel(IDirect3DTexture9* texture, UINT level, const Image& image, bool opaque) {
    D3DLOCKED_RECT locked{};
    // Locks the whole level. Rows are Pitch bytes apart, which can be more than width * 4.
    const HRESULT result = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(result)) return result;
    for (UINT y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                             static_cast<size_t>(y) * locked.Pitch);
        for (UINT x = 0; x < image.width; ++x)
            row[x] = opaque ? image.At(x, y) | 0xFF000000u : image.At(x, y);
    }
    return texture->UnlockRect(level);
}

// Every level of `texture` from the decoded image: colour key, scale to level 0, then the mip chain.
HRESULT FillLevels(IDirect3DTexture9* texture, d3dx9::DecodedImage& decoded, D3DCOLOR colorKey, DWORD filter,
                   DWORD mipFilter) {
    HRESULT result = D3D_OK;
    try {
        D3DSURFACE_DESC desc{};
        // The size of level 0 is the size Resample scales the image to.
        texture->GetLevelDesc(0, &desc);
        // The decoded pixels are moved out, so decoded.pixels can't be used again after this.
        Image image{decoded.width, decoded.height, std::move(decoded.pixels)};
        if (colorKey != 0) {
            // Without alpha in the image, each pixel is compared as if its alpha were 0xFF. A
            // matching pixel becomes 0, which is transparent black.
            const DWORD opaqueMask = decoded.hasAlpha ? 0 : 0xFF000000u;
            for (DWORD& pixel : image.pixels)
                if ((pixel | opaqueMask) == colorKey) pixel = 0;
        }
        const bool opaque = desc.Format == D3DFMT_X8R8G8B8;
        Image level =
            Resample(image, desc.Width, desc.Height, filter == D3DX_DEFAULT ? D3DX_FILTER_LINEAR : filter);
        // D3DX_DEFAULT means the 2x2 box average for the mip levels.
        const DWORD levelFilter = mipFilter == D3DX_DEFAULT ? D3DX_FILTER_BOX : mipFilter;
        // Each level comes from the previous one, not from the source. The loop stops at the first
        // failed write.
        for (UINT i = 0; i < texture->GetLevelCount() && SUCCEEDED(result); ++i) {
            if (i > 0) level = HalfSize(level, levelFilter);
            result = WriteLevel(texture, i, level, opaque);
        }
    } catch (const std::bad_alloc&) {
        result = E_OUTOFMEMORY;
    }
    return result;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                                            UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Palette output is rejected.
    if (device == nullptr || srcData == nullptr || srcDataSize == 0 || palette != nullptr)
        return D3DERR_INVALIDCALL;
    d3dx9::DecodedImage decoded;
    // Without kept pixels, only the image's size, alpha and kind are read, and FillLevels is
    // skipped.
    const bool pixels = KeepsTexturePixels(device);
    const HRESULT decodedResult =
        pixels ? d3dx9::DecodeImage(static_cast<const BYTE*>(srcData), srcDataSize, &decoded)
               : d3dx9::DescribeImage(static_cast<const BYTE*>(srcData), srcDataSize, &decoded);
    if (FAILED(decodedResult)) return decodedResult;

    // Unknown and FROM_FILE formats become A8R8G8B8 when the image has alpha and X8R8G8B8
    // otherwise. Any other format is refused, because WriteLevel writes only 32-bit ARGB.
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE)
        format = decoded.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
    const UINT textureWidth = ResolveSide(width, decoded.width);
    const UINT textureHeight = ResolveSide(height, decoded.height);
    // D3DX_FROM_FILE gives one level. D3DX_DEFAULT becomes 0, which asks CreateTexture for a full
    // mip chain.
    const UINT levels = mipLevels == D3DX_FROM_FILE ? 1 : mipLevels == D3DX_DEFAULT ? 0 : mipLevels;

    IDirect3DTexture9* made = nullptr;
    HRESULT result =
        device->CreateTexture(textureWidth, textureHeight, levels, usage, format, pool, &made, nullptr);
    if (FAILED(result)) return result;
    if (pixels) result = FillLevels(made, decoded, colorKey, filter, mipFilter);
    // On a failed fill the texture is released, and *texture stays null.
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    // Reported as a single-level 2D image. The file format is PNG for PNG input and BMP for any
    // other kind.
    if (srcInfo != nullptr) {
        *srcInfo = {decoded.width,
                    decoded.height,
                    1,
                    1,
                    decoded.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                    D3DRTYPE_TEXTURE,
                    decoded.kind == d3dx9::ImageKind::Png ? D3DXIFF_PNG : D3DXIFF_BMP};
    }
    *texture = made;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR srcFile, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (srcFile == nullptr) return D3DERR_INVALIDCALL;
    std::vector<BYTE> bytes;
    // A file that is missing, unreadable or empty is reported as invalid data. The path is
    // converted from the ANSI code page to wide characters first.
    if (!d3dx9::ReadHostFile(d3dx9::AnsiToWide(srcFile), &bytes) || bytes.empty()) return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), width,
                                               height, mipLevels, usage, format, pool, filter, mipFilter,
                                               colorKey, srcInfo, palette, texture);
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (device == nullptr) return D3DERR_INVALIDCALL;
    // A default or zero side becomes 256, and D3DX_DEFAULT mip levels become 0, a full chain.
    // Usage, format and pool go to the device unchanged.
    if (width == D3DX_DEFAULT || width == 0) width = 256;
    if (height == D3DX_DEFAULT || height == 0) height = 256;
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}
