/*
 * Small helpers the scenes share: pad checks, cursor sounds, picture loading with an optional
 * observer, Shift-JIS text, shadowed text, the dialog background, the fade to black, file-name
 * formatting and index range checks. The picture-load observer is the only state they keep.
 */
#include "game/scenes/SceneSupport.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "framework/StringUtil.h"
#include "game/app/FileLoader.h"
#include "game/app/GameTextureLoader.h"

namespace game::scenes {

void PlayCursorSound(GameThread* context, GameThread::CursorSound which) {
    if (dxlib::ISoundBuffer* sound = context->GetCursorSound(which)) sound->Play(0);
}

bool Triggered(const GameThread* context, std::uint32_t mask) {
    return context->IsButtonTriggered(mask, 0);
}

bool Repeated(const GameThread* context, std::uint32_t mask, int frame) {
    // For example, with the mask held 20 frames or more, the result is true on frames 30 and 36
    // but not on 31.
    return Triggered(context, mask) || (context->GetButtonHoldFrames(mask) >= 20 && frame % 6 == 0);
}

namespace {

std::function<void(const dxlib::Texture*, const std::string&)>& PictureLoadObserver() {
    // A function-local static built on first use. It stays empty until a test sets it, and while
    // it is empty LoadPicture skips building the path.
    static std::function<void(const dxlib::Texture*, const std::string&)> observer;
    return observer;
}

}  // namespace

void SetPictureLoadObserver(std::function<void(const dxlib::Texture*, const std::string& path)> observer) {
    PictureLoadObserver() = std::move(observer);
}

gmlib::smart_ptr<dxlib::Texture> LoadPicture(const std::wstring& name, D3DCOLOR colorKey) {
    gmlib::smart_ptr<dxlib::Texture> picture(GameTextureLoader().Load(name, colorKey));
    if (PictureLoadObserver() && !picture.IsEmpty()) {
        // The reported path is the loader's current folder plus the name, with backslashes turned
        // to slashes and each wide character converted to char one by one.
        std::wstring path = std::wstring(FileLoader::GetInstance().GetCurrent()) + name;
        std::replace(path.begin(), path.end(), L'\\', L'/');
        PictureLoadObserver()(picture.get(), std::string(path.begin(), path.end()));
    }
    return picture;
}

std::string ShiftJis(const wchar_t* text) {
    std::string narrow;
    // A failed conversion yields an empty string rather than a partial one.
    if (gmlib::ToNarrow(text, narrow) != 0) narrow.clear();
    return narrow;
}

void DrawShadowedText(dxlib::Graphics2D& g, const gmlib::smart_ptr<dxlib::GraphicsFont>& font,
                      const std::string& text, int x, int y, float width, float height, D3DCOLOR color,
                      D3DCOLOR shadow, int offset, int flags) {
    // The shadow is drawn first so the text covers it; primitiveColor is left at `color`
    // afterwards.
    g.primitiveColor = shadow;
    g.DrawText(font, width, height, x + offset, y + offset, text.c_str(), flags);
    g.primitiveColor = color;
    g.DrawText(font, width, height, x, y, text.c_str(), flags);
}

void DrawDialogBackground(dxlib::Graphics2D& g, const GameThread* context) {
    const gmlib::smart_ptr<dxlib::Texture> background = context->GetCapturedScreen();
    if (background.IsEmpty()) return;
    g.textureColor = 0xff808080;
    g.DrawTexture(background.get(), 0, 0, 640, 480, 0, 0, static_cast<int>(background->levelDesc.Width),
                  static_cast<int>(background->levelDesc.Height), 0);
    // Restores the full-white tint so later texture draws are not darkened.
    g.textureColor = 0xffffffff;
}

int FadeToBlackAlpha(int frameCount, int fadeStart) {
    // With fadeStart 148: frame 148 gives 0, frame 164 gives 16 * 255 / 32 = 127, and frame 180 or
    // later gives 255.
    return frameCount > fadeStart ? std::min(frameCount - fadeStart, 32) * 255 / 32 : 0;
}

void DrawFadeToBlack(dxlib::Graphics2D& g, int frameCount, int fadeStart) {
    const int alpha = FadeToBlackAlpha(frameCount, fadeStart);
    if (alpha == 0) return;
    // Alpha goes in the top byte and the colour bits stay zero, which gives black.
    g.primitiveColor = static_cast<D3DCOLOR>(alpha) << 24;
    g.FillRect(0, 0, 640, 480);
}

std::wstring NumberedName(const wchar_t* format, int number) {
    wchar_t buffer[64];
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], format, number);
    return buffer;
}

int CheckedIndex(int value, int count, int fallback) {
    return value >= 0 && value < count ? value : fallback;
}

}  // namespace game::scenes
