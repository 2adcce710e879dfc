#include "game/scenes/SceneFactory.h"

#include "game/app/SceneId.h"
#include "game/scenes/SceneBattle.h"
#include "game/scenes/SceneCharacterSelect.h"
#include "game/scenes/SceneContinue.h"
#include "game/scenes/SceneEnding.h"
#include "game/scenes/SceneLoading.h"
#include "game/scenes/SceneNetwork.h"
#include "game/scenes/SceneNetworkCharacterSelect.h"
#include "game/scenes/SceneNetworkErrorDialog.h"
#include "game/scenes/SceneNetworkGameCenter.h"
#include "game/scenes/SceneNetworkMatching.h"
#include "game/scenes/ScenePause.h"
#include "game/scenes/ScenePauseVideo.h"
#include "game/scenes/SceneStageSelect.h"
#include "game/scenes/SceneTitle.h"
#include "game/scenes/SceneVideoSelect.h"

namespace game {

gmlib::smart_ptr<gmlib::IScene>& CSceneFactory::Create(gmlib::smart_ptr<gmlib::IScene>& scene, int id) {
    scene.Release();
    gmlib::IScene* made = nullptr;
    switch (id) {
        case kTitleScene:
            made = new CSceneTitle;
            break;
        case kCharacterSelectScene:
            made = new CSceneCharacterSelect;
            break;
        case kStageSelectScene:
            made = new CSceneStageSelect;
            break;
        case kNetworkScene:
            made = new CSceneNetwork;
            break;
        case kNetworkGameCenterScene:
            made = new CSceneNetworkGameCenter;
            break;
        case kNetworkMatchingScene:
            made = new CSceneNetworkMatching;
            break;
        case kNetworkCharacterSelectScene:
            made = new CSceneNetworkCharacterSelect;
            break;
        case kNetworkErrorDialogScene:
            made = new CSceneNetworkErrorDialog;
            break;
        case kLoadingScene:
            made = new CSceneLoading;
            break;
        case kBattleScene:
            made = new CSceneBattle;
            break;
        case kPauseScene:
            made = new CScenePause;
            break;
        case kVideoSelectScene:
            made = new CSceneVideoSelect;
            break;
        case kPauseVideoScene:
            made = new CScenePauseVideo;
            break;
        case kEndingScene:
            made = new CSceneEnding;
            break;
        case kContinueScene:
            made = new CSceneContinue;
            break;
        // TODO(network play): the network scenes (3-7) join as their classes land. Until then they
        // are refused like id 8.
        default:
            break;
    }
    if (made != nullptr) scene = gmlib::smart_ptr<gmlib::IScene>(made);
    return scene;
}

}  // namespace game
