/*
 * Shows the reason network play ended for a fixed time, then pops itself. Init cancels a battle
 * that is still loading and resets the relay phase. Update waits until kShownFrames have passed
 * and no battle is loading, then clears the error kind, releases the battle and the captured
 * screen, and pops. Draw puts the shutdown strip chosen by the error kind over the dialog
 * background and fades to black from kFadeStart.
 */
#include "game/scenes/SceneNetworkErrorDialog.h"

#include "game/app/GameThread.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/Graphics2D.h"

namespace game {

namespace {

// True only while a battle exists and is still loading; the dialog cannot close before that ends.
bool BattleLoading(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    return !battle.IsEmpty() && battle->IsLoading();
}

}  // namespace

int CSceneNetworkErrorDialog::Init(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (!battle.IsEmpty() && battle->IsLoading()) battle->StopLoading(false);
    context->GetNetwork().SetRelayPhase(0);
    return 0;
}

void CSceneNetworkErrorDialog::Update(GameThread* context) {
    // Both conditions are checked on every frame, so a slow stop holds the dialog past 120 frames.
    if (frameCount >= kShownFrames && !BattleLoading(context)) {
        // The error kind is cleared before the pop, so the scene underneath no longer sees it.
        context->GetNetwork().SetErrorKind(0);
        context->ReleaseBattle();
        context->ReleaseCapturedScreen();
        context->GetSceneManager()->PopScene();
    }
    ++frameCount;
}

void CSceneNetworkErrorDialog::Draw(GameThread* context) {
    dxlib::Graphics2D g;
    g.Begin();
    scenes::DrawDialogBackground(g, context);
    // Source rows in the shutdown texture by error kind: 1 takes y 0, 2 takes 64 and 3 takes 192.
    // Entry 0 is a placeholder that the range check never reaches.
    static constexpr int kStripY[] = {-1, 0, 64, 192};
    const int kind = context->GetNetwork().GetErrorKind();
    if (kind >= 1 && kind <= 3) {
        g.DrawTexture(context->GetNetworkShutdownTexture(), 320, 240, 512, 64, 0, kStripY[kind], 512, 64,
                      dxlib::kAnchorCenterX | dxlib::kAnchorCenterY);
    }
    scenes::DrawFadeToBlack(g, frameCount, kFadeStart);
}

}  // namespace game
