/*
 * Title menu. Init resets the match description and loads the title sheet, plus the information
 * picture on the first start only. While infoFrame is not -1, Update runs only the information
 * picture. Otherwise it moves the cursor kept on the game thread, and on confirm Choose fills the
 * match description and pushes the next scene. Draw stacks the background, logo, five bars, footer
 * and an animated highlight, then the growing information box.
 */
#include "game/scenes/SceneTitle.h"

#include <algorithm>

#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/Graphics2D.h"

namespace game {

using namespace scenes;

int CSceneTitle::Init(GameThread* context) {
    context->ReleaseBattle();
    // Each visit starts from a fresh match description, with the CPU level taken from the
    // configuration.
    context->GetBattleInfo() = BattleInfo();
    context->GetBattleInfo().cpuLevel = CConfig::GetInstance().CpuLevel;
    FileLoader& files = FileLoader::GetInstance();
    // The pushed folder is the base for both LoadPicture calls and is popped after them.
    files.Push(L"title/");
    titleTexture = LoadPicture(L"title_all.png");
    if (context->IsFirstStart()) {
        context->ClearFirstStart();
        infoFrame = 0;
        infoTexture = LoadPicture(L"info.png");
    }
    files.Pop();
    return 0;
}

void CSceneTitle::Update(GameThread* context) {
    if (infoFrame >= 0) {
        if (infoFrame == 0) PlayCursorSound(context, GameThread::kCursorDecide);
        ++infoFrame;
        // The picture cannot be dismissed until infoFrame passes 31. The return keeps the menu
        // idle while the picture is shown.
        if (infoFrame > 31 && (Triggered(context, kPadRightWeapon) || Triggered(context, kPadDash))) {
            infoFrame = -1;
            PlayCursorSound(context, GameThread::kCursorCancel);
        }
        return;
    }
    int cursor = context->GetTitleCursor();
    // Confirm is ignored during the first five updates, which only move the cursor.
    if (frameCount < 5 || !Triggered(context, kPadRightWeapon)) {
        int d = 0;
        if (Triggered(context, kPadUp)) d -= 1;
        if (Triggered(context, kPadDown)) d += 1;
        if (d != 0) PlayCursorSound(context, GameThread::kCursorMove);
        // A cursor kept from elsewhere out of range is brought back into the menu first.
        cursor = (std::clamp(cursor, 0, kItemCount - 1) + kItemCount + d) % kItemCount;
        context->SetTitleCursor(cursor);
    } else {
        Choose(context, cursor);
    }
    ++frameCount;
}

void CSceneTitle::Choose(GameThread* context, int cursor) {
    BattleInfo& info = context->GetBattleInfo();
    const CConfig& config = CConfig::GetInstance();
    gmlib::ISceneManager* scenes = context->GetSceneManager();
    switch (cursor) {
        case kArcade:
            PlayCursorSound(context, GameThread::kCursorDecide);
            info.mode = 0;
            info.inputFlag[0] = config.twinStick ? 1 : 0;  // the player's side; the CPU's keeps its own
            info.localSide = 0;
            scenes->PushScene(kCharacterSelectScene);
            break;
        case kPractice:
            PlayCursorSound(context, GameThread::kCursorDecide);
            info.mode = 1;
            info.inputFlag[0] = config.twinStick ? 1 : 0;
            info.inputFlag[1] = config.twinStick ? 1 : 0;
            info.localSide = 0;
            scenes->PushScene(kCharacterSelectScene);
            break;
        case kNetwork:
            PlayCursorSound(context, GameThread::kCursorDecide);
            info.mode = 2;
            scenes->PushScene(kNetworkScene);
            break;
        case kReplay:
            PlayCursorSound(context, GameThread::kCursorDecide);
            // Mode numbers set here: 0 arcade, 1 practice, 2 network, 4 replay.
            info.mode = 4;
            info.recordReplay = false;
            info.localSide = 0;
            // An empty folder stack makes the replay browser start again at its top folder.
            context->GetReplayFolders().clear();
            scenes->PushScene(kVideoSelectScene);
            break;
        default:
            // kEnd, and any other value, pops the title scene.
            PlayCursorSound(context, GameThread::kCursorCancel);
            scenes->PopScene();
            break;
    }
}

void CSceneTitle::Draw(GameThread* context) {
    dxlib::Graphics2D g;
    g.Begin();
    const dxlib::Texture* atlas = titleTexture.get();
    g.DrawTextureRect(atlas, 0, 0, RECT{0, 0, 640, 480}, 0);
    g.DrawTextureRect(atlas, 320, 0, RECT{0, 480, 640, 728}, dxlib::kAnchorCenterX);
    const int cursor = context->GetTitleCursor();
    for (int i = 0; i < kItemCount; ++i) {
        const RECT bar = i == cursor ? RECT{640, 0, 1024, 32} : RECT{640, 32, 1024, 64};
        g.DrawTextureRect(atlas, 320, 256 + 32 * i, bar, dxlib::kAnchorCenterX);
        g.DrawTextureRect(atlas, 320, 256 + 32 * i, RECT{640, 64 + 32 * i, 1024, 96 + 32 * i},
                          dxlib::kAnchorCenterX);
    }
    g.DrawTextureRect(atlas, 320, 480, RECT{640, 224, 1024, 288},
                      dxlib::kAnchorCenterX | dxlib::kAnchorBottom);
    // The highlight cycles through 7 frames, each held 3 updates, so one cycle takes 21 updates.
    const int f = (frameCount / 3) % 7;
    g.DrawTextureRect(atlas, 320, 256 + 32 * cursor, RECT{0, 736 + 32 * f, 640, 768 + 32 * f},
                      dxlib::kAnchorCenterX);
    if (infoFrame >= 0) {
        // The box grows over 16 frames to 600 x 440 around the centre; at infoFrame 8 it is 300 x
        // 220. The picture appears only at full size.
        const int n = std::min(infoFrame, 16);
        g.primitiveColor = 0x80000060;
        const int width = n * 600 / 16;
        const int height = n * 440 / 16;
        g.FillRect(320 - width / 2, 240 - height / 2, width, height);
        if (n == 16 && !infoTexture.IsEmpty()) {
            const dxlib::Texture* info = infoTexture.get();
            g.DrawTexture(
                info, 0, 0, static_cast<int>(info->levelDesc.Width), static_cast<int>(info->levelDesc.Height),
                0, 0, static_cast<int>(info->levelDesc.Width), static_cast<int>(info->levelDesc.Height), 0);
        }
    }
}

}  // namespace game
