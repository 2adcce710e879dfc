// The program's character table: each number makes its own character for the side asked.
#include <gtest/gtest.h>

#include "game/battle/PlayerFactory.h"
#include "game/characters/table/CharacterTable.h"

namespace {

TEST(InstalledTable, EachNumberMakesItsOwnCharacterForTheSideAsked) {
    game::InstallCharacterTable();
    for (int number = 0; number < 8; ++number) {
        for (int side : {0, 1}) {
            const gmlib::smart_ptr<game::IPlayer> made = game::CreatePlayer(number, side);
            ASSERT_FALSE(made.IsEmpty()) << number;
            EXPECT_EQ(made->GetCharacterId(), number);
            EXPECT_EQ(made->side, side);
        }
    }
    game::SetCharacterTable({});
}

}  // namespace
