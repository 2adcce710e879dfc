// What the local scenes share: the menu bits of the pad word, the cursor sounds, picture loading
// through the game's file loader, and the range check of character and stage numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/SmartPtr.h"
#include "game/app/GameThread.h"
#include "game/services/PadBits.h"
#include "graphics/Graphics2D.h"
#include "graphics/GraphicsFont.h"
#include "graphics/Texture.h"

namespace game::scenes {

// Scene ids.
enum SceneId {
    kTitleScene = 0,
    kCharacterSelectScene = 1,
    kNetworkGameCenterScene = 4,
    kLoadingScene = 9,
    kBattleScene = 10,
    kPauseScene = 11,
    kVideoSelectScene = 12,
    kPauseVideoScene = 13,
    kEndingScene = 14,
    kContinueScene = 15,
};

// Characters and stages the scenes can show.
constexpr int kCharacterCount = 8;
constexpr int kStageCount = 8;
// Regions of a character's versus picture ("versus/character/chr_%02d_%02d.png"): the standing figure
// and its name strip; the versus screen and the replay browser show them.
constexpr RECT kVersusFigure{0, 0, 128, 256};
constexpr RECT kVersusName{128, 0, 320, 32};

// Plays one of the game thread's cursor sounds from the start; a missing sound is silent.
void PlayCursorSound(GameThread* context, GameThread::CursorSound which);

bool Triggered(const GameThread* context, std::uint32_t mask);
// Triggered, or held for at least 20 frames on a `frame` that is a multiple of 6 (menu repeat).
bool Repeated(const GameThread* context, std::uint32_t mask, int frame);

// A picture through the game's file loader (below the folders pushed on it), `colorKey` becoming
// transparent; empty when missing.
gmlib::smart_ptr<dxlib::Texture> LoadPicture(const std::wstring& name, D3DCOLOR colorKey = 0);
// Tests: told of every picture LoadPicture loads, with its name below the archives' root ("/"
// between folders); an empty function removes it.
void SetPictureLoadObserver(std::function<void(const dxlib::Texture*, const std::string& path)> observer);

// A text of the program's own in the 8-bit code page (Shift-JIS) that the font and files use.
std::string ShiftJis(const wchar_t* text);

// Shift-JIS text on the virtual screen in `color` over a shadow `offset` units right and down, glyphs
// `width` x `height`, anchored by `flags` (dxlib::kAnchor...).
void DrawShadowedText(dxlib::Graphics2D& g, const gmlib::smart_ptr<dxlib::GraphicsFont>& font,
                      const std::string& text, int x, int y, float width, float height, D3DCOLOR color,
                      D3DCOLOR shadow, int offset, int flags = 0);

// The dialog background of network play (the screen as it was when the dialog or character select
// opened) stretched over the whole screen at half brightness; nothing when there is none.
void DrawDialogBackground(dxlib::Graphics2D& g, const GameThread* context);

// The alpha of a fade to black that starts after frame `fadeStart` and is whole 32 frames later.
int FadeToBlackAlpha(int frameCount, int fadeStart);
// That fade over the whole screen.
void DrawFadeToBlack(dxlib::Graphics2D& g, int frameCount, int fadeStart);

// `printf`-style formatting of a file name with one number.
std::wstring NumberedName(const wchar_t* format, int number);

// A character or stage number from settings, a replay or the network, checked before it indexes
// a table or names a file: out-of-range numbers give `fallback`.
int CheckedIndex(int value, int count, int fallback = 0);

}  // namespace game::scenes
