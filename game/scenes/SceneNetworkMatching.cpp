/*
 * Shows the match announcement for a fixed span. Init loads the banner sheet from the game center
 * folder and starts the jingle. Update counts frames and pops the scene once kShownFrames is
 * reached. Draw layers the darkened captured screen, then the banner, then the closing fade.
 */
#include "game/scenes/SceneNetworkMatching.h"

#include "game/app/FileLoader.h"
#include "game/app/GameThread.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/DirectSound.h"
#include "graphics/Graphics2D.h"

namespace game {

using namespace scenes;

int CSceneNetworkMatching::Init(GameThread* context) {
    FileLoader& files = FileLoader::GetInstance();
    files.Push(L"gamecenter/");
    atlas = LoadPicture(L"gamecenter_all.png");
    files.Pop();
    context->ReleaseBattle();
    jingle = gmlib::smart_ptr<dxlib::ISoundBuffer>(
        dxlib::DirectSound::GetInstance()->LoadSound(&files, L"matching/matching.wav"));
    if (!jingle.IsEmpty()) jingle->Play(0);
    return 0;
}

void CSceneNetworkMatching::Update(GameThread* context) {
    if (frameCount >= kShownFrames) {
        context->ReleaseCapturedScreen();
        context->GetSceneManager()->PopScene();
    }
    ++frameCount;
}

void CSceneNetworkMatching::Draw(GameThread* context) {
    dxlib::Graphics2D g;
    g.Begin();
    DrawDialogBackground(g, context);
    // The banner is the atlas strip 640 x 94 from y 929, centred on the 640 x 480 screen.
    g.DrawTextureRect(atlas.get(), 320, 240, RECT{0, 929, 640, 1023},
                      dxlib::kAnchorCenterX | dxlib::kAnchorCenterY);
    DrawFadeToBlack(g, frameCount, kFadeStart);
}

}  // namespace game
