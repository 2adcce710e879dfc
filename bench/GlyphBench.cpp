// The glyph font on the null back end: characters drawn per second once their glyphs are cached,
// and the cost of a cache miss (GDI rasterises the glyph and a texture is made and filled).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "framework/SmartPtr.h"
#include "graphics/Direct3D.h"
#include "graphics/GraphicsFont.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/win32/CodePage.h"

namespace {

// Draws nothing and records nothing, so that only the font's own work is measured.
class SilentDriver : public d3d9null::NullDriver {
public:
    HRESULT Draw(const d3d9::DeviceState&, const d3d9::DrawCall&) override { return D3D_OK; }
};

class SilentAdapter : public d3d9null::NullAdapter {
public:
    std::unique_ptr<d3d9::Driver> CreateDriver(HWND, DWORD, const D3DPRESENT_PARAMETERS&,
                                               HRESULT* result) override {
        *result = D3D_OK;
        return std::make_unique<SilentDriver>();
    }
};

// A stored null device inside a scene, and the game's font.
struct Setup {
    Setup() {
        IDirect3D9* d3d = new IDirect3D9(std::make_shared<SilentAdapter>());
        IDirect3DDevice9* device = dxlib::Direct3D::CreateDevice(d3d, nullptr, 640, 480, D3DMULTISAMPLE_NONE);
        d3d->Release();
        dxlib::Direct3D::GetInstance()->SetDevice(device);
        device->BeginScene();
        device->Release();
        font = gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create());
    }
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
};

// A line of a player name and a network message: ASCII, kana and kanji, 40 cells.
const std::string kLine =
    "Player 1: \x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD \x90\xED\x93\xAC\x8A\x4A\x8E\x6E! \xB1\xB2\xB3";

void BM_GlyphsCached(benchmark::State& state) {
    Setup setup;
    if (setup.font.get() == nullptr) {
        state.SkipWithError("no font");
        return;
    }
    dxlib::GraphicsFont::DrawText(setup.font, kLine.c_str(), 0, 0, 16, 24, 0xFFFFFFFF);  // fills the cache
    int characters = 0;
    for (const char* p = kLine.c_str(); *p != 0; ++characters)
        p += IsDBCSLeadByte(static_cast<BYTE>(*p)) ? 2 : 1;
    for (auto _ : state) dxlib::GraphicsFont::DrawText(setup.font, kLine.c_str(), 0, 0, 16, 24, 0xFFFFFFFF);
    state.SetItemsProcessed(state.iterations() * characters);
}
BENCHMARK(BM_GlyphsCached);

// Each iteration draws one kanji not yet cached; the cache is emptied, untimed, when the first
// level of JIS kanji has been drawn once.
void BM_GlyphCacheMiss(benchmark::State& state) {
    Setup setup;
    if (setup.font.get() == nullptr) {
        state.SkipWithError("no font");
        return;
    }
    int lead = 0x89;
    int trail = 0x40;
    for (auto _ : state) {
        const char text[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
        dxlib::GraphicsFont::DrawText(setup.font, text, 0, 0, 16, 24, 0xFFFFFFFF);
        if (++trail == 0x7F) ++trail;
        if (trail > 0xFC) {
            trail = 0x40;
            if (++lead > 0x97) {
                state.PauseTiming();
                lead = 0x89;
                setup.font->OnLostDevice();
                setup.font->OnResetDevice();
                state.ResumeTiming();
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlyphCacheMiss);

}  // namespace
