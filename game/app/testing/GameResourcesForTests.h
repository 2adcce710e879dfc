// The game's own mesh, texture and effect loaders, installed for the lifetime of the object (tests of
// code that loads through game/services/GameResources.h).
#pragma once

#include "game/app/BattleLifecycleLoaders.h"

namespace game::testing {

class ScopedGameResources {
public:
    ScopedGameResources();
    ~ScopedGameResources();
    ScopedGameResources(const ScopedGameResources&) = delete;
    ScopedGameResources& operator=(const ScopedGameResources&) = delete;

private:
    GameResources resources;
};

}  // namespace game::testing
