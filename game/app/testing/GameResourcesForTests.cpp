#include "game/app/testing/GameResourcesForTests.h"

namespace game::testing {

ScopedGameResources::ScopedGameResources() {
    SetGameResourceLoader(&resources);
}

ScopedGameResources::~ScopedGameResources() {
    SetGameResourceLoader(nullptr);
}

}  // namespace game::testing
