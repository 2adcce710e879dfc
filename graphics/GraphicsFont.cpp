#include "graphics/GraphicsFont.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/Graphics2D.h"
#include "platform/win32/CodePage.h"

namespace dxlib {

namespace {

// "ＭＳ ゴシック"
constexpr char kFaceName[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
constexpr int kFontHeight = 32;
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

HFONT MakeFont(const std::string& faceName, int height) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = FW_DONTCARE;
    lf.lfItalic = FALSE;
    lf.lfUnderline = FALSE;
    lf.lfStrikeOut = FALSE;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    const size_t length = std::min(faceName.size(), sizeof lf.lfFaceName - 1);
    std::memcpy(lf.lfFaceName, faceName.data(), length);
    return CreateFontIndirectA(&lf);
}

DWORD TexelOf(BYTE grey) {
    const DWORD alpha = grey * 255u / 16u;
    return alpha == 0 ? 0x00FFFFFFu : (alpha << 24) | 0x00FFFFFFu;
}

}  // namespace

GraphicsFont* GraphicsFont::Create() {
    HFONT font = MakeFont(kFaceName, kFontHeight);
    if (font == nullptr) return nullptr;
    return new GraphicsFont(font, kFaceName, kFontHeight);
}

GraphicsFont::GraphicsFont(HFONT font, std::string faceName, int fontHeight)
    : hFont(font), faceName(std::move(faceName)), fontHeight(fontHeight) {}

GraphicsFont::~GraphicsFont() {
    if (hFont != nullptr) DeleteObject(hFont);
    ClearCache();
}

void GraphicsFont::ClearCache() {
    for (auto& [code, texture] : glyphCache) texture->Release();
    glyphCache.clear();
}

void GraphicsFont::OnLostDevice() {
    ClearCache();
    if (hFont != nullptr) DeleteObject(hFont);
    hFont = nullptr;
}

void GraphicsFont::OnResetDevice() {
    if (hFont == nullptr) hFont = MakeFont(faceName, fontHeight);
}

IDirect3DTexture9* GraphicsFont::Glyph(IDirect3DDevice9* device, HDC dc, int code) {
    if (const auto found = glyphCache.find(code); found != glyphCache.end()) return found->second;

    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    GLYPHMETRICS gm{};
    const auto character = static_cast<UINT>(code);
    const DWORD size = GetGlyphOutlineA(dc, character, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &kIdentity);
    std::vector<BYTE> bitmap;
    if (size != GDI_ERROR && size > 0) {
        bitmap.resize(size);
        if (GetGlyphOutlineA(dc, character, GGO_GRAY4_BITMAP, &gm, size, bitmap.data(), &kIdentity) ==
            GDI_ERROR)
            bitmap.clear();
    }
    if (size == GDI_ERROR) gm = GLYPHMETRICS{};

    // A glyph GDI cannot size still gets a cell of its own, so that it draws as a blank instead of
    // ending the text.
    const auto width = static_cast<UINT>(std::max<int>(gm.gmCellIncX, 1));
    const auto height = static_cast<UINT>(std::max<LONG>(tm.tmHeight, 1));
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD))) {
        texture->Release();
        return nullptr;
    }
    auto* bits = static_cast<BYTE*>(locked.pBits);
    for (UINT y = 0; y < height; ++y) std::memset(bits + static_cast<size_t>(y) * locked.Pitch, 0, width * 4);

    if (!bitmap.empty()) {
        const UINT rowBytes = (gm.gmBlackBoxX + 3) & ~3u;
        const UINT rows =
            std::min<UINT>(gm.gmBlackBoxY, static_cast<UINT>(bitmap.size() / std::max(rowBytes, 1u)));
        for (UINT r = 0; r < rows; ++r) {
            const LONG ty = tm.tmAscent - gm.gmptGlyphOrigin.y + static_cast<LONG>(r);
            if (ty < 0 || ty >= static_cast<LONG>(height)) continue;
            auto* row = reinterpret_cast<DWORD*>(bits + static_cast<size_t>(ty) * locked.Pitch);
            for (UINT c = 0; c < gm.gmBlackBoxX; ++c) {
                const LONG tx = gm.gmptGlyphOrigin.x + static_cast<LONG>(c);
                if (tx < 0 || tx >= static_cast<LONG>(width)) continue;
                row[tx] = TexelOf(bitmap[static_cast<size_t>(r) * rowBytes + c]);
            }
        }
    }
    texture->UnlockRect(0);
    glyphCache.emplace(code, texture);
    return texture;
}

void GraphicsFont::DrawText(const gmlib::smart_ptr<GraphicsFont>& font, const char* text, float x, float y,
                            float cellWidth, float cellHeight, D3DCOLOR color) {
    GraphicsFont* self = font.get();
    if (self == nullptr || self->hFont == nullptr || text == nullptr) return;
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    device->SetFVF(kVertex2DFvf);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, self->hFont);

    float penX = x;
    float penY = y;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
        if (*p == '\n') {
            penX = x;
            penY += cellHeight;
            ++p;
            continue;
        }
        int code = *p;
        int cells = 1;
        if (IsDBCSLeadByte(*p)) {
            // A lead byte at the end (names from the network or a replay file) has no character:
            // the terminator after it is not swallowed.
            if (p[1] == 0) break;
            code = p[0] * 256 + p[1];
            cells = 2;
        }
        p += cells;

        IDirect3DTexture9* glyph = self->Glyph(device.get(), dc, code);
        if (glyph == nullptr) break;
        const float right = penX + cellWidth * static_cast<float>(cells);
        const float bottom = penY + cellHeight;
        const Vertex2D quad[4] = {
            {penX, penY, 0.0f, 1.0f, color, 0.0f, 0.0f},
            {right, penY, 0.0f, 1.0f, color, 1.0f, 0.0f},
            {right, bottom, 0.0f, 1.0f, color, 1.0f, 1.0f},
            {penX, bottom, 0.0f, 1.0f, color, 0.0f, 1.0f},
        };
        device->SetTexture(0, glyph);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex2D));
        penX = right;
    }

    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
}

}  // namespace dxlib
