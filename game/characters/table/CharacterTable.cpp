/*
 * Registers every character's Create function with the battle's character table, in one list whose
 * position is the character number, so entry 0 makes character 00 and entry 7 makes character 07.
 */
#include "game/characters/table/CharacterTable.h"

#include "game/battle/PlayerFactory.h"
#include "game/characters/player00/Create.h"
#include "game/characters/player01/Create.h"
#include "game/characters/player02/Create.h"
#include "game/characters/player03/Create.h"
#include "game/characters/player04/Create.h"
#include "game/characters/player05/Create.h"
#include "game/characters/player06/Create.h"
#include "game/characters/player07/Create.h"

namespace game {

void InstallCharacterTable() {
    // The order of this list is the numbering: moving an entry gives a character a different
    // number.
    SetCharacterTable({&player00::Create, &player01::Create, &player02::Create, &player03::Create,
                       &player04::Create, &player05::Create, &player06::Create, &player07::Create});
}

}  // namespace game
