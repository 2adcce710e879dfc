#include "game/app/SceneFactory.h"

namespace game {

gmlib::smart_ptr<gmlib::IScene>& CSceneFactory::Create(gmlib::smart_ptr<gmlib::IScene>& scene, int id) {
    scene.Release();
    // TODO(#31): the local scenes (0-2, 9-15) join here as their classes land, then the network
    // scenes (3-7). Until then every id is refused like id 8.
    (void)id;
    return scene;
}

}  // namespace game
