// Fonts, device contexts and 17-level grey glyph bitmaps on the installed IPA Gothic face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

// FIXED initialisers are {fract, value}, so {0, 1} is 1.0 on both diagonal entries.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
// "ＭＳ ゴシック" in code page 932.
constexpr char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";

// The font as the game asks for it: a fixed-pitch Japanese Gothic with a 32-pixel cell by default;
// a negative `height` asks for an em instead.
LOGFONTA GameFont(LONG height = 32) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // sizeof kGothic includes the terminator, and the whole string fits in the 32-byte field.
    std::memcpy(lf.lfFaceName, kGothic, sizeof kGothic);
    return lf;
}

struct Glyph {
    // `queried` holds the size call's result and `written` the copy call's; `written` stays 0 when
    // no copy was made.
    DWORD queried = 0;
    DWORD written = 0;
    GLYPHMETRICS metrics{};
    std::vector<BYTE> bits;
};

using GlyphCall = DWORD (*)(HDC, UINT, UINT, GLYPHMETRICS*, DWORD, LPVOID, const MAT2*);

// The two calls the glyph font makes: the size, then the bitmap.
Glyph Outline(HDC dc, UINT code, GlyphCall call = &GetGlyphOutlineA) {
    Glyph g;
    g.queried = call(dc, code, GGO_GRAY4_BITMAP, &g.metrics, 0, nullptr, &kIdentity);
    // On an error or a blank glyph there is no second call, so `bits` stays empty and `written`
    // stays 0.
    if (g.queried == GDI_ERROR || g.queried == 0) return g;
    // The 0xEE fill lies outside 0-16, so any byte the call leaves unwritten fails the level and
    // padding checks.
    g.bits.assign(g.queried, 0xEE);
    GLYPHMETRICS second{};
    g.written = call(dc, code, GGO_GRAY4_BITMAP, &second, g.queried, g.bits.data(), &kIdentity);
    // The size query and the copy must report the same metrics, byte for byte.
    EXPECT_EQ(0, std::memcmp(&second, &g.metrics, sizeof second)) << "the two calls disagree on the metrics";
    return g;
}

// A screen context with a font selected, given back at the end of the scope.
class Screen {
public:
    // On a fresh context `previous` is the stock font; it is selected back before the context is
    // released.
    explicit Screen(HFONT font) : dc(GetDC(nullptr)) { previous = SelectObject(dc, font); }
    ~Screen() {
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    HDC dc;
    HGDIOBJ previous;
};

// Each test gets its own 32-pixel game font, and TearDown checks that the font can still be
// deleted.
class GdiFont : public ::testing::Test {
protected:
    void SetUp() override {
        const LOGFONTA lf = GameFont();
        font = CreateFontIndirectA(&lf);
        ASSERT_NE(nullptr, font) << "no face for the game's font: is fonts-ipafont-gothic installed?";
    }
    void TearDown() override { EXPECT_TRUE(DeleteObject(font)); }
    HFONT font = nullptr;
};

struct GlyphCase {
    const char* name;
    UINT code;
    LONG advance;  // the face is fixed pitch: half or full em (30 pixels for a 32-pixel cell)
    // A blank glyph has no bitmap: the size call returns 0 and reports a 1 x 1 box.
    bool blank;
};

// Codes are code page 932: single bytes for ASCII and half-width katakana, and lead × 256 + trail
// for the full-width characters.
const GlyphCase kGlyphCases[] = {
    {"ASCII A", 0x41, 15, false},           {"ASCII g (descender)", 0x67, 15, false},
    {"ASCII space", 0x20, 15, true},        {"half-width katakana a", 0xB1, 15, false},
    {"hiragana a", 0x82A0, 30, false},      {"kanji kan", 0x8ABF, 30, false},
    {"full-width space", 0x8140, 30, true},
};

TEST_F(GdiFont, TextMetrics_CellOfThirtyTwoPixels) {
    Screen screen(font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(screen.dc, &tm));
    // lfHeight 32 is a cell height, so tmHeight is exactly 32 whatever the face's proportions.
    EXPECT_EQ(32, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAscent, 20);
    EXPECT_GT(tm.tmDescent, 0);
    EXPECT_EQ(2, tm.tmInternalLeading);  // a 30-pixel em in the 32-pixel cell
}

TEST_F(GdiFont, GlyphMetrics_TableOfCharacters) {
    Screen screen(font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(screen.dc, &tm));
    for (const GlyphCase& c : kGlyphCases) {
        SCOPED_TRACE(c.name);
        const Glyph g = Outline(screen.dc, c.code);
        const GLYPHMETRICS& m = g.metrics;
        EXPECT_EQ(c.advance, m.gmCellIncX);
        EXPECT_EQ(0, m.gmCellIncY);
        if (c.blank) {
            EXPECT_EQ(0u, g.queried);
            EXPECT_EQ(1u, m.gmBlackBoxX);
            EXPECT_EQ(1u, m.gmBlackBoxY);
            continue;
        }
        ASSERT_NE(GDI_ERROR, g.queried);
        // Rows of the black box's width rounded up to 4 bytes.
        const UINT rowBytes = (m.gmBlackBoxX + 3) & ~3u;
        EXPECT_EQ(rowBytes * m.gmBlackBoxY, g.queried);
        EXPECT_EQ(g.queried, g.written);
        // The box is a real part of the cell and lies inside it.
        EXPECT_GE(m.gmBlackBoxX, static_cast<UINT>(c.advance) / 3);
        EXPECT_GE(m.gmBlackBoxY, static_cast<UINT>(tm.tmHeight) / 4);
        EXPECT_GE(m.gmptGlyphOrigin.x, 0);
        EXPECT_LE(m.gmptGlyphOrigin.x + static_cast<LONG>(m.gmBlackBoxX), c.advance);
        // The origin's y counts up from the baseline, so the box's top must not pass the ascent
        // and its bottom must not pass minus the descent.
        EXPECT_LE(m.gmptGlyphOrigin.y, tm.tmAscent);
        EXPECT_GE(m.gmptGlyphOrigin.y - static_cast<LONG>(m.gmBlackBoxY), -tm.tmDescent);
        // 17 levels: strokes reach 16, nothing goes beyond it, and the padding stays empty.
        EXPECT_EQ(16, *std::max_element(g.bits.begin(), g.bits.end()));
        for (UINT r = 0; r < m.gmBlackBoxY; ++r)
            for (UINT x = m.gmBlackBoxX; x < rowBytes; ++x) EXPECT_EQ(0, g.bits[r * rowBytes + x]);
    }
}

TEST_F(GdiFont, GlyphMetrics_DescenderGoesBelowTheBaseline) {
    Screen screen(font);
    const Glyph a = Outline(screen.dc, 0x41);
    const Glyph g = Outline(screen.dc, 0x67);
    const auto bottom = [](const Glyph& glyph) {
        // The box's bottom relative to the baseline; a negative value lies below it.
        return glyph.metrics.gmptGlyphOrigin.y - static_cast<LONG>(glyph.metrics.gmBlackBoxY);
    };
    EXPECT_GE(bottom(a), 0) << "A stands on the baseline";
    EXPECT_LT(bottom(g), 0) << "g reaches below it";
}

// Two handles made from the same LOGFONTA must draw identically, and so must a repeated call on
// the same context.
TEST_F(GdiFont, Glyphs_StableAcrossFontsAndCalls) {
    const LOGFONTA lf = GameFont();
    HFONT other = CreateFontIndirectA(&lf);
    ASSERT_NE(nullptr, other);
    {
        Screen first(font);
        // Both contexts are live at the same time, each with its own font selected.
        Screen second(other);
        for (const GlyphCase& c : kGlyphCases) {
            SCOPED_TRACE(c.name);
            const Glyph a = Outline(first.dc, c.code);
            const Glyph b = Outline(second.dc, c.code);
            const Glyph again = Outline(first.dc, c.code);
            EXPECT_EQ(0, std::memcmp(&a.metrics, &b.metrics, sizeof a.metrics));
            EXPECT_EQ(a.bits, b.bits);
            EXPECT_EQ(a.bits, again.bits);
        }
    }
    // `first` and `second` were released at the end of the inner scope, so `other` is no longer
    // selected here.
    EXPECT_TRUE(DeleteObject(other));
}

TEST_F(GdiFont, InvalidDoubleByteCode_DrawsTheDefaultCharacter) {
    Screen screen(font);
    const Glyph fallback = Outline(screen.dc, 0x8145);  // U+30FB, the code page's default character
    ASSERT_GT(fallback.queried, 0u);
    // Each code pairs a lead byte with a trail byte that code page 932 does not accept (0x20,
    // 0xFF, 0x00), so each must draw the default character's bitmap.
    for (UINT code : {0x8120u, 0x81FFu, 0xFC00u}) {
        SCOPED_TRACE(code);
        const Glyph g = Outline(screen.dc, code);
        EXPECT_EQ(fallback.bits, g.bits);
    }
}

// The Unicode call draws what the code page's call draws for the same character, and also what the
// code page cannot hold.
TEST_F(GdiFont, UnicodeGlyphs_AreTheCodePagesAndMore) {
    Screen screen(font);
    const struct {
        const char* name;
        UINT codePage;
        UINT unicode;
    } same[] = {
        {"ASCII A", 0x41, 0x41},
        {"half-width katakana a", 0xB1, 0xFF71},
        {"hiragana a", 0x82A0, 0x3042},
        {"kanji kan", 0x8ABF, 0x6F22},
        {"full-width space", 0x8140, 0x3000},
    };
    for (const auto& c : same) {
        SCOPED_TRACE(c.name);
        const Glyph a = Outline(screen.dc, c.codePage);
        const Glyph w = Outline(screen.dc, c.unicode, &GetGlyphOutlineW);
        // Equal size, metrics and bitmap show that the two calls differ only in how they convert
        // the code.
        EXPECT_EQ(a.queried, w.queried);
        EXPECT_EQ(0, std::memcmp(&a.metrics, &w.metrics, sizeof a.metrics));
        EXPECT_EQ(a.bits, w.bits);
    }
    // e with an acute accent: code page 932 has no such character.
    const Glyph accented = Outline(screen.dc, 0xE9, &GetGlyphOutlineW);
    ASSERT_GT(accented.queried, 0u);
    ASSERT_NE(GDI_ERROR, accented.queried);
    // The accented glyph must be its own shape, neither the plain e nor the fallback.
    EXPECT_NE(Outline(screen.dc, 0x65).bits, accented.bits) << "the plain e";
    EXPECT_NE(Outline(screen.dc, 0x8145).bits, accented.bits) << "the code page's default character";
    GLYPHMETRICS gm{};
    // A code beyond 16 bits is refused rather than drawn.
    EXPECT_EQ(GDI_ERROR, GetGlyphOutlineW(screen.dc, 0x1F600, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &kIdentity));
}

TEST_F(GdiFont, BufferTooSmall_IsAnError) {
    Screen screen(font);
    GLYPHMETRICS gm{};
    const DWORD size = GetGlyphOutlineA(screen.dc, 0x41, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &kIdentity);
    ASSERT_GT(size, 4u);
    std::vector<BYTE> bits(size);
    // One byte short is refused, while a larger buffer is accepted and still returns the bitmap's
    // exact size.
    EXPECT_EQ(GDI_ERROR,
              GetGlyphOutlineA(screen.dc, 0x41, GGO_GRAY4_BITMAP, &gm, size - 1, bits.data(), &kIdentity));
    EXPECT_EQ(size,
              GetGlyphOutlineA(screen.dc, 0x41, GGO_GRAY4_BITMAP, &gm, size + 8, bits.data(), &kIdentity));
}

TEST_F(GdiFont, RefusedGlyphCalls) {
    Screen screen(font);
    // Diagonal values of 2.0 double the glyph, and any matrix other than the identity is refused.
    const MAT2 scaled{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
    // `stock` keeps the stock font selected; `released` becomes a handle that is no longer in the
    // table.
    HDC stock = GetDC(nullptr);
    HDC released = GetDC(nullptr);
    ReleaseDC(nullptr, released);
    struct Case {
        const char* name;
        HDC dc;
        UINT code;
        UINT format;
        bool withMetrics;
        const MAT2* matrix;
    } const cases[] = {
        {"null context", nullptr, 0x41, GGO_GRAY4_BITMAP, true, &kIdentity},
        {"released context", released, 0x41, GGO_GRAY4_BITMAP, true, &kIdentity},
        {"stock font", stock, 0x41, GGO_GRAY4_BITMAP, true, &kIdentity},
        {"no metrics", screen.dc, 0x41, GGO_GRAY4_BITMAP, false, &kIdentity},
        {"no matrix", screen.dc, 0x41, GGO_GRAY4_BITMAP, true, nullptr},
        {"scaled matrix", screen.dc, 0x41, GGO_GRAY4_BITMAP, true, &scaled},
        {"8-bit grey", screen.dc, 0x41, 6, true, &kIdentity},
        {"code above 16 bits", screen.dc, 0x10041, GGO_GRAY4_BITMAP, true, &kIdentity},
    };
    // Every case must fail with GDI_ERROR on a plain size query, each one for its single reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLYPHMETRICS gm{};
        EXPECT_EQ(GDI_ERROR, GetGlyphOutlineA(c.dc, c.code, c.format, c.withMetrics ? &gm : nullptr, 0,
                                              nullptr, c.matrix));
    }
    TEXTMETRICW tm{};
    EXPECT_FALSE(GetTextMetricsW(stock, &tm));
    EXPECT_FALSE(GetTextMetricsW(released, &tm));
    EXPECT_FALSE(GetTextMetricsW(screen.dc, nullptr));
    // `stock` stays a live context until it is released here.
    EXPECT_EQ(1, ReleaseDC(nullptr, stock));
}

TEST_F(GdiFont, DeletedWhileSelected_StaysUsableUntilSelectedOut) {
    const LOGFONTA lf = GameFont();
    HFONT doomed = CreateFontIndirectA(&lf);
    ASSERT_NE(nullptr, doomed);
    HDC dc = GetDC(nullptr);
    HGDIOBJ stock = SelectObject(dc, doomed);
    ASSERT_NE(nullptr, stock);
    // Deleting a font while it is selected succeeds, because the context still holds the face.
    EXPECT_TRUE(DeleteObject(doomed));
    EXPECT_FALSE(DeleteObject(doomed)) << "a second delete of the same handle";
    // Glyphs can still be drawn through the context after the delete.
    EXPECT_GT(Outline(dc, 0x8ABF).queried, 0u);
    // Selecting the stock font back returns the deleted handle and drops the last reference to its
    // face.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(doomed), SelectObject(dc, stock));
    // Handle values are never reused, so the deleted handle now names nothing.
    EXPECT_EQ(nullptr, SelectObject(dc, doomed)) << "the deleted handle is refused";
    EXPECT_EQ(1, ReleaseDC(nullptr, dc));
    // A second release of the same context returns 0.
    EXPECT_EQ(0, ReleaseDC(nullptr, dc));
}

// No fixture here; a null LOGFONTA and each unsupported field are refused before any face is
// opened.
TEST(GdiCreateFont, RefusesWhatItCannotServe) {
    EXPECT_EQ(nullptr, CreateFontIndirectA(nullptr));
    struct Case {
        const char* name;
        void (*change)(LOGFONTA&);
    } const cases[] = {
        {"width", [](LOGFONTA& lf) { lf.lfWidth = 10; }},
        {"escapement", [](LOGFONTA& lf) { lf.lfEscapement = 900; }},
        {"italic", [](LOGFONTA& lf) { lf.lfItalic = 1; }},
        {"underline", [](LOGFONTA& lf) { lf.lfUnderline = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONTA lf = GameFont();
        c.change(lf);
        EXPECT_EQ(nullptr, CreateFontIndirectA(&lf));
    }
}

TEST(GdiCreateFont, HeightSign_CellOrEm) {
    struct Case {
        LONG lfHeight;
        LONG height;   // tmHeight
        LONG leading;  // tmInternalLeading
    } const cases[] = {{32, 32, 2}, {-30, 32, 2}, {16, 16, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lfHeight);
        const LOGFONTA lf = GameFont(c.lfHeight);
        HFONT font = CreateFontIndirectA(&lf);
        ASSERT_NE(nullptr, font);
        {
            Screen screen(font);
            TEXTMETRICW tm{};
            ASSERT_TRUE(GetTextMetricsW(screen.dc, &tm));
            EXPECT_EQ(c.height, tm.tmHeight);
            EXPECT_EQ(c.leading, tm.tmInternalLeading);
        }
        // Deleted only after the context was released at the end of the inner scope.
        DeleteObject(font);
    }
}

TEST(GdiObjects, UnknownHandles_AreRefused) {
    EXPECT_FALSE(DeleteObject(nullptr));
    // 0x12345 is never issued, since every handle is a multiple of 4 counted up from 0x1004.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x12345)));
    EXPECT_EQ(nullptr, SelectObject(nullptr, nullptr));
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(nullptr, SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x12345)));
    // Context and font handles come from one counter but live in separate maps, so a context
    // handle is never found as a font.
    EXPECT_EQ(nullptr, SelectObject(dc, dc)) << "a context is no font";
    EXPECT_EQ(1, ReleaseDC(nullptr, dc));
}

}  // namespace
