// One font face at one pixel size on FreeType, rendering 17-level grey glyph bitmaps. Not
// thread-safe: the GDI calls use it under their one lock, through this interface only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/FontFile.h"
#include "platform/win32/WinTypes.h"

namespace gdi {

struct FaceMetrics {
    LONG height = 0;   // ascent + descent
    LONG ascent = 0;   // baseline to the top of the cell
    LONG descent = 0;  // baseline to the bottom of the cell
    LONG internalLeading = 0;
    LONG averageWidth = 0;
    LONG maxWidth = 0;
};

struct GreyGlyph {
    UINT width = 0;  // black box; 0 x 0 for a blank glyph
    UINT rows = 0;
    LONG left = 0;  // pen to the box's left edge
    LONG top = 0;   // baseline up to the box's top edge
    LONG advance = 0;
    // Levels 0-16, rows top first, each `RowBytes()` long.
    std::vector<BYTE> levels;
    UINT RowBytes() const { return (width + 3) & ~3u; }
};

class FontFace {
public:
    // A face from `file` whose cell (ascent + descent, from the face's Windows metrics) is
    // `cellHeight` pixels, or whose em is `emHeight` pixels when `cellHeight` is 0. Null when the
    // file cannot be loaded or is no scalable face.
    static std::unique_ptr<FontFace> Open(const FontFile& file, LONG cellHeight, LONG emHeight);
    virtual ~FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FaceMetrics& Metrics() const { return metrics; }
    // The glyph of a Unicode character (the face's missing-glyph shape when it has none). False
    // when the face cannot render it.
    virtual bool Render(char32_t character, GreyGlyph* glyph) = 0;

protected:
    FontFace() = default;
    FaceMetrics metrics;
};

// The face of the installed font that FindFontFile picks for `faceName`, opened as Open does; null
// when there is none or it cannot be loaded.
std::unique_ptr<FontFace> OpenInstalledFace(const std::string& faceName, bool fixedPitch, bool japanese,
                                            LONG cellHeight, LONG emHeight);

// OpenInstalledFace, filled as the program starts by the display back ends it links
// (platform/display). The GDI calls open faces only through it, so that a program that draws
// nothing loads no font library; there it stays empty and no face is ever found.
inline std::unique_ptr<FontFace> (*openFace)(const std::string& faceName, bool fixedPitch, bool japanese,
                                             LONG cellHeight, LONG emHeight) = nullptr;

}  // namespace gdi
