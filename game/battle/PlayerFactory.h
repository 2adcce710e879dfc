// How the battle makes characters: from the character table that the program installs
// (game/characters/table/CharacterTable.h), so that the battle itself links no character.
// For character authors:
// - BindFrames runs before every draw of the character, also in the stage's shadow pass; the
//   translucent queue is cleared after that pass, so what BindFrames queues there is not drawn.
// - An override of ProcessInput keeps the base's pad history (call CPlayerBase::ProcessInput or
//   push the pad word as it does): replays and the mirror battle read that history back.
#pragma once

#include <array>
#include <functional>

#include "framework/SmartPtr.h"
#include "game/characters/Player.h"

namespace game {

// One line of the character table: a new, unloaded character of its number for `side`.
using CharacterCreator = gmlib::smart_ptr<IPlayer> (*)(int side);
// The creators of character numbers 0..7; a null line is a number the program does not have.
using CharacterTable = std::array<CharacterCreator, 8>;

// Installs the program's character table, once at start-up before the battle's loading thread runs;
// without one no number is creatable.
void SetCharacterTable(const CharacterTable& table);

// A new, unloaded character of `number` (0..7) for `side`; empty for a number outside 0..7 and for
// a character whose class is not part of the program.
gmlib::smart_ptr<IPlayer> CreatePlayer(int number, int side);

// A character of `number` for `side`, loaded through `loader`: made by CreatePlayer, loaded with
// its own folder "player/NN/" (NN its GetCharacterId) pushed on the loader's path stack. Empty when
// the number is not creatable or the character does not load (its message box reported why). The
// battle's loading thread, replaytool and the tests load characters this way.
gmlib::smart_ptr<IPlayer> LoadPlayer(int number, int side, IGameFileLoader& loader);

// Tests: when set, CreatePlayer asks `creator` for every number 0..7 first and takes what it makes
// (null: the installed table, or with `exclusive` no character, so that a test can make a number not
// creatable). An empty function removes it. The test character (99) comes this way.
using PlayerCreator = std::function<IPlayer*(int number, int side)>;
void SetPlayerCreatorForTests(PlayerCreator creator, bool exclusive = false);

}  // namespace game
