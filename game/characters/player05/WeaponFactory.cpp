#include "game/characters/player05/WeaponFactory.h"

#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player05/CenterWeapons.h"
#include "game/characters/player05/Explosions.h"
#include "game/characters/player05/FallLaser.h"
#include "game/characters/player05/LeftWeapons.h"
#include "game/characters/player05/NapalmFire.h"
#include "game/characters/player05/NapalmThrow.h"
#include "game/characters/player05/RightWeapons.h"
#include "game/characters/player05/SmokeD.h"

namespace game::player05 {

namespace {

using Shot = void (*)(int side, const dxlib::Vector3& at, float launchYaw);
using Volley = void (*)(int volley, int side, LaunchTable table, float launchYaw);
using Throw = void (*)(int side, const dxlib::Vector3& at, float launchYaw, int followUp);

constexpr Shot kShots[] = {WalkRW::Fire,  SlideRW::Fire, CrouchRW::Fire, JumpRW::Fire, Dash8RW::Fire,
                           Dash6RW::Fire, Dash2RW::Fire, WalkLW::Fire,   SlideLW::Fire};
constexpr Volley kVolleys[] = {WalkCW::Fire,  SlideCW::Fire, CrouchCW::Fire, JumpCW::Fire,
                               Dash8CW::Fire, Dash6CW::Fire, Dash2CW::Fire};
constexpr Throw kThrows[] = {NapalmThrow::Fire, NapalmThrowDash2::Fire, NapalmThrowJump::Fire};

}  // namespace

void FireWeapon(int code, int side, const dxlib::Vector3& at, float launchYaw, int volley, int extra) {
    switch (code) {
        case 9:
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
    if (code >= 0 && code <= 8) {
        kShots[code](side, at, launchYaw);
    } else if (code >= 14 && code <= 20) {
        kVolleys[code - 14](volley, side, LaunchTable{&at, 1}, launchYaw);
    } else if (code >= 24 && code <= 26) {
        kThrows[code - 24](side, at, launchYaw, extra);
    }
}

void LoadWeaponResources(IPlayer& player) {
    SmokeD::CreateSharedBuffers();
    player.LoadMesh(3, L"laser.x");
    player.LoadMesh(4, L"missile.x");
    player.LoadMesh(5, L"missile.x");
    player.LoadMesh(6, L"smoke.x");
    player.LoadSound(9, L"shot_rw_dash8.wav");
    player.LoadSound(4, L"shot_rw.wav");
    player.LoadSound(5, L"shot_rw.wav");
    player.LoadSound(6, L"shot_lw.wav");
    player.LoadSound(8, L"explode.wav");
    player.LoadSound(7, L"shot_cw.wav");
    player.LoadSkinMesh(1, L"explode.x", CreateExplodeSkin);
    player.LoadSkinMesh(2, L"fire_pillar.x", CreateExplodeSkin);
    player.SetSoundVolume(4, -400);
    player.SetSoundVolume(5, -400);
    GatlingAlternator() = 0;
}

}  // namespace game::player05
