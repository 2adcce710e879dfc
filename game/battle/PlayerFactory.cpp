#include "game/battle/PlayerFactory.h"

#include <utility>

namespace game {

namespace {
PlayerCreator& TestCreator() {
    static PlayerCreator creator;
    return creator;
}
}  // namespace

gmlib::smart_ptr<IPlayer> CreatePlayer(int number, int side) {
    if (number < 0 || number > 7) return gmlib::smart_ptr<IPlayer>();
    if (const PlayerCreator& creator = TestCreator(); creator) {
        if (IPlayer* player = creator(number, side); player != nullptr)
            return gmlib::smart_ptr<IPlayer>(player);
    }
    // The eight character classes come with their own code; until then no number is creatable.
    return gmlib::smart_ptr<IPlayer>();
}

void SetPlayerCreatorForTests(PlayerCreator creator) {
    TestCreator() = std::move(creator);
}

}  // namespace game
