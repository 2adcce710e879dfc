// The glyph font on the null back end: cells, line breaks, the glyph cache, the glyph textures and
// recovery from a lost device.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "graphics/GraphicsFont.h"
#include "graphics/tests/Device2D.h"
#include "platform/gdi/Gdi.h"

namespace {

using dxlib::GraphicsFont;
using dxlib::Vertex2D;

// A MAT2 stores FIXED values as {fract, value}, so {0, 1} is 1.0. This is the identity transform
// GetGlyphOutlineA requires, so the reference bitmaps come out unscaled.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The base SetUp runs first, so the device and its recording driver exist before the font is
// created. Each test then draws through Draw and inspects what the driver recorded.
class GraphicsFontTest : public test2d::Device2DTest {
protected:
    void SetUp() override {
        Device2DTest::SetUp();
        font = gmlib::smart_ptr<GraphicsFont>(GraphicsFont::Create());
        ASSERT_TRUE(font.get() != nullptr);
    }
    // Draws `text` at (10, 20) in cells of 16 x 24 and returns the quads drawn.
    std::vector<std::vector<Vertex2D>> Draw(const char* text, D3DCOLOR color = 0xFFFFFFFF) {
        // Each element of driver->vertices holds the vertices of one recorded draw. Taking the
        // count before drawing makes the result hold only this call's quads, one per drawn glyph.
        const size_t first = driver->vertices.size();
        GraphicsFont::DrawText(font, text, 10.0f, 20.0f, 16.0f, 24.0f, color);
        return {driver->vertices.begin() + static_cast<std::ptrdiff_t>(first), driver->vertices.end()};
    }
    // The glyph texture the last draw used (alive while the font caches it).
    IDirect3DTexture9* LastGlyph() {
        return static_cast<IDirect3DTexture9*>(const_cast<void*>(driver->draws.back().texture0));
    }

    gmlib::smart_ptr<GraphicsFont> font;
};

struct Cell {
    float left, top, right, bottom;
};

// Checks the vertex order top-left, top-right, bottom-right, bottom-left. The texture coordinates
// must span the whole glyph texture, and every vertex must carry the draw colour, z 0 and rhw 1.
void ExpectCell(const std::vector<Vertex2D>& quad, const Cell& cell, D3DCOLOR color) {
    ASSERT_EQ(4u, quad.size());
    const float expected[4][4] = {{cell.left, cell.top, 0, 0},
                                  {cell.right, cell.top, 1, 0},
                                  {cell.right, cell.bottom, 1, 1},
                                  {cell.left, cell.bottom, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], quad[i].x);
        EXPECT_EQ(expected[i][1], quad[i].y);
        EXPECT_EQ(expected[i][2], quad[i].u);
        EXPECT_EQ(expected[i][3], quad[i].v);
        EXPECT_EQ(color, quad[i].diffuse);
        EXPECT_EQ(0.0f, quad[i].z);
        EXPECT_EQ(1.0f, quad[i].rhw);
    }
}

TEST_F(GraphicsFontTest, DrawText_CellsAndLineBreaks) {
    // Cells start at (10, 20) and are 16 wide and 24 high, and a double-byte character takes two
    // widths. A line feed goes back to x = 10 one height lower. For A, line feed, B: A covers
    // 10..26 by 20..44 and B covers 10..26 by 44..68. In the empty-line case, the blank row 44..68
    // gets no quad, so B lands at 68..92.
    struct Case {
        const char* name;
        const char* text;
        std::vector<Cell> cells;
    } const cases[] = {
        {"A, line feed, B", "A\nB", {{10, 20, 26, 44}, {10, 44, 26, 68}}},
        {"double-byte is two cells",
         "\x8A\xBF"
         "A",
         {{10, 20, 42, 44}, {42, 20, 58, 44}}},
        {"half-width katakana is one", "\xB1\xB2", {{10, 20, 26, 44}, {26, 20, 42, 44}}},
        {"spaces take their cells",
         " \x81\x40"
         "A",
         {{10, 20, 26, 44}, {26, 20, 58, 44}, {58, 20, 74, 44}}},
        {"empty line", "A\n\nB", {{10, 20, 26, 44}, {10, 68, 26, 92}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto quads = Draw(c.text, 0x80402010);
        ASSERT_EQ(c.cells.size(), quads.size());
        for (size_t i = 0; i < quads.size(); ++i) ExpectCell(quads[i], c.cells[i], 0x80402010);
    }
    // The empty-text case records nothing, so this is B from the empty-line case: one fan of two
    // triangles over four vertices.
    const d3d9null::DrawRecord& last = driver->draws.back();
    EXPECT_EQ(D3DPT_TRIANGLEFAN, last.type);
    EXPECT_EQ(2u, last.primitiveCount);
    EXPECT_EQ(28u, last.stride);
    EXPECT_EQ(0x144u, last.fvf);
}

TEST_F(GraphicsFontTest, LeadByteAtTheEnd_EndsTheTextWithoutReadingPastIt) {
    struct Case {
        const char* name;
        std::string text;  // copied into a buffer of exactly its size, terminator included
        size_t quads;
    } const cases[] = {
        {"lead byte alone", "\x82", 0},
        {"after a character", "A\x82", 1},
        {"after a double-byte character", "\x82\xA0\x82", 1},
        {"invalid trail: one fallback glyph, then on",
         "\x81\x20"
         "B",
         2},
    };
    // The exact-size copy leaves only the terminator after a trailing lead byte, so the terminator
    // must end the text rather than pair with it. A complete pair followed by a lone lead byte
    // gives one quad.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> exact(c.text.begin(), c.text.end());
        exact.push_back('\0');
        EXPECT_EQ(c.quads, Draw(exact.data()).size());
    }
}

TEST_F(GraphicsFontTest, Cache_SecondDrawRasterisesNothing) {
    Draw(
        "\x82\xA0"
        "AB");
    // Each of the three characters is rasterised into its own default-pool texture. The loop then
    // keeps the texture of each of the last three draws, one draw per glyph.
    const int textures = device->DefaultPoolResources();
    EXPECT_EQ(3, textures);
    std::vector<const void*> first;
    for (size_t i = driver->draws.size() - 3; i < driver->draws.size(); ++i)
        first.push_back(driver->draws[i].texture0);

    // The same characters in reverse order must create no texture and reuse the first textures.
    // B's is now third from the end and the double-byte character's is last.
    Draw("BA\x82\xA0");
    EXPECT_EQ(textures, device->DefaultPoolResources());
    const size_t n = driver->draws.size();
    EXPECT_EQ(first[2], driver->draws[n - 3].texture0);
    EXPECT_EQ(first[1], driver->draws[n - 2].texture0);
    EXPECT_EQ(first[0], driver->draws[n - 1].texture0);
}

// The glyph texture holds GDI's bitmap in alpha, white in colour, placed by the glyph origin
// under the ascent.
TEST_F(GraphicsFontTest, GlyphTexture_GreyLevelsBecomeAlpha) {
    for (UINT code : {0x41u, 0x67u, 0xB1u, 0x8ABFu}) {
        SCOPED_TRACE(code);
        // Codes above 0xFF split into lead byte then trail byte, e.g. 0x8ABF becomes 0x8A, 0xBF. A
        // single-byte code gets a terminator in the second slot.
        const char text[3] = {code > 0xFF ? static_cast<char>(code >> 8) : static_cast<char>(code),
                              code > 0xFF ? static_cast<char>(code & 0xFF) : '\0', '\0'};
        Draw(text);
        IDirect3DTexture9* glyph = LastGlyph();

        HDC dc = GetDC(nullptr);
        HFONT gdiFont = [] {
            LOGFONTA lf{};
            lf.lfHeight = 32;
            lf.lfCharSet = SHIFTJIS_CHARSET;
            lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
            std::strcpy(lf.lfFaceName, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");
            return CreateFontIndirectA(&lf);
        }();
        HGDIOBJ previous = SelectObject(dc, gdiFont);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        GLYPHMETRICS gm{};
        // The first call, with a zero size and a null buffer, returns the bytes the bitmap needs,
        // and the second call fills them. GGO_GRAY4_BITMAP gives one byte per pixel with levels 0
        // to 16.
        const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &kIdentity);
        std::vector<BYTE> bits(size);
        GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &gm, size, bits.data(), &kIdentity);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        DeleteObject(gdiFont);

        D3DSURFACE_DESC desc{};
        glyph->GetLevelDesc(0, &desc);
        // The texture is one advance wide and one full line high, not just the black box.
        EXPECT_EQ(static_cast<UINT>(gm.gmCellIncX), desc.Width);
        EXPECT_EQ(static_cast<UINT>(tm.tmHeight), desc.Height);
        EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
        EXPECT_EQ(D3DPOOL_DEFAULT, desc.Pool);
        EXPECT_EQ(D3DUSAGE_DYNAMIC, desc.Usage);

        D3DLOCKED_RECT locked{};
        ASSERT_EQ(D3D_OK, glyph->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
        std::vector<DWORD> expected(static_cast<size_t>(desc.Width) * desc.Height, 0);
        // GDI pads each bitmap row to a multiple of four bytes, so a black box 13 wide uses rows
        // of 16 bytes.
        const UINT rowBytes = (gm.gmBlackBoxX + 3) & ~3u;
        for (UINT r = 0; r < gm.gmBlackBoxY; ++r)
            for (UINT c = 0; c < gm.gmBlackBoxX; ++c) {
                const LONG tx = gm.gmptGlyphOrigin.x + static_cast<LONG>(c);
                // The origin's y is measured up from the baseline, so subtracting it from the
                // ascent gives the row from the texture top.
                const LONG ty = tm.tmAscent - gm.gmptGlyphOrigin.y + static_cast<LONG>(r);
                ASSERT_TRUE(tx >= 0 && tx < static_cast<LONG>(desc.Width) && ty >= 0 &&
                            ty < static_cast<LONG>(desc.Height));
                // Level 16 gives 255 and level 8 gives 8 * 255 / 16 = 127, truncated by the
                // integer division.
                const DWORD alpha = bits[r * rowBytes + c] * 255u / 16u;
                expected[static_cast<size_t>(ty) * desc.Width + tx] = (alpha << 24) | 0xFFFFFF;
            }
        std::set<DWORD> alphas;
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row =
                reinterpret_cast<const DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x) {
                // Every texel is compared, so texels outside the black box must be exactly 0.
                ASSERT_EQ(expected[static_cast<size_t>(y) * desc.Width + x], row[x])
                    << "texel " << x << ", " << y;
                alphas.insert(row[x] >> 24);
            }
        }
        glyph->UnlockRect(0);
        EXPECT_TRUE(alphas.count(0)) << "level 0 is fully transparent";
        EXPECT_TRUE(alphas.count(255)) << "level 16 is fully opaque";
    }
}

TEST_F(GraphicsFontTest, ResetWithCachedGlyphs_SucceedsAndRasterisesAgain) {
    Draw("AB\x8A\xBF");
    ASSERT_EQ(3, device->DefaultPoolResources());
    // The next Present reports a lost device, the state in which ResetDevice is called.
    driver->presentFailures = 1;
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));

    EXPECT_EQ(D3D_OK, dxlib::Direct3D::GetInstance()->ResetDevice())
        << "glyph textures were left in the default pool";
    // The font must have dropped its cached glyph textures, since none are left after the reset.
    EXPECT_EQ(0, device->DefaultPoolResources());

    ASSERT_EQ(D3D_OK, device->BeginScene());
    // The same three glyphs are rasterised again into three new default-pool textures.
    const auto quads = Draw("AB\x8A\xBF");
    EXPECT_EQ(3u, quads.size());
    EXPECT_EQ(3, device->DefaultPoolResources());
}

TEST_F(GraphicsFontTest, WithoutFontHandle_DrawsNothing) {
    // A repeated loss must be harmless. Until OnResetDevice the font draws nothing, and after it
    // both glyphs draw again.
    font->OnLostDevice();
    font->OnLostDevice();  // a second loss before the reset
    EXPECT_EQ(0u, Draw("AB").size());
    font->OnResetDevice();
    EXPECT_EQ(2u, Draw("AB").size());

    // An empty font pointer and a null text pointer must each add no draw record.
    EXPECT_EQ(0u, [&] {
        const size_t before = driver->draws.size();
        GraphicsFont::DrawText(gmlib::smart_ptr<GraphicsFont>(), "AB", 0, 0, 16, 24, 0xFFFFFFFF);
        GraphicsFont::DrawText(font, nullptr, 0, 0, 16, 24, 0xFFFFFFFF);
        return driver->draws.size() - before;
    }());
}

}  // namespace
