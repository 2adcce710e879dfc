/*
 * Makes characters by number, asking a test creator first when one is set and otherwise the
 * installed table, and loads each with its own folder pushed on the loader's path.
 */
#include "game/battle/PlayerFactory.h"

#include <utility>

#include "framework/StringUtil.h"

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

CharacterTable& Installed() {
    static CharacterTable table{};
    return table;
}

}  // namespace

void SetCharacterTable(const CharacterTable& table) {
    Installed() = table;
}

gmlib::smart_ptr<IPlayer> CreatePlayer(int number, int side) {
    // This also keeps the table index inside its 8 lines.
    if (number < 0 || number > 7) return gmlib::smart_ptr<IPlayer>();
    if (const PlayerCreator& creator = TestCreator(); creator) {
        if (IPlayer* player = creator(number, side); player != nullptr)
            return gmlib::smart_ptr<IPlayer>(player);
        // Without exclusive, a null from the test creator falls through to the installed table.
        if (TestCreatorExclusive()) return gmlib::smart_ptr<IPlayer>();
    }
    const CharacterCreator create = Installed()[static_cast<std::size_t>(number)];
    return create != nullptr ? create(side) : gmlib::smart_ptr<IPlayer>();
}

gmlib::smart_ptr<IPlayer> LoadPlayer(int number, int side, IGameFileLoader& loader) {
    gmlib::smart_ptr<IPlayer> player = CreatePlayer(number, side);
    if (player.IsEmpty()) return player;
    // Push and Pop results are ignored; Pop runs whether or not loading succeeded, keeping the
    // loader's path stack balanced.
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
