/*
 * Builds the pause menu from the battle held by the game thread, hands it to PauseMenu and applies
 * a confirmed item. Init fixes the item list and the practice flag once. Update and Draw both ask
 * IsRefused, so refusals follow the battle's current state while the texts stay as built. Every
 * confirmation pops the pause scene, and ending the battle also pops the scene below it.
 */
#include "game/scenes/ScenePause.h"

#include "game/app/GameThread.h"
#include "game/battle/Battle.h"
#include "game/scenes/SceneSupport.h"

namespace game {

using namespace scenes;

namespace {

// Item indices of the practice list, in the order Init pushes them; arcade has only kCancel and
// its end item at index 1.
enum PracticeItem { kCancel = 0, kSlow = 1, kCpu = 2, kSides = 3, kEndless = 4, kEnd = 5 };

}  // namespace

int CScenePause::Init(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    std::vector<std::string> items;
    items.push_back(ShiftJis(L"キャンセル"));
    practice = !battle.IsEmpty() && battle->GetMode() == kPracticeMode;
    if (practice) {
        items.push_back(
            ShiftJis(battle->GetGameSpeed() == 60 ? L"スローモードにする" : L"スローモードを解除"));
        items.push_back(ShiftJis(battle->IsCpuActive() ? L"CPUを止める" : L"CPUを動かす"));
        items.push_back(ShiftJis(battle->IsSidesSwapped() ? L"1Pを操作する" : L"2Pを操作する"));
        items.push_back(ShiftJis(battle->IsEndlessMode() ? L"時間無制限・HP自動回復モードに設定されています"
                                                         : L"時間無制限・HP自動回復モードにする"));
    }
    items.push_back(ShiftJis(L"バトルを終了する"));
    // last is 1 in arcade and 5 in practice.
    const int last = static_cast<int>(items.size()) - 1;
    menu.Open(context, std::move(items), last);
    if (!battle.IsEmpty()) battle->PauseBgm();
    return 0;
}

bool CScenePause::IsRefused(GameThread* context, int item) const {
    if (!practice) return false;
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (battle.IsEmpty()) return false;
    // Swapping sides is allowed only during the intro or the fight.
    if (item == kSides) return battle->GetState() != IBattle::kIntro && battle->GetState() != IBattle::kFight;
    if (item == kEndless) return battle->IsEndlessMode();
    return false;
}

void CScenePause::Update(GameThread* context) {
    const int chosen = menu.Update(context, [&](int item) { return IsRefused(context, item); });
    if (chosen >= 0) Apply(context, chosen);
}

void CScenePause::Apply(GameThread* context, int item) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    gmlib::ISceneManager* scenes = context->GetSceneManager();
    const int last = static_cast<int>(menu.GetItems().size()) - 1;
    // The end item is the last one, and item != 0 keeps cancel from matching it. This check runs
    // before the practice switch because in arcade the end item shares index 1 with kSlow.
    if (item == last && item != 0) {
        scenes->PopScene();
        scenes->PopScene();
        return;
    }
    scenes->PopScene();
    if (battle.IsEmpty()) return;
    battle->ResumeBgm();
    if (!practice) return;
    switch (item) {
        case kSlow:
            // Slow mode toggles between speeds 60 and 50; Init picks the item's text by the same
            // test.
            battle->SetGameSpeed(battle->GetGameSpeed() == 60 ? 50 : 60);
            break;
        case kCpu:
            battle->SetCpuActive(!battle->IsCpuActive());
            break;
        case kSides:
            battle->SwapSides();
            break;
        case kEndless:
            battle->SetEndlessMode();
            break;
        default:
            break;
    }
}

void CScenePause::Draw(GameThread* context) {
    const gmlib::smart_ptr<IBattle> battle = context->GetBattle();
    if (!battle.IsEmpty()) battle->Draw(false);
    menu.Draw([&](int item) { return IsRefused(context, item); });
}

}  // namespace game
