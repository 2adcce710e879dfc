// The character table: the one place that knows which class plays which character number. The
// program that plays real characters (the game, replaytool, the content tests) links this library
// and installs the table once at start-up; the battle makes characters only through what is
// installed (game/battle/PlayerFactory.h), so it links no character itself.
//
// Adding a character: its issue fills game/characters/playerNN/ (namespace game::playerNN; its
// Create(side) answers a new CPlayer) and its content fragments; this table already points there.
#pragma once

namespace game {

// Installs characters 00..07 as the battle's character table (game::SetCharacterTable).
void InstallCharacterTable();

}  // namespace game
