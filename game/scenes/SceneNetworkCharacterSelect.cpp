/*
 * Runs the network character select for both sides at once: each side's cursor and decision are
 * driven by the pad word of the same number, so every client steps both players from the same
 * relayed input. Init loads the atlas, circles, jingle and font, and takes any side the server
 * already chose as decided. Update counts each side's frames since a move and since its decision,
 * counts the time limit down until both have decided, and then runs an end counter. At kSendFrame
 * of that counter it sends the local side's cursor to the server once. Draw layers background,
 * portraits, circles, panels, cursors, ping and the fade.
 */
#include "game/scenes/SceneNetworkCharacterSelect.h"

#include <algorithm>
#include <cstdio>

#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/CharacterSelectView.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/DirectSound.h"
#include "graphics/Graphics2D.h"

namespace game {

using namespace scenes;

namespace {

constexpr D3DCOLOR kTextColor = 0xff70ffff;

}  // namespace

// Releases any battle still held before this match's assets are loaded.
int CSceneNetworkCharacterSelect::Init(GameThread* context) {
    context->ReleaseBattle();
    FileLoader& files = FileLoader::GetInstance();
    files.Push(L"character_select/");
    atlas = LoadPicture(L"character_select.png");
    largeCircle = LoadPicture(L"layout_circle_l.png");
    smallCircle = LoadPicture(L"layout_circle_s.png");
    files.Pop();
    // The field starts at 8; Init sets it from kCharacterCount, and the cursor wrap and the preset
    // checks use this value.
    characterCount = kCharacterCount;
    const BattleInfo& info = context->GetBattleInfo();
    for (int side = 0; side < 2; ++side) {
        // The server's number is checked: it names a file and an atlas cell.
        if (info.characterId[side] >= 0) {
            // A server-chosen character is passed through CheckedIndex against characterCount
            // before it becomes a cursor, since the cursor also picks the stand picture and the
            // atlas rows.
            cursor[side] = CheckedIndex(info.characterId[side], characterCount);
            decided[side] = kPresetDecided;
        }
    }
    // The jingle is optional: a sound that fails to load leaves the pointer empty and the scene
    // plays on silently.
    jingle = gmlib::smart_ptr<dxlib::ISoundBuffer>(
        dxlib::DirectSound::GetInstance()->LoadSound(&files, L"character_select/character_select.wav"));
    if (!jingle.IsEmpty()) jingle->Play(0);
    for (int side = 0; side < 2; ++side) portrait[side] = LoadStandPicture(cursor[side], side);
    font = gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create());
    return 0;
}

void CSceneNetworkCharacterSelect::Update(GameThread* context) {
    // Read before this frame's decrement, so the decisions are forced on the Update after timeLeft
    // reaches 0, which is 900 frames from the start.
    const bool forced = timeLeft == 0;
    for (int side = 0; side < 2; ++side) {
        ++changeFrames[side];
        // Once decided, a side's counter climbs every frame; IsFrameShown and the end check read
        // it, and the side takes no more input.
        if (decided[side] >= 0) {
            ++decided[side];
            continue;
        }
        const auto word = static_cast<std::uint32_t>(side);
        // The first 5 frames ignore the decide button, but a forced timeout decides at once.
        if ((context->IsButtonTriggered(kPadRightWeapon, word) && frameCount >= 5) || forced) {
            decided[side] = 0;
            PlayCursorSound(context, GameThread::kCursorDecide);
            continue;
        }
        // Down gives +1 and Up gives -1; both pressed together cancel to 0, which neither moves
        // the cursor nor plays a sound.
        const int step = (context->IsButtonTriggered(kPadDown, word) ? 1 : 0) -
                         (context->IsButtonTriggered(kPadUp, word) ? 1 : 0);
        if (step == 0) continue;
        PlayCursorSound(context, GameThread::kCursorMove);
        // Adding characterCount keeps the sum non-negative before the modulo, so with 8 characters
        // a cursor at 0 stepping -1 gives (0 - 1 + 8) % 8 = 7 and wraps to the last character.
        cursor[side] = (cursor[side] + step + characterCount) % characterCount;
        changeFrames[side] = 0;
        portrait[side] = LoadStandPicture(cursor[side], side);
    }
    // The end counter starts only once both sides are decided. It is set to 0 and raised to 1 in
    // the same frame, and from then on the time limit stops counting down.
    if (endCounter == -1 && decided[0] >= 0 && decided[1] >= 0) endCounter = 0;
    if (endCounter >= 0) {
        ++endCounter;
    } else {
        --timeLeft;
    }
    // The counter only grows, so it equals kSendFrame on exactly one Update and the choice is sent
    // once.
    if (endCounter == kSendFrame) {
        // Any localSide other than 1 counts as side 0.
        const int local = context->GetBattleInfo().localSide == 1 ? 1 : 0;
        context->GetNetwork().SendWithSerial(
            MatchServerProtocol::C2S_SelectCharacter{.character = static_cast<std::uint32_t>(cursor[local])});
    }
    ++frameCount;
}

std::string CSceneNetworkCharacterSelect::PingText(int ping) {
    char text[32];
    // The clamp keeps the value to three digits, so 1234 prints as "ping 999 ms" and -5 as "ping
    // 000 ms".
    std::snprintf(text, sizeof text, "ping %03d ms", std::clamp(ping, 0, 999));
    return text;
}

bool CSceneNetworkCharacterSelect::IsFrameShown(int side) const {
    // For the first 60 frames after a decision the frame shows for 4 frames and hides for 4 (0–3
    // shown, 4–7 hidden, and so on). From 60 it stays on, and kPresetDecided (180) is already past
    // that.
    return decided[side] < 0 || decided[side] >= 60 || (decided[side] / 4) % 2 == 0;
}

void CSceneNetworkCharacterSelect::Draw(GameThread* context) {
    dxlib::Graphics2D g;
    g.Begin();
    DrawScrollingBackground(g, atlas.get(), frameCount);
    // Both portraits are always drawn, blinking or not.
    const bool shown[2] = {true, true};
    DrawStands(g, portrait, changeFrames, shown);
    DrawCircles(g, smallCircle.get(), largeCircle.get(), frameCount);
    DrawPanels(g, context);
    DrawCursors(g);

    g.primitiveColor = kTextColor;
    g.DrawText(font, 16, 24, 456, 456, PingText(context->GetNetwork().GetPing()).c_str(), 0);

    DrawSelectFade(g, frameCount, endCounter);
}

void CSceneNetworkCharacterSelect::DrawPanels(dxlib::Graphics2D& g, GameThread* context) const {
    const dxlib::Texture* picture = atlas.get();
    g.DrawTextureRect(picture, 320, 64, RECT{641, 0, 879, 288}, dxlib::kAnchorCenterX);
    g.DrawTextureRect(picture, 0, 377, RECT{0, 481, 224, 512}, 0);
    g.DrawTextureRect(picture, 640, 377, RECT{0, 481, 224, 512}, dxlib::kAnchorRight);
    g.DrawTextureRect(picture, 0, 344, RECT{0, 512, 80, 560}, 0);
    g.DrawTextureRect(picture, 640, 344, RECT{80, 512, 160, 560}, dxlib::kAnchorRight);
    for (int side = 0; side < 2; ++side) {
        // The name plates sit in the atlas one below the other, 32 pixels apart, so a cursor of 2
        // takes the plate from y 624 to 656.
        const RECT plate{0, 560 + 32 * cursor[side], 224, 592 + 32 * cursor[side]};
        g.DrawTextureRect(picture, side == 0 ? 40 : 600, 356, plate, side == 0 ? 0 : dxlib::kAnchorRight);
    }

    const BattleInfo& info = context->GetBattleInfo();
    for (int side = 0; side < 2; ++side) {
        const std::string& name = info.playerName[side];
        if (name.empty()) continue;
        // The plate lies apart from the roster in the atlas: scaled, a roster drawn in two pieces
        // shows a line where they meet.
        g.DrawTextureRect(picture, side == 0 ? 112 : 528, 432, RECT{608, 640, 832, 688},
                          dxlib::kAnchorCenterX | dxlib::kAnchorCenterY);
        g.primitiveColor = kTextColor;
        g.DrawText(font, 16, 24, side == 0 ? 16 : 432, 420, name.c_str(), 0);
    }

    // Steps through the four title frames, changing every 3 frames.
    const int k = (frameCount / 3) % 4;
    g.DrawTextureRect(picture, 320, 32, RECT{240, 481 + 32 * k, 576, 511 + 32 * k},
                      dxlib::kAnchorCenterX | dxlib::kAnchorCenterY);
    g.DrawTextureRect(picture, 320, 360, RECT{936, 480, 1000, 512}, dxlib::kAnchorCenterX);
    DrawCountdown(g, picture, timeLeft, 400, 24);
}

void CSceneNetworkCharacterSelect::DrawCursors(dxlib::Graphics2D& g) const {
    for (int side = 0; side < 2; ++side) DrawCharacterIcon(g, atlas.get(), cursor[side]);
    for (int side = 0; side < 2; ++side) {
        if (!IsFrameShown(side)) continue;
        const Slot slot = CharacterSlot(cursor[side]);
        // Side 0 and side 1 take their cursor frames from atlas rows 0 and 128.
        const int top = side == 0 ? 0 : 128;
        g.DrawTextureRect(atlas.get(), slot.x, slot.y, RECT{896, top, 1024, top + 64}, 0);
    }
}

}  // namespace game
