// CPlayer::UpdateAction: character 02's frame after its command decision and movement.
#include "game/battle/Battle.h"
#include "game/characters/player02/Player.h"
#include "game/characters/player02/WeaponStates.h"
#include "game/services/Angles.h"

namespace game::player02 {

namespace {

// The palms, where the centre volleys leave (the first half of each from the left).
constexpr int kLeftPalmMuzzle = kCenterWeapon;
constexpr int kRightPalmMuzzle = 3;

using VolleyCreator = void (*)(int owner, float yaw, const dxlib::Vector3& first,
                               const dxlib::Vector3& second);

template <VolleyCreator Create>
void Volley(CPlayerBase& owner, const FireShot& shot) {
    Create(shot.side, shot.yaw, shot.at, owner.Muzzle(kRightPalmMuzzle));
}

// The slide volley's turn from the facing, degrees.
constexpr std::uint32_t kKeySlideVolleyAngle = 0xA236AE5B;
// The crouching hammer throw's flash: texture 1, 1.6 × 1.6.
constexpr float kFlashSize = 1.6f;

// By weapon code.
const FireRow kFireRows[kFireStates] = {
    {.create = Fires<&WalkRW::Create>},
    {.create = Fires<&SlideRW::Create>},
    {.create = Fires<&CrouchRW::Create>},
    {.create = Fires<&JumpRW::Create>},
    {.create = Fires<&Dash8RW::Create>},
    {.create = Fires<&Dash6RW::Create>},
    {.create = Fires<&Dash2RW::Create>},
    {.create = Fires<&WalkLW::Create>},
    {.create = Fires<&SlideLW::Create>},
    {.create = Fires<&CrouchLW::Create>, .flashSize = kFlashSize},
    {.create = Fires<&JumpLW::Create>},
    {.create = Fires<&Dash8LW::Create>},
    {.create = Fires<&Dash6LW::Create>},
    {.create = Fires<&Dash2LW::Create>},
    {.create = Volley<&WalkCW::Create>},
    {.create = Volley<&SlideCW::Create>,
     .turnKey = kKeySlideVolleyAngle,
     .turnFactor = kDegreesToRadiansShort},
    {.create = Volley<&CrouchCW::Create>},
    {.create = Volley<&JumpCW::Create>},
    {.create = Volley<&Dash8CW::Create>},
    {.create = Volley<&Dash6CW::Create>},
    {.create = Volley<&Dash2CW::Create>},
};

}  // namespace

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    const HandPlaces& h = Hands();
    const dxlib::Matrix body = BodyMatrix();
    rightShotPoint = HandPoint(h.rightShot, h.right, kKeyRightShotBone, body);
    hammerPoint = HandPoint(h.hammer, h.left, kKeyHammerBone, body);
    rightPalmPoint = HandPoint(h.rightPalm, h.right, kKeyRightHandBone, body);
    leftPalmPoint = HandPoint(h.leftPalm, h.left, kKeyLeftHandBone, body);
    FireWeaponState(kFireRows);
    Strike(battle);
    AddFloorRing(battle);
    AddDashWave(battle);
    PlayMoveSounds(battle);
    EndFrame(battle);
    MoveBodySpheres();
}

dxlib::Vector3 CPlayer::Muzzle(int muzzle) {
    switch (muzzle) {
        case kRightWeapon:
            return rightShotPoint;
        case kLeftWeapon:
            return hammerPoint;
        case kLeftPalmMuzzle:
            return leftPalmPoint;
        default:
            return rightPalmPoint;
    }
}

void CPlayer::Strike(IBattle* battle) {
    const int weaponSide = StrikeInWindow();
    if (weaponSide < 0) return;
    if (weaponSide == kRightWeapon) {
        AddStrikeHit(battle, weaponSide, rightShotPoint);
    } else if (weaponSide == kLeftWeapon) {
        // The hammer strikes only from the hand.
        if (hammerInHand) AddStrikeHit(battle, weaponSide, hammerPoint);
    } else {
        const dxlib::Vector3 middle((rightShotPoint.x + hammerPoint.x) * 0.5f,
                                    (rightShotPoint.y + hammerPoint.y) * 0.5f,
                                    (rightShotPoint.z + hammerPoint.z) * 0.5f);
        AddStrikeHit(battle, weaponSide, middle);
        AddStrikeHit(battle, weaponSide, rightShotPoint);
        AddStrikeHit(battle, weaponSide, hammerPoint);
    }
}

void CPlayer::MoveBodySpheres() {
    dxlib::Matrix m = *GetFrameMatrix(kBodyBone);
    const dxlib::Matrix body = BodyMatrix();
    dxlib::MatrixMultiplyInPlace(&m, &body);
    const float lift[2] = {0.1f, 0.6f};
    for (int i = 0; i < 2; ++i) {
        collisionRecords[i].from = collisionRecords[i].to;
        collisionRecords[i].to = dxlib::Vector3(m._41, m._42 - lift[i], m._43);
        collisionRecords[i].radius = kBodySphereRadius;
    }
}

}  // namespace game::player02
