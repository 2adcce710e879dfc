// Character 03 on the fake running battle (game::testing::CharacterTest) with the frames it reads.
#pragma once

#include <string>
#include <vector>

#include "game/battle/Billboard.h"
#include "game/characters/player03/Player.h"
#include "game/characters/testing/CharacterTest.h"
#include "game/characters/tests/WeaponTestSupport.h"

namespace player03test {

// The frames the character reads, in the order of the test figure's chain.
inline const std::vector<std::string> kFrames = {"Frame1_hips_1",
                                                 "Frame3_skirt_1",
                                                 "Frame7_chest_1",
                                                 "Frame14_head_1",
                                                 "Frame55_rShin_END_1",
                                                 "Frame60_lShin_END_1",
                                                 game::player03::kRightWeaponFrame,
                                                 game::player03::kLeftWeaponFrame,
                                                 game::player03::kBoosterFrame};

class Player03Test : public game::testing::CharacterTest<game::player03::CPlayer> {
protected:
    Player03Test() : CharacterTest({kFrames, 2, 8, 3, 10}) {}
};

using game::testing::Near;
using weapontest::Same;

}  // namespace player03test
