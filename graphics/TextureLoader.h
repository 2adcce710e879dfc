// Makes textures and render targets from files, from bytes in memory, or empty.
//
// Names are file names; `loader`, when given, reads them (else the file system does, relative to
// the current directory). Results are new records owned by the caller, or null on failure. The
// device is the one stored in Direct3D. Any thread.
#pragma once

#include <string>

#include "framework/FileLoader.h"
#include "graphics/Texture.h"

namespace dxlib {

class TextureLoader {
public:
    // LoadFromFile with a full mip chain, usage 0, A8R8G8B8, managed pool, linear filters.
    virtual Texture* Load(const std::wstring& name, D3DCOLOR colorKey, common::IFileLoader* loader);
    // LoadWithOle with the same settings.
    virtual Texture* LoadPicture(const void* bytes, UINT byteCount, D3DCOLOR colorKey);
    // One level, D3DUSAGE_RENDERTARGET, A8R8G8B8, default pool; with a D16 depth surface when asked.
    // The caller drops it on device loss and makes it again after the reset.
    virtual Texture* CreateRenderTarget(UINT width, UINT height, bool withDepth);
    // A normal map (red channel as height, scaled by `amplitude`) of the image's drawing size.
    virtual Texture* LoadNormalMap(const std::wstring& name, float amplitude, common::IFileLoader* loader);
    virtual Texture* LoadNormalMapPicture(const void* bytes, UINT byteCount, float amplitude);
    virtual ~TextureLoader() = default;
    // Reads the whole file and makes the texture from its bytes; null for an unreadable or empty file.
    virtual Texture* LoadFromFile(const std::wstring& name, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                  common::IFileLoader* loader);
    // A texture from PNG, BMP or GIF bytes. A GIF whose global colour table is followed directly by
    // a graphic control extension with a transparent index keys out that index's colour instead of
    // `colorKey`. With the linear filter the drawing size is the image's own size, else level 0's.
    virtual Texture* LoadWithOle(const void* bytes, UINT byteCount, UINT mipLevels, DWORD usage,
                                 D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                 D3DCOLOR colorKey);
    virtual Texture* CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                   D3DPOOL pool, bool withDepth);

private:
    Texture* NormalMapFrom(Texture* heightMap, float amplitude);
};

// The colour key a GIF's first graphic control extension sets (0xFF000000 | its transparent colour),
// when it comes directly after the global colour table and all the bytes it needs are there;
// otherwise `colorKey` unchanged. Other data gives `colorKey`.
D3DCOLOR GifColorKey(const BYTE* bytes, UINT byteCount, D3DCOLOR colorKey);

}  // namespace dxlib
