/*
 * Opens a font file through FreeType and sizes it so that either its Windows cell or its em
 * matches a requested pixel height. It then fills FaceMetrics from the face's units and renders
 * single characters into 17-level grey bitmaps. Open wraps the FreeType face in a FreeTypeFace
 * before any check, so every later null return still releases the face. Render loads into the
 * face's single glyph slot and copies the pixels out before returning. All faces hang off one
 * process-wide library that is made on first use.
 */
#include "platform/gdi/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace gdi {

namespace {

// One library for the process, kept until exit; FreeType calls are serialised by the GDI lock.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        // On failure null is cached in the static, so every later Open returns null without trying
        // to start FreeType again.
        if (FT_Init_FreeType(&made) != 0) {
            std::fprintf(stderr, "gdi: FreeType did not start\n");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return library;
}

LONG Round(double v) {
    return static_cast<LONG>(std::lround(v));
}

// 256 coverage levels to the 17 of the grey bitmap, nearest first.
BYTE GreyLevel(unsigned coverage) {
    // The +127 rounds to the nearest level: coverage 255 gives (4080+127)/255 = 16, 128 gives
    // (2048+127)/255 = 8, and 0 gives 0.
    return static_cast<BYTE>((coverage * 16 + 127) / 255);
}

// Owns its FreeType face.
class FreeTypeFace final : public FontFace {
public:
    explicit FreeTypeFace(FT_Face face) : face(face) {}
    ~FreeTypeFace() override { FT_Done_Face(face); }
    bool Render(char32_t character, GreyGlyph* glyph) override;

private:
    FT_Face face;
};

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(const FontFile& file, LONG cellHeight, LONG emHeight) {
    FT_Library library = Library();
    if (library == nullptr) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return nullptr;
    // Wrapping the face here, before the checks below, makes each early null return destroy `made`
    // and so release the FreeType face.
    std::unique_ptr<FontFace> made = std::make_unique<FreeTypeFace>(face);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;

    // The cell of a Windows font is the OS/2 table's Windows ascent and descent.
    double unitAscent = face->ascender;
    // FreeType gives the descender as a negative value below the baseline; it is negated so that
    // both unit heights count as positive.
    double unitDescent = -face->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        unitAscent = os2->usWinAscent;
        unitDescent = os2->usWinDescent;
    }
    const double unitCell = unitAscent + unitDescent;
    if (unitCell <= 0) return nullptr;
    const double em = face->units_per_EM;
    // Example: a 32-pixel cell in a face with a 1000-unit em and a 1068-unit cell gives
    // lround(32000 / 1068) = 30 pixels per em.
    const LONG ppem = cellHeight > 0 ? Round(cellHeight * em / unitCell) : emHeight;
    if (ppem <= 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) return nullptr;

    FaceMetrics m;
    if (cellHeight > 0) {
        m.height = cellHeight;
        // With a cell requested, the height is the request exactly and only the split between
        // ascent and descent is rounded.
        m.ascent = Round(cellHeight * unitAscent / unitCell);
    } else {
        // With an em requested, ascent and descent are rounded separately, so the height can
        // differ by one from the rounded total.
        m.ascent = Round(ppem * unitAscent / em);
        m.height = m.ascent + Round(ppem * unitDescent / em);
    }
    m.descent = m.height - m.ascent;
    // This is the part of the cell above the em: a 32-pixel cell with a 30-pixel em gives 2.
    m.internalLeading = m.height - ppem;
    m.maxWidth = Round(ppem * face->max_advance_width / em);
    // Kept as the value when the face has no OS/2 table.
    m.averageWidth = m.maxWidth;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        m.averageWidth = Round(ppem * os2->xAvgCharWidth / em);

    made->metrics = m;
    return made;
}

std::unique_ptr<FontFace> OpenInstalledFace(const std::string& faceName, bool fixedPitch, bool japanese,
                                            LONG cellHeight, LONG emHeight) {
    const std::optional<FontFile> file = FindFontFile(faceName, fixedPitch, japanese);
    return file ? FontFace::Open(*file, cellHeight, emHeight) : nullptr;
}

namespace {

bool FreeTypeFace::Render(char32_t character, GreyGlyph* glyph) {
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // Outlines only: embedded bitmaps would change the result with the font package's strikes.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // The advance is in 26.6 fixed point; adding 32 and shifting by 6 rounds it to whole pixels,
    // so 960 (15.0) gives 15.
    glyph->advance = static_cast<LONG>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;

    glyph->levels.clear();
    // A glyph with no pixels, such as a space, leaves `levels` empty, and GlyphOutline reports
    // that as a blank glyph.
    if (bitmap.width == 0 || bitmap.rows == 0) {
        glyph->width = glyph->rows = 0;
        glyph->left = glyph->top = 0;
        return true;
    }
    glyph->width = bitmap.width;
    glyph->rows = bitmap.rows;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    const UINT rowBytes = glyph->RowBytes();
    // This scales the source to 0-255 before GreyLevel; with num_grays 256 the divisor is 255 and
    // the values pass through unchanged.
    const unsigned grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    // Zero fill leaves the padding bytes past `width` in each row at level 0.
    glyph->levels.assign(static_cast<size_t>(rowBytes) * bitmap.rows, 0);
    // A negative pitch means the rows are stored bottom first.
    const unsigned char* top = bitmap.pitch >= 0
                                   ? bitmap.buffer
                                   : bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1) * -bitmap.pitch;
    for (UINT r = 0; r < bitmap.rows; ++r) {
        // With a negative pitch `top` is the last stored row and r * pitch steps backwards, so the
        // rows come out top first either way.
        const unsigned char* source = top + static_cast<ptrdiff_t>(r) * bitmap.pitch;
        BYTE* row = glyph->levels.data() + static_cast<size_t>(r) * rowBytes;
        for (UINT c = 0; c < bitmap.width; ++c) row[c] = GreyLevel(source[c] * 255u / grays);
    }
    return true;
}

}  // namespace

}  // namespace gdi
