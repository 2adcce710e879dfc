#include "game/scenes/SceneContinue.h"

#include <algorithm>

#include "game/app/GameThread.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/Graphics2D.h"

namespace game {

using namespace scenes;

int CSceneContinue::Init(GameThread*) {
    texture = LoadPicture(L"continue/continue.png");
    return 0;
}

void CSceneContinue::Update(GameThread* context) {
    if (exitFrames < 0 && frameCount > 4 && Triggered(context, kPadRightWeapon)) {
        PlayCursorSound(context, choice == 0 ? GameThread::kCursorDecide : GameThread::kCursorCancel);
        exitFrames = kExitFrames;
    }
    if (exitFrames < 0) {
        const bool up = Triggered(context, kPadUp);
        const bool down = Triggered(context, kPadDown);
        int next = choice;
        if (up && !down) next = 0;
        if (down && !up) next = 1;
        if (next != choice) {
            choice = next;
            PlayCursorSound(context, GameThread::kCursorMove);
        }
    } else if (--exitFrames == 0) {
        context->ReleaseBattle();
        gmlib::ISceneManager* scenes = context->GetSceneManager();
        scenes->PopScene();
        if (choice == 1)
            scenes->PopScene();
        else
            scenes->PushScene(kLoadingScene);
    }
    ++frameCount;
}

void CSceneContinue::Draw(GameThread* context) {
    // The held battle draws its last picture again, behind the menu.
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (!battle.IsEmpty()) battle->Draw(false);
    dxlib::Graphics2D g;
    g.Begin();
    g.primitiveColor = static_cast<D3DCOLOR>(std::min(frameCount, 16) * 128 / 16) << 24;
    g.FillRect(0, 0, 640, 480);
    const dxlib::Texture* t = texture.get();
    g.DrawTextureRect(t, 320, 184, RECT{0, 0, 240, 48}, dxlib::kAnchorCenterX);
    const RECT selected{0, 48, 328, 80};
    const RECT unselected{0, 80, 328, 112};
    g.DrawTextureRect(t, 320, 232, choice == 0 ? selected : unselected, dxlib::kAnchorCenterX);
    g.DrawTextureRect(t, 320, 232, RECT{240, 8, 320, 40}, dxlib::kAnchorCenterX);
    g.DrawTextureRect(t, 320, 264, choice == 1 ? selected : unselected, dxlib::kAnchorCenterX);
    g.DrawTextureRect(t, 320, 264, RECT{320, 8, 400, 40}, dxlib::kAnchorCenterX);
    if (exitFrames >= 0) {
        g.primitiveColor = static_cast<D3DCOLOR>(255 - exitFrames * 255 / kExitFrames) << 24;
        g.FillRect(0, 0, 640, 480);
    }
}

}  // namespace game
