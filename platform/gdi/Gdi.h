// The GDI calls of the glyph font: fonts, screen device contexts, text metrics and 17-level grey
// glyph bitmaps, on FreeType with faces found through fontconfig. Every call may come from any
// thread; one lock serialises them.
//
// Face names are code page 932 text. "ＭＳ ゴシック" is the fixed-pitch Japanese face the game asks
// for; it maps to IPA Gothic. Other names go to fontconfig as they are, which picks its best match,
// as the platform's font mapper would.
#pragma once

#include "platform/gdi/GdiTypes.h"

// A new font handle, or null when `logfont` is null, no face file can be found or loaded, or it asks
// for what is not served here (a width, escapement or orientation other than 0, italic, underline
// or strike-out; these are logged once). lfHeight > 0 is the cell height (ascent + descent) in
// pixels, < 0 the em height, 0 a default of 16 pixels of cell.
HFONT CreateFontIndirectA(const LOGFONTA* logfont);

// Deletes a font. A font that is still selected into a device context stays usable there until it
// is selected out. FALSE for null and unknown handles; TRUE for the stock font, which is kept.
BOOL DeleteObject(HGDIOBJ object);

// A device context for the screen (`window` must be null; the game has no other use). The stock
// system font is selected into it. Give it back with ReleaseDC.
HDC GetDC(HWND window);
// 1 when `dc` was given back, 0 for an unknown context.
int ReleaseDC(HWND window, HDC dc);

// Selects a font into `dc` and returns the font selected before, or null when either handle is
// unknown.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Metrics of the selected font: tmHeight, tmAscent, tmDescent, tmInternalLeading, tmAveCharWidth,
// tmMaxCharWidth and tmWeight; the other fields are 0. FALSE for an
// unknown context, a null `metrics` or the stock font (which has no face here).
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// The glyph of `character` in the selected font: a single byte (0-255) or a double-byte code
// (lead × 256 + trail) of code page 932; a code that is no character draws the code page's default
// character. Only GGO_GRAY4_BITMAP with the identity matrix is served (anything else is logged
// once and gives GDI_ERROR).
//
// `metrics` receives the black box (the bitmap's size), the glyph origin (x from the pen to the
// box's left edge, y from the baseline up to the box's top edge) and the advance in gmCellIncX.
// The bitmap is top row first, gmBlackBoxY rows of gmBlackBoxX bytes each rounded up to a multiple
// of 4, one grey level 0-16 per byte. With `buffer` null or `bufferSize` 0 the result is the size
// the bitmap needs; otherwise the bitmap is written and its size returned, or GDI_ERROR when
// `bufferSize` is too small. A blank glyph (a space) has no bitmap: the result is 0 and the black
// box 1 x 1. GDI_ERROR also for an unknown context, null `metrics` or `matrix`, the stock font and
// codes above 0xFFFF.
DWORD GetGlyphOutlineA(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       LPVOID buffer, const MAT2* matrix);

// GetGlyphOutlineA for a Unicode character (up to 0xFFFF; a code that is no character, or one the
// face lacks, draws the face's missing-glyph shape): for text that code page 932 cannot hold.
DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       LPVOID buffer, const MAT2* matrix);
