#include "game/scenes/SceneNetworkErrorDialog.h"

#include <algorithm>

#include "game/app/GameThread.h"
#include "graphics/Graphics2D.h"

namespace game {

namespace {

bool BattleLoading(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    return !battle.IsEmpty() && battle->IsLoading();
}

}  // namespace

int CSceneNetworkErrorDialog::Init(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (!battle.IsEmpty() && battle->IsLoading()) battle->StopLoading(false);
    context->SetRelayPhase(0);
    return 0;
}

void CSceneNetworkErrorDialog::Update(GameThread* context) {
    if (frameCount >= kShownFrames && !BattleLoading(context)) {
        context->SetErrorKind(0);
        context->ReleaseBattle();
        context->ReleaseCapturedScreen();
        context->GetSceneManager()->PopScene();
    }
    ++frameCount;
}

void CSceneNetworkErrorDialog::Draw(GameThread* context) {
    dxlib::Graphics2D g;
    g.Begin();
    const gmlib::smart_ptr<dxlib::Texture> background = context->GetCapturedScreen();
    if (!background.IsEmpty()) {
        g.textureColor = 0xff808080;
        g.DrawTexture(background.get(), 0, 0, 640, 480, 0, 0, static_cast<int>(background->levelDesc.Width),
                      static_cast<int>(background->levelDesc.Height), 0);
        g.textureColor = 0xffffffff;
    }
    static constexpr int kStripY[] = {-1, 0, 64, 192};
    const int kind = context->GetErrorKind();
    if (kind >= 1 && kind <= 3) {
        g.DrawTexture(context->GetNetworkShutdownTexture(), 320, 240, 512, 64, 0, kStripY[kind], 512, 64,
                      dxlib::kAnchorCenterX | dxlib::kAnchorCenterY);
    }
    if (frameCount > kFadeStart) {
        const int alpha = std::min(frameCount - kFadeStart, 32) * 255 / 32;
        g.primitiveColor = static_cast<D3DCOLOR>(alpha) << 24;
        g.FillRect(0, 0, 640, 480);
    }
}

}  // namespace game
