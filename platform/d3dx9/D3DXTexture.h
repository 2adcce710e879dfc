// D3DX textures: textures from PNG, BMP and GIF files, empty textures, and normal maps.
//
// Only A8R8G8B8 and X8R8G8B8 textures are made, in the managed or system-memory pool (the default
// pool only for render targets and dynamic textures made empty). Calls take the device's lock
// through the device and may come from any thread.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Types.h"

enum D3DXIMAGE_FILEFORMAT {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
};

// What the source file held. A GIF reports D3DXIFF_BMP, the format it reaches the texture code
// in on the platform.
struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// A texture from a whole image file in memory.
// - width, height: D3DX_DEFAULT (or 0) rounds the image's size up to powers of two;
//   D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE keep it; other values are taken as given.
// - mipLevels: D3DX_DEFAULT or 0 make the full chain down to 1x1, D3DX_FROM_FILE one level.
// - format: D3DFMT_A8R8G8B8 or D3DFMT_X8R8G8B8; D3DFMT_UNKNOWN / D3DFMT_FROM_FILE pick A8R8G8B8
//   for an image with alpha, else X8R8G8B8. Others: D3DERR_NOTAVAILABLE.
// - filter: D3DX_FILTER_NONE copies the image into the top-left corner, POINT samples the nearest
//   pixel, every other filter (and D3DX_DEFAULT) samples bilinearly; mipFilter likewise for the
//   smaller levels (NONE leaves them empty), averaging 2x2 blocks.
// - colorKey: 0 for none; otherwise every image pixel equal to it (as A8R8G8B8, opaque for an
//   image without alpha) becomes transparent black before filtering.
// - srcInfo, when given, receives the image's own size and format. palette must be null.
// Results: D3D_OK; D3DXERR_INVALIDDATA for data that is no whole PNG, BMP or GIF, or that is
// larger than 4096 pixels a side; D3DERR_INVALIDCALL for bad arguments; what
// IDirect3DDevice9::CreateTexture answers.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                                            UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture);

// The same from a file named in the ANSI code page (932), relative to the current directory.
// D3DXERR_INVALIDDATA when the file cannot be read.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR srcFile, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture);

// An empty texture. width/height D3DX_DEFAULT (or 0) mean 256; mipLevels D3DX_DEFAULT or 0 the
// full chain. Otherwise as IDirect3DDevice9::CreateTexture.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// Writes a tangent-space normal map into every level of `texture` (A8R8G8B8 or X8R8G8B8, lockable)
// from one channel of level 0 of `srcTexture` (D3DX_CHANNEL_RED, GREEN, BLUE, ALPHA or LUMINANCE;
// the source is sampled at the nearest pixel when the sizes differ). Heights h in [0, 1]; the normal
// of a pixel is normalize(amplitude * (h(x-1) - h(x+1)), amplitude * (h(y-1) - h(y+1)), 1) with y
// growing downwards and the image wrapping at its edges, stored as 255 * (n + 1) / 2 in red, green,
// blue, and alpha 255. flags must be 0 and palette null.
HRESULT D3DXComputeNormalMap(IDirect3DTexture9* texture, IDirect3DTexture9* srcTexture,
                             const PALETTEENTRY* srcPalette, DWORD flags, DWORD channel, float amplitude);
