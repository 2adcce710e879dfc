#include "game/scenes/SceneFactory.h"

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
        case 0:
            made = new CSceneTitle;
            break;
        case 1:
            made = new CSceneCharacterSelect;
            break;
        case 2:
            made = new CSceneStageSelect;
            break;
        case 3:
            made = new CSceneNetwork;
            break;
        case 4:
            made = new CSceneNetworkGameCenter;
            break;
        case 5:
            made = new CSceneNetworkMatching;
            break;
        case 6:
            made = new CSceneNetworkCharacterSelect;
            break;
        case 7:
            made = new CSceneNetworkErrorDialog;
            break;
        case 9:
            made = new CSceneLoading;
            break;
        case 10:
            made = new CSceneBattle;
            break;
        case 11:
            made = new CScenePause;
            break;
        case 12:
            made = new CSceneVideoSelect;
            break;
        case 13:
            made = new CScenePauseVideo;
            break;
        case 14:
            made = new CSceneEnding;
            break;
        case 15:
            made = new CSceneContinue;
            break;
        default:
            break;
    }
    if (made != nullptr) scene = gmlib::smart_ptr<gmlib::IScene>(made);
    return scene;
}

}  // namespace game
