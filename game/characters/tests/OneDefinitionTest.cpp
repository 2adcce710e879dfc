// The constants that several layers share have one definition each: a file that sees the weapon
// and the input code together compiles, and the factors keep their own floats.
#include <gtest/gtest.h>

#include "game/characters/Player.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/Weapon.h"
#include "game/services/Angles.h"
#include "game/services/PadBits.h"

namespace {

TEST(OneDefinition, WeaponAndInputHeadersShareTheirConstants) {
    EXPECT_EQ(game::kDegreesToRadians, 0.017453292f);
    EXPECT_NE(game::kDegreesToRadiansShort, game::kDegreesToRadians);
    EXPECT_NE(static_cast<float>(game::kDegreesToRadiansDouble), game::kDegreesToRadiansShort);
    EXPECT_EQ(game::kKeyScale, 0xEC462584u);
    EXPECT_EQ(game::kPadDirections, game::kPadLeft | game::kPadRight | game::kPadUp | game::kPadDown);
    EXPECT_EQ(game::kPadRotate, 0xC00u);
}

}  // namespace
