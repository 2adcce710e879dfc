/*
 * Pause menu of replay playback: item 0 resumes, item 1 returns to the browser, and each later
 * item restarts playback from one recorded round. The pause scene is popped first in every case.
 * Returning to the browser also pops the playback scene and empties the configured playlist, so
 * the browser's Init finds nothing to continue.
 */
#include "game/scenes/ScenePauseVideo.h"

#include "framework/StringUtil.h"
#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/battle/Battle.h"
#include "game/scenes/SceneSupport.h"

namespace game {

using namespace scenes;

namespace {

constexpr int kBackToBrowser = 1;
constexpr int kFirstRound = 2;

// No item of this menu is ever refused.
bool NeverRefused(int) {
    return false;
}

}  // namespace

int CScenePauseVideo::Init(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    std::vector<std::string> items{ShiftJis(L"キャンセル"), ShiftJis(L"リプレイ選択画面に戻る")};
    const int rounds = battle.IsEmpty() ? 0 : battle->GetRoundCount();
    const std::string roundFormat = ShiftJis(L"Round%dから再生");
    for (int r = 0; r < rounds; ++r) items.push_back(FormatString(roundFormat.c_str(), r + 1));
    menu.Open(context, std::move(items), kBackToBrowser);
    if (!battle.IsEmpty()) battle->PauseBgm();
    return 0;
}

void CScenePauseVideo::Update(GameThread* context) {
    const int chosen = menu.Update(context, NeverRefused);
    if (chosen >= 0) Apply(context, chosen);
}

void CScenePauseVideo::Apply(GameThread* context, int item) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    gmlib::ISceneManager* scenes = context->GetSceneManager();
    scenes->PopScene();
    if (item == kBackToBrowser) {
        scenes->PopScene();
        CConfig::GetInstance().replayFiles.clear();
        return;
    }
    if (battle.IsEmpty()) return;
    if (item == 0)
        battle->ResumeBgm();
    else
        battle->StartRound(item - kFirstRound);
}

void CScenePauseVideo::Draw(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (!battle.IsEmpty()) battle->Draw(false);
    menu.Draw(NeverRefused);
}

}  // namespace game
