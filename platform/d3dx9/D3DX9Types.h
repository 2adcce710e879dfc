// D3DX constants shared by the texture, mesh and effect stand-ins, with the platform's values.
#pragma once

#include "platform/d3d9/D3D9Types.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFF;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFE;
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFD;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFD);

// Result codes of the utility library.
constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MakeD3DError(2900);
constexpr HRESULT D3DXERR_INVALIDMESH = MakeD3DError(2901);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = MakeD3DError(2902);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = MakeD3DError(2903);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = MakeD3DError(2904);
constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DError(2905);
constexpr HRESULT D3DXERR_LOADEDMESHASNODATA = MakeD3DError(2906);

// Image filters: the low byte picks the filter, the high bits are flags (ignored here).
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;

constexpr DWORD D3DX_CHANNEL_RED = 1;
constexpr DWORD D3DX_CHANNEL_BLUE = 2;
constexpr DWORD D3DX_CHANNEL_GREEN = 4;
constexpr DWORD D3DX_CHANNEL_ALPHA = 8;
constexpr DWORD D3DX_CHANNEL_LUMINANCE = 16;
