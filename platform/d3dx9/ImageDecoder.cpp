#include "platform/d3dx9/ImageDecoder.h"

#include <cstring>
#include <new>

#include "platform/d3dx9/D3DX9Types.h"

#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace d3dx9 {
namespace {

// Reads inside [data, data + size) only; every accessor answers false past the end.
class Bytes {
public:
    Bytes(const BYTE* data, std::size_t size) : data(data), size(size) {}
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    BYTE At(std::size_t offset) const { return data[offset]; }
    UINT Le16(std::size_t offset) const { return data[offset] | data[offset + 1] << 8; }
    UINT Le32(std::size_t offset) const { return Le16(offset) | Le16(offset + 2) << 16; }
    UINT Be32(std::size_t offset) const {
        return static_cast<UINT>(data[offset]) << 24 | data[offset + 1] << 16 | data[offset + 2] << 8 |
               data[offset + 3];
    }
    std::size_t Size() const { return size; }

private:
    const BYTE* data;
    std::size_t size;
};

bool SideOk(long long side) {
    return side >= 1 && side <= static_cast<long long>(kMaxImageSide);
}

constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Every chunk must be whole, IHDR first, IEND present.
bool CheckPng(const Bytes& b, UINT* width, UINT* height) {
    std::size_t at = 8;
    bool first = true;
    for (;;) {
        if (!b.Has(at, 12)) return false;
        const UINT length = b.Be32(at);
        if (length > 0x7FFFFFFF || !b.Has(at + 8, static_cast<std::size_t>(length) + 4)) return false;
        const UINT type = b.Be32(at + 4);
        if (first) {
            if (type != 0x49484452 || length != 13) return false;  // IHDR
            *width = b.Be32(at + 8);
            *height = b.Be32(at + 12);
            first = false;
        }
        if (type == 0x49454E44) return true;  // IEND
        at += 12 + static_cast<std::size_t>(length);
    }
}

bool CheckBmp(const Bytes& b, UINT* width, UINT* height) {
    if (!b.Has(0, 18)) return false;
    const UINT pixelsAt = b.Le32(10);
    const UINT headerSize = b.Le32(14);
    long long w = 0, h = 0;
    UINT bits = 0, compression = 0;
    if (headerSize == 12) {
        if (!b.Has(14, 12)) return false;
        w = b.Le16(18);
        h = static_cast<short>(b.Le16(20));
        bits = b.Le16(24);
    } else if (headerSize >= 40) {
        if (!b.Has(14, 40)) return false;
        w = static_cast<int>(b.Le32(18));
        h = static_cast<int>(b.Le32(22));
        bits = b.Le16(28);
        compression = b.Le32(30);
    } else {
        return false;
    }
    if (h < 0) h = -h;
    if (!SideOk(w) || !SideOk(h)) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Only uncompressed and bit-field images: their rows must all be there.
    if (compression != 0 && compression != 3) return false;
    const unsigned long long row = (static_cast<unsigned long long>(w) * bits + 31) / 32 * 4;
    if (!b.Has(pixelsAt, row * static_cast<unsigned long long>(h))) return false;
    *width = static_cast<UINT>(w);
    *height = static_cast<UINT>(h);
    return true;
}

// Skips a run of sub-blocks ending in an empty one; false when the run is cut off.
bool SkipSubBlocks(const Bytes& b, std::size_t* at) {
    for (;;) {
        if (!b.Has(*at, 1)) return false;
        const BYTE length = b.At(*at);
        *at += 1;
        if (length == 0) return true;
        if (!b.Has(*at, length)) return false;
        *at += length;
    }
}

// Walks the blocks up to the end of the first image, which must be whole. The offsets of the
// packed bytes of the graphic control extensions before it go to `controls`.
bool CheckGif(const Bytes& b, UINT* width, UINT* height, std::vector<std::size_t>* controls) {
    if (!b.Has(0, 13)) return false;
    *width = b.Le16(6);
    *height = b.Le16(8);
    const BYTE packed = b.At(10);
    std::size_t at = 13;
    if ((packed & 0x80) != 0) at += 3u << ((packed & 7) + 1);
    for (;;) {
        if (!b.Has(at, 1)) return false;
        const BYTE block = b.At(at);
        if (block == 0x21) {
            if (!b.Has(at, 2)) return false;
            if (b.At(at + 1) == 0xF9 && b.Has(at + 2, 2) && b.At(at + 2) >= 1) controls->push_back(at + 3);
            at += 2;
            if (!SkipSubBlocks(b, &at)) return false;
        } else if (block == 0x2C) {
            if (!b.Has(at, 10)) return false;
            const BYTE local = b.At(at + 9);
            at += 10;
            if ((local & 0x80) != 0) at += 3u << ((local & 7) + 1);
            at += 1;  // LZW minimum code size
            return SkipSubBlocks(b, &at);
        } else {
            return false;  // the trailer or garbage before any image
        }
    }
}

HRESULT Describe(ImageKind kind, UINT width, UINT height, int channels, DecodedImage* out) {
    out->kind = kind;
    out->width = width;
    out->height = height;
    out->hasAlpha = kind != ImageKind::Gif && (channels == 2 || channels == 4);
    return D3D_OK;
}

// The image of DecodeImage, with its pixels only when `pixels` is set.
HRESULT ReadImage(const BYTE* data, std::size_t size, DecodedImage* out, bool pixels) {
    if (data == nullptr || out == nullptr) return D3DERR_INVALIDCALL;
    const Bytes b(data, size);
    UINT width = 0, height = 0;
    ImageKind kind;
    const BYTE* decodeFrom = data;
    std::vector<BYTE> gifCopy;
    if (b.Has(0, 8) && std::memcmp(data, kPngSignature, 8) == 0) {
        kind = ImageKind::Png;
        if (!CheckPng(b, &width, &height)) return D3DXERR_INVALIDDATA;
    } else if (b.Has(0, 2) && data[0] == 'B' && data[1] == 'M') {
        kind = ImageKind::Bmp;
        if (!CheckBmp(b, &width, &height)) return D3DXERR_INVALIDDATA;
    } else if (b.Has(0, 6) && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
        kind = ImageKind::Gif;
        std::vector<std::size_t> controls;
        if (!CheckGif(b, &width, &height, &controls)) return D3DXERR_INVALIDDATA;
        // The decoder would leave transparent pixels empty; with the flag cleared they keep their
        // palette colour, as a bitmap made from the picture does.
        if (!controls.empty()) {
            gifCopy.assign(data, data + size);
            for (std::size_t at : controls) gifCopy[at] &= 0xFE;
            decodeFrom = gifCopy.data();
        }
    } else {
        return D3DXERR_INVALIDDATA;
    }
    if (!SideOk(width) || !SideOk(height) || size > 0x7FFFFFFF) return D3DXERR_INVALIDDATA;

    int w = 0, h = 0, channels = 0;
    if (!pixels) {
        // The decoder's own header reading, so that the alpha answer is the one a decode gives.
        if (stbi_info_from_memory(decodeFrom, static_cast<int>(size), &w, &h, &channels) == 0 ||
            static_cast<UINT>(w) != width || static_cast<UINT>(h) != height)
            return D3DXERR_INVALIDDATA;
        out->pixels.clear();
        return Describe(kind, width, height, channels, out);
    }
    stbi_uc* rgba = stbi_load_from_memory(decodeFrom, static_cast<int>(size), &w, &h, &channels, 4);
    if (rgba == nullptr) return D3DXERR_INVALIDDATA;
    if (static_cast<UINT>(w) != width || static_cast<UINT>(h) != height) {
        stbi_image_free(rgba);
        return D3DXERR_INVALIDDATA;
    }
    try {
        out->pixels.resize(static_cast<std::size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        stbi_image_free(rgba);
        return E_OUTOFMEMORY;
    }
    for (std::size_t i = 0; i < out->pixels.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        out->pixels[i] = D3DCOLOR_ARGB(p[3], p[0], p[1], p[2]);
    }
    stbi_image_free(rgba);
    return Describe(kind, width, height, channels, out);
}

}  // namespace

HRESULT DecodeImage(const BYTE* data, std::size_t size, DecodedImage* out) {
    return ReadImage(data, size, out, true);
}

HRESULT DescribeImage(const BYTE* data, std::size_t size, DecodedImage* out) {
    return ReadImage(data, size, out, false);
}

}  // namespace d3dx9
