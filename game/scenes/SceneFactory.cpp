#include "game/scenes/SceneFactory.h"

#include "game/scenes/SceneCharacterSelect.h"
#include "game/scenes/SceneContinue.h"
#include "game/scenes/SceneEnding.h"
#include "game/scenes/SceneStageSelect.h"
#include "game/scenes/SceneTitle.h"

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
        case 14:
            made = new CSceneEnding;
            break;
        case 15:
            made = new CSceneContinue;
            break;
        // TODO(battle and replay scenes): loading (9), battle (10), pause (11), replay browser (12) and
        // replay pause (13) join as their classes land, then the network scenes (3-7). Until then they are
        // refused like id 8.
        default:
            break;
    }
    if (made != nullptr) scene = gmlib::smart_ptr<gmlib::IScene>(made);
    return scene;
}

}  // namespace game
