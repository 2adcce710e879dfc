// Movable global memory blocks behind HGLOBAL, as the clipboard hands them out.
#pragma once

#include "platform/win32/WinTypes.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// A block of `bytes` (zero-filled: every block is). Null with ERROR_NOT_ENOUGH_MEMORY on failure.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's memory; null for a null handle. Lock counts are kept, but the block never moves.
LPVOID GlobalLock(HGLOBAL memory);
// FALSE once the lock count is back to 0 (with no error), as on Windows.
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// Null on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL memory);
