// Makes the scene of a scene id (0 Title ... 15 Continue). Stateless. It sits beside the scenes it
// makes, above the game thread: the program hands one to the application (game/app/main).
#pragma once

#include "framework/Scene.h"

namespace game {

class CSceneFactory : public gmlib::ISceneFactory {
public:
    // Ids are 0..15. Leaves `scene` empty for id 8, for an id outside 0..15 and for an id whose
    // scene class is not part of the program yet; the game loop then ends as for an empty stack.
    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int id) override;
};

}  // namespace game
