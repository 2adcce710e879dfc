// Character 06's frame (UpdateAction): counters, the motion's weapon state, the blade strike, the
// floor ring, the dash wave and sounds, the view counters, gauges and the collision records.
#include "game/battle/Battle.h"
#include "game/characters/player06/Player.h"
#include "game/characters/player06/WeaponStates.h"
#include "game/services/Angles.h"

namespace game::player06 {

namespace {

// The center slide leaves at facing ± this angle (degrees).
constexpr std::uint32_t kKeySlideAngle = 0xA236AE5B;

constexpr float kSmallFlash = 1.0f;
constexpr float kLargeFlash = 1.6f;

// By weapon code. The scythes make no flash.
const FireRow kFireRows[kFireStates] = {
    {.create = Fires<&WalkRW::Fire>, .flashSize = kSmallFlash},
    {.create = Fires<&SlideRW::Fire>, .flashSize = kSmallFlash},
    {.create = Fires<&CrouchRW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&JumpRW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash8RW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash6RW::Fire>, .flashSize = kSmallFlash},
    {.create = Fires<&Dash2RW::Fire>, .flashSize = kSmallFlash},
    {.create = Fires<&WalkLW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&SlideLW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&CrouchLW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&JumpLW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash8LW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash6LW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash2LW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&WalkCW::Fire>},
    {.create = Fires<&SlideCW::Fire>, .turnKey = kKeySlideAngle, .turnFactor = kDegreesToRadiansShort},
    {.create = Fires<&CrouchCW::Fire>},
    {.create = Fires<&JumpCW::Fire>},
    {.create = Fires<&Dash8CW::Fire>},
    {.create = Fires<&Dash6CW::Fire>},
    {.create = Fires<&Dash2CW::Fire>},
};

const char* const kStrikeBone = "Frame71_rWeapon_END_1";
// Chest, head, feet.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {"Frame41_chest_1", "Frame77_head_END_1"}, {"Frame7_rFoot_1", "Frame16_lFoot_1"}, {0.2f, 0.15f, 0.2f}};

}  // namespace

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    const dxlib::Matrix world = BodyMatrix();
    FireWeaponState(kFireRows);
    Strike(battle, world);
    AddFloorRing(battle);
    AddDashWave(battle);
    PlayMoveSounds(battle);
    EndFrame(battle);
    SweepHurtSpheres(kHurtSpheres, world);
}

void CPlayer::Strike(IBattle* battle, const dxlib::Matrix& world) {
    const int weaponSide = StrikeInWindow();
    if (weaponSide < 0) return;
    dxlib::Matrix blade;
    dxlib::MatrixMultiplyOutOfPlace(&blade, GetFrameMatrix(kStrikeBone), &world);
    // Every strike swings the blade: three hits along it, tip first.
    for (const float z : {0.7f, 0.35f, 0.0f}) {
        const dxlib::Vector3 local(0.0f, 0.0f, z);
        dxlib::Vector3 at;
        dxlib::Vec3TransformCoord(&at, &local, &blade);
        AddStrikeHit(battle, weaponSide, at);
    }
}

}  // namespace game::player06
