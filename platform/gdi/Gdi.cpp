/*
 * Implements the GDI font calls over a process-wide table of fonts and device contexts, keyed by
 * integer handle values that are cast to and from the pointer handles. CreateFontIndirectA opens a
 * face through gdi::openFace and stores it under a new handle. SelectObject copies that shared
 * face into a context, so DeleteObject drops only the table's reference; a selected face lives on
 * until it is selected out or its context is released. GetTextMetricsW and both GetGlyphOutline
 * entry points read the selected face, and the two glyph calls differ only in how they turn their
 * code into a character. Every call holds the table's one mutex for its whole run.
 */
#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/gdi/FontFace.h"
#include "platform/win32/CodePage.h"

namespace {

using Handle = std::uintptr_t;

// The system font every new device context starts with. It has no face here: nothing the program
// draws uses it.
constexpr Handle kStockFont = 0x8;

struct DeviceContext {
    // The stock handle is never stored in `fonts`; SelectObject and DeleteObject each test for it
    // first.
    Handle font = kStockFont;
    std::shared_ptr<gdi::FontFace> face;  // null for the stock font
};

// Fonts and device contexts by handle value. Handle values are never reused, so a stale handle
// is refused instead of reaching another object. The lock also serialises FreeType and fontconfig.
struct Objects {
    std::mutex lock;
    std::unordered_map<Handle, std::shared_ptr<gdi::FontFace>> fonts;
    std::unordered_map<Handle, DeviceContext> contexts;
    // Handles start above the stock value and grow by 4, so the first is 0x1004. Fonts and
    // contexts draw from this one counter, which never gives out a value twice.
    Handle next = 0x1000;
    // Messages already printed, so that each unsupported kind is logged only once.
    std::set<std::string> reported;

    Handle NewHandle() {
        next += 4;
        return next;
    }
    DeviceContext* Context(HDC dc) {
        const auto found = contexts.find(reinterpret_cast<Handle>(dc));
        return found == contexts.end() ? nullptr : &found->second;
    }
    // Logs what the layer does not serve, once per kind.
    void Unsupported(const std::string& what) {
        if (reported.insert(what).second) std::fprintf(stderr, "gdi: unsupported: %s\n", what.c_str());
    }
};

Objects& Table() {
    static Objects* objects = new Objects;  // kept until exit: fonts may be deleted by static destructors
    return *objects;
}

std::string FaceNameUtf8(const LOGFONTA& logfont) {
    // The name need not end in a terminator inside its 32 bytes; strnlen stops at LF_FACESIZE.
    const size_t length = strnlen(logfont.lfFaceName, LF_FACESIZE);
    if (length == 0) return {};
    // Each single or double byte of code page 932 becomes one UTF-16 unit, so `length` units are
    // always enough.
    std::wstring wide(length, L'\0');
    const int n = MultiByteToWideChar(932, 0, logfont.lfFaceName, static_cast<int>(length), wide.data(),
                                      static_cast<int>(wide.size()));
    // When conversion fails n is 0 and the name becomes empty, and FindFontFile then leaves the
    // family out of its pattern.
    wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return platform::WideToUtf8(wide);
}

// The first character of a code page 932 code: one byte up to 0xFF, else lead and trail.
char32_t CharacterOf(UINT code) {
    char bytes[2];
    int length = 1;
    // Example: 0x82A0 splits into lead byte 0x82 and trail byte 0xA0, while 0x41 stays a single
    // byte.
    if (code > 0xFF) {
        bytes[0] = static_cast<char>(code >> 8);
        bytes[1] = static_cast<char>(code & 0xFF);
        length = 2;
    } else {
        bytes[0] = static_cast<char>(code);
    }
    wchar_t wide[2] = {};
    const int n = MultiByteToWideChar(932, 0, bytes, length, wide, 2);
    // Bytes that do not convert fall back to U+30FB, the character the tests draw with code
    // 0x8145.
    return n > 0 ? static_cast<char32_t>(wide[0]) : U'\x30FB';
}

bool IsIdentity(const MAT2& m) {
    // Only the exact identity passes: both diagonal entries are 1.0 (value 1, fract 0) and both
    // off-diagonal entries are 0.
    return m.eM11.value == 1 && m.eM11.fract == 0 && m.eM12.value == 0 && m.eM12.fract == 0 &&
           m.eM21.value == 0 && m.eM21.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* logfont) {
    if (logfont == nullptr) return nullptr;
    Objects& objects = Table();
    std::lock_guard guard(objects.lock);
    // Refused features are checked before openFace, so no font file is searched for or opened for
    // them.
    if (logfont->lfWidth != 0 || logfont->lfEscapement != 0 || logfont->lfOrientation != 0) {
        objects.Unsupported("CreateFontIndirectA with a width, escapement or orientation");
        return nullptr;
    }
    if (logfont->lfItalic != 0 || logfont->lfUnderline != 0 || logfont->lfStrikeOut != 0) {
        objects.Unsupported("CreateFontIndirectA with italic, underline or strike-out");
        return nullptr;
    }
    // Only the low two bits hold the pitch, so FIXED_PITCH | FF_MODERN (0x31) still counts as
    // fixed.
    const bool fixedPitch = (logfont->lfPitchAndFamily & 0x3) == FIXED_PITCH;
    constexpr LONG kDefaultCellHeight = 16;
    // A positive height is a cell and 0 gives the default cell; a negative height gives cell 0,
    // which tells Open to size by `em` (-30 gives an em of 30).
    const LONG cell = logfont->lfHeight > 0    ? logfont->lfHeight
                      : logfont->lfHeight == 0 ? kDefaultCellHeight
                                               : 0;
    const LONG em = logfont->lfHeight < 0 ? -logfont->lfHeight : 0;
    // With no display back end linked there is no opener, so every font creation fails.
    if (gdi::openFace == nullptr) return nullptr;
    std::shared_ptr<gdi::FontFace> face =
        gdi::openFace(FaceNameUtf8(*logfont), fixedPitch, logfont->lfCharSet == SHIFTJIS_CHARSET, cell, em);
    if (!face) return nullptr;
    const Handle handle = objects.NewHandle();
    objects.fonts.emplace(handle, std::move(face));
    return reinterpret_cast<HFONT>(handle);
}

BOOL DeleteObject(HGDIOBJ object) {
    const auto handle = reinterpret_cast<Handle>(object);
    // Deleting the stock font succeeds without touching the table, and it stays usable; null (0)
    // is not the stock value and gives FALSE below.
    if (handle == kStockFont) return TRUE;
    Objects& objects = Table();
    std::lock_guard guard(objects.lock);
    // Only the table's reference is dropped, so a context that has this face selected keeps it
    // alive. A context handle is never in `fonts`, so passing one gives FALSE.
    return objects.fonts.erase(handle) == 1 ? TRUE : FALSE;
}

HDC GetDC(HWND window) {
    Objects& objects = Table();
    std::lock_guard guard(objects.lock);
    if (window != nullptr) {
        objects.Unsupported("GetDC of a window");
        return nullptr;
    }
    const Handle handle = objects.NewHandle();
    objects.contexts.emplace(handle, DeviceContext{});
    return reinterpret_cast<HDC>(handle);
}

int ReleaseDC(HWND, HDC dc) {
    Objects& objects = Table();
    std::lock_guard guard(objects.lock);
    // Erasing the context also drops its reference to the selected face.
    return objects.contexts.erase(reinterpret_cast<Handle>(dc)) == 1 ? 1 : 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Objects& objects = Table();
    std::lock_guard guard(objects.lock);
    DeviceContext* context = objects.Context(dc);
    if (context == nullptr) return nullptr;
    const auto handle = reinterpret_cast<Handle>(object);
    std::shared_ptr<gdi::FontFace> face;
    // Any handle other than the stock font must be a live font. A deleted handle or a context
    // handle returns null and leaves the context unchanged.
    if (handle != kStockFont) {
        const auto found = objects.fonts.find(handle);
        if (found == objects.fonts.end()) return nullptr;
        face = found->second;
    }
    const Handle previous = context->font;
    context->font = handle;
    context->face.swap(face);  // the old face goes with `face` while the lock is held
    // The first selection into a fresh context returns the stock handle, which can later be
    // selected back in.
    return reinterpret_cast<HGDIOBJ>(previous);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    Objects& objects = Table();
    std::lock_guard guard(objects.lock);
    const DeviceContext* context = objects.Context(dc);
    if (context == nullptr || metrics == nullptr) return FALSE;
    if (!context->face) {
        objects.Unsupported("text metrics of the stock font");
        return FALSE;
    }
    const gdi::FaceMetrics& m = context->face->Metrics();
    *metrics = TEXTMETRICW{};
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmAveCharWidth = m.averageWidth;
    metrics->tmMaxCharWidth = m.maxWidth;
    metrics->tmWeight = FW_NORMAL;
    return TRUE;
}

namespace {

// The glyph call of both entry points: `characterOf` turns their code into the character drawn;
// `name` is the entry point's, for the log.
DWORD GlyphOutline(const char* name, HDC dc, UINT code, char32_t (*characterOf)(UINT), UINT format,
                   GLYPHMETRICS* metrics, DWORD bufferSize, LPVOID buffer, const MAT2* matrix) {
    Objects& objects = Table();
    std::lock_guard guard(objects.lock);
    const DeviceContext* context = objects.Context(dc);
    // Codes above 16 bits are refused for both entry points before any conversion to a character.
    if (context == nullptr || metrics == nullptr || matrix == nullptr || code > 0xFFFF) return GDI_ERROR;
    if (format != GGO_GRAY4_BITMAP) {
        objects.Unsupported(std::string(name) + " format " + std::to_string(format));
        return GDI_ERROR;
    }
    if (!IsIdentity(*matrix)) {
        objects.Unsupported(std::string(name) + " with a transformation");
        return GDI_ERROR;
    }
    if (!context->face) {
        objects.Unsupported("glyphs of the stock font");
        return GDI_ERROR;
    }
    gdi::GreyGlyph glyph;
    // A failed render gives GDI_ERROR without writing `metrics`.
    if (!context->face->Render(characterOf(code), &glyph)) return GDI_ERROR;

    *metrics = GLYPHMETRICS{};
    metrics->gmCellIncX = static_cast<short>(glyph.advance);
    metrics->gmCellIncY = 0;
    if (glyph.levels.empty()) {
        // As the platform reports a blank glyph: a 1 x 1 box at the pen, and no bitmap.
        metrics->gmBlackBoxX = 1;
        metrics->gmBlackBoxY = 1;
        metrics->gmptGlyphOrigin = {0, 0};
        return 0;
    }
    metrics->gmBlackBoxX = glyph.width;
    metrics->gmBlackBoxY = glyph.rows;
    // `top` counts up from the baseline, the same direction as the origin's y.
    metrics->gmptGlyphOrigin = {glyph.left, glyph.top};
    const auto size = static_cast<DWORD>(glyph.levels.size());
    // The size query returns before any copy, so a caller can allocate and then call again; both
    // calls fill `metrics` the same way.
    if (buffer == nullptr || bufferSize == 0) return size;
    // A larger buffer is accepted, and only `size` bytes are written into it.
    if (bufferSize < size) return GDI_ERROR;
    std::memcpy(buffer, glyph.levels.data(), size);
    return size;
}

}  // namespace

DWORD GetGlyphOutlineA(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       LPVOID buffer, const MAT2* matrix) {
    // Codes are code page 932 and go through CharacterOf.
    return GlyphOutline("GetGlyphOutlineA", dc, character, &CharacterOf, format, metrics, bufferSize, buffer,
                        matrix);
}

DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       LPVOID buffer, const MAT2* matrix) {
    // Codes are taken directly as Unicode characters, without any code page conversion.
    return GlyphOutline(
        "GetGlyphOutlineW", dc, character, [](UINT code) { return static_cast<char32_t>(code); }, format,
        metrics, bufferSize, buffer, matrix);
}
