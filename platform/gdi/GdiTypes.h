// GDI value types and constants for fonts and glyph bitmaps, with the platform's values and layouts
// (WCHAR fields are 32-bit here).
#pragma once

#include "platform/win32/WinTypes.h"
#include "platform/win32/Window.h"

// Distinct empty tag types give each handle kind its own pointer type, so an HDC cannot be passed
// where an HFONT is expected.
struct HDC__;
using HDC = HDC__*;
struct HFONT__;
using HFONT = HFONT__*;

constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

constexpr int LF_FACESIZE = 32;

constexpr BYTE SHIFTJIS_CHARSET = 128;

constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE PROOF_QUALITY = 2;

constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE FF_MODERN = 0x30;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;

// GetGlyphOutline formats: only the 17-level grey bitmap is served.
constexpr UINT GGO_GRAY4_BITMAP = 5;

// lfFaceName is code page 932 text; CreateFontIndirectA reads at most LF_FACESIZE bytes of it, so
// a full-length name needs no terminator.
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};

// A 16.16 fixed-point number.
struct FIXED {
    WORD fract;
    short value;
};

// A 2 x 2 transform; GetGlyphOutline serves only the identity, with eM11 and eM22 at 1.0 and the
// other two entries at 0.
struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};
