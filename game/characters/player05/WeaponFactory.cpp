/*
 * Routes a weapon code to the Fire function of one of character 05's weapon states. Codes whose
 * Fire takes its own mix of arguments (9 to 13, 21 to 23, 27 and 28) go through the switch. Codes
 * 0 to 8, 14 to 20 and 24 to 26 go through three function tables, indexed by the code minus the
 * start of its range. Any code outside these cases falls through every branch and fires nothing.
 */
#include "game/characters/player05/WeaponFactory.h"

#include "game/characters/player05/CenterWeapons.h"
#include "game/characters/player05/Explosions.h"
#include "game/characters/player05/FallLaser.h"
#include "game/characters/player05/LeftWeapons.h"
#include "game/characters/player05/NapalmFire.h"
#include "game/characters/player05/NapalmThrow.h"
#include "game/characters/player05/RightWeapons.h"

namespace game::player05 {

namespace {

using Shot = void (*)(int side, const dxlib::Vector3& at, float launchYaw);
using Volley = void (*)(int volley, int side, LaunchTable table, float launchYaw);
using Throw = void (*)(int side, const dxlib::Vector3& at, float launchYaw, int followUp);

// Entries run in code order, so kShots[code] serves codes 0 to 8; for example, code 7 fires
// WalkLW.
constexpr Shot kShots[] = {WalkRW::Fire,  SlideRW::Fire, CrouchRW::Fire, JumpRW::Fire, Dash8RW::Fire,
                           Dash6RW::Fire, Dash2RW::Fire, WalkLW::Fire,   SlideLW::Fire};
// Indexed by code - 14, so code 14 is WalkCW and code 17 is JumpCW.
constexpr Volley kVolleys[] = {WalkCW::Fire,  SlideCW::Fire, CrouchCW::Fire, JumpCW::Fire,
                               Dash8CW::Fire, Dash6CW::Fire, Dash2CW::Fire};
// Indexed by code - 24: 24 is NapalmThrow, 25 is NapalmThrowDash2 and 26 is NapalmThrowJump.
constexpr Throw kThrows[] = {NapalmThrow::Fire, NapalmThrowDash2::Fire, NapalmThrowJump::Fire};

}  // namespace

void FireWeapon(int code, int side, const dxlib::Vector3& at, float launchYaw, int volley, int extra) {
    switch (code) {
        case 9:
            // CrouchLW is the only left state that takes the volley index, and it takes it before
            // the side.
            CrouchLW::Fire(volley, side, at, launchYaw);
            return;
        case 10:
            JumpLW::Fire(side, at, launchYaw);
            return;
        case 11:
            Dash8LW::Fire(side, at, launchYaw);
            return;
        case 12:
            Dash6LW::Fire(side, at, launchYaw);
            return;
        case 13:
            // Any nonzero extra becomes true here; the throw codes further down get extra
            // unchanged.
            Dash2LW::Fire(side, at, launchYaw, extra != 0);
            return;
        case 21:
            CrouchExplodeRW::Fire(side, at, launchYaw);
            return;
        case 22:
            NapalmFireLW::Fire(side, at, launchYaw);
            return;
        case 23:
            NapalmFireDash2::Fire(side, at, launchYaw);
            return;
        case 27:
            FallLaserCW::Fire(side, at, launchYaw);
            return;
        case 28:
            ExplodeCW::Fire(side, at, launchYaw);
            return;
        default:
            break;
    }
    // These range checks keep each table index in bounds; a negative code or one above 28 matches
    // none of them.
    if (code >= 0 && code <= 8) {
        kShots[code](side, at, launchYaw);
    } else if (code >= 14 && code <= 20) {
        // The single point at is wrapped as a launch table of one entry, so centre volleys fired
        // here launch from that one spot.
        kVolleys[code - 14](volley, side, LaunchTable{&at, 1}, launchYaw);
    } else if (code >= 24 && code <= 26) {
        kThrows[code - 24](side, at, launchYaw, extra);
    }
}

}  // namespace game::player05
