// Layer-internal: PNG, BMP and GIF files decoded into A8R8G8B8 pixels. The file's structure is
// walked first, so that a truncated file is refused and no size is trusted before it is bounded.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

namespace d3dx9 {

enum class ImageKind { Bmp, Png, Gif };

// Images larger than the largest texture are refused.
constexpr UINT kMaxImageSide = 4096;

struct DecodedImage {
    ImageKind kind = ImageKind::Png;
    UINT width = 0;
    UINT height = 0;
    bool hasAlpha = false;
    std::vector<DWORD> pixels;  // A8R8G8B8, rows top first, width * height entries
};

// D3D_OK; D3DXERR_INVALIDDATA for an unknown format, a truncated or corrupt file, or a size of
// 0 or beyond kMaxImageSide; E_OUTOFMEMORY. A GIF gives its first image on the logical screen,
// every pixel opaque in its palette colour: the file's own transparent index is not applied
// (callers key out a colour themselves).
HRESULT DecodeImage(const BYTE* data, std::size_t size, DecodedImage* out);
// As DecodeImage, but only the headers are read past the structure walk: kind, size and alpha as a
// decode gives them, `pixels` left empty. Damage inside the compressed pixel data goes unnoticed.
HRESULT DescribeImage(const BYTE* data, std::size_t size, DecodedImage* out);

}  // namespace d3dx9
