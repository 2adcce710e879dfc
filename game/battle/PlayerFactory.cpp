#include "game/battle/PlayerFactory.h"

#include <utility>

#include "framework/StringUtil.h"
#include "game/characters/player00/Create.h"
#include "game/characters/player01/Create.h"
#include "game/characters/player02/Create.h"
#include "game/characters/player03/Create.h"
#include "game/characters/player04/Create.h"
#include "game/characters/player05/Create.h"
#include "game/characters/player06/Create.h"
#include "game/characters/player07/Create.h"

namespace game {

namespace {

PlayerCreator& TestCreator() {
    static PlayerCreator creator;
    return creator;
}

bool& TestCreatorExclusive() {
    static bool exclusive = false;
    return exclusive;
}

using Creator = gmlib::smart_ptr<IPlayer> (*)(int side);

constexpr Creator kCharacters[8] = {
    &player00::Create, &player01::Create, &player02::Create, &player03::Create,
    &player04::Create, &player05::Create, &player06::Create, &player07::Create,
};

}  // namespace

gmlib::smart_ptr<IPlayer> CreatePlayer(int number, int side) {
    if (number < 0 || number > 7) return gmlib::smart_ptr<IPlayer>();
    if (const PlayerCreator& creator = TestCreator(); creator) {
        if (IPlayer* player = creator(number, side); player != nullptr)
            return gmlib::smart_ptr<IPlayer>(player);
        if (TestCreatorExclusive()) return gmlib::smart_ptr<IPlayer>();
    }
    return kCharacters[number](side);
}

gmlib::smart_ptr<IPlayer> LoadPlayer(int number, int side, IGameFileLoader& loader) {
    gmlib::smart_ptr<IPlayer> player = CreatePlayer(number, side);
    if (player.IsEmpty()) return player;
    static_cast<void>(loader.Push(FormatWString(L"player/%02d/", player->GetCharacterId())));
    const bool loaded = player->LoadResources(&loader);
    static_cast<void>(loader.Pop());
    return loaded ? player : gmlib::smart_ptr<IPlayer>();
}

void SetPlayerCreatorForTests(PlayerCreator creator, bool exclusive) {
    TestCreator() = std::move(creator);
    TestCreatorExclusive() = exclusive;
}

}  // namespace game
