// Character 05's frame: counters, weapon points, the motion's weapon on its firing frames when the
// gauge pays, strikes at the gun, effects and sounds, the weapon parts shown, gauges, hurt spheres.
#include <algorithm>

#include "game/battle/Battle.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/player05/CenterWeapons.h"
#include "game/characters/player05/LeftWeapons.h"
#include "game/characters/player05/NapalmThrow.h"
#include "game/characters/player05/Player.h"
#include "game/characters/player05/RightWeapons.h"

namespace game::player05 {

namespace {

// Shared by the six throw rows.
constexpr float kFlashSize = 1.6f;
// Abdomen, head, feet.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {"Frame28_abdomen_1", "Frame34_head_1"}, {"Frame7_rFoot_1", "Frame18_lFoot_1"}, {0.3f, 0.2f, 0.3f}};

using VolleyRoutine = void (*)(int volley, int side, LaunchTable table, float launchYaw);
using ThrowRoutine = void (*)(int side, const dxlib::Vector3& at, float launchYaw, int followUp);

// A napalm throw whose bomb ends as weapon code `FollowUp`.
template <ThrowRoutine Fire, int FollowUp>
void Throw(CPlayerBase&, const FireShot& shot) {
    // FollowUp is fixed per table row and equals that row's own index, so the row 13 throw passes
    // 13.
    Fire(shot.side, shot.at, shot.yaw, FollowUp);
}

// A centre volley from the six launch points.
template <VolleyRoutine Fire>
void Volley(CPlayerBase& owner, const FireShot& shot) {
    // LaunchPoints zeroes unfilled entries, so the volley always receives six defined points.
    dxlib::Vector3 table[CPlayer::kLaunchPoints];
    static_cast<CPlayer&>(owner).LaunchPoints(table);
    Fire(shot.index, shot.side, LaunchTable{table, CPlayer::kLaunchPoints}, shot.yaw);
}

// By weapon code; the throws flash, the crouching left volley does not.
const FireRow kFireRows[kFireStates] = {
    {.create = Fires<&WalkRW::Fire>},
    {.create = Fires<&SlideRW::Fire>},
    {.create = Fires<&CrouchRW::Fire>},
    {.create = Fires<&JumpRW::Fire>},
    {.create = Fires<&Dash8RW::Fire>},
    {.create = Fires<&Dash6RW::Fire>},
    {.create = Fires<&Dash2RW::Fire>},
    {.create = Throw<&NapalmThrow::Fire, 7>, .flashSize = kFlashSize},
    {.create = Throw<&NapalmThrow::Fire, 8>, .flashSize = kFlashSize},
    {.create = Fires<&CrouchLW::Fire>},
    {.create = Throw<&NapalmThrowJump::Fire, 10>, .flashSize = kFlashSize},
    {.create = Throw<&NapalmThrow::Fire, 11>, .flashSize = kFlashSize},
    {.create = Throw<&NapalmThrow::Fire, 12>, .flashSize = kFlashSize},
    {.create = Throw<&NapalmThrowDash2::Fire, 13>, .flashSize = kFlashSize},
    {.create = Volley<&WalkCW::Fire>},
    {.create = Volley<&SlideCW::Fire>},
    {.create = Volley<&CrouchCW::Fire>},
    {.create = Volley<&JumpCW::Fire>},
    {.create = Volley<&Dash8CW::Fire>},
    {.create = Volley<&Dash6CW::Fire>},
    {.create = Volley<&Dash2CW::Fire>},
};

const char* const kGunEnd = "Frame64_Gun_END_1";
const char* const kGunBase = "Frame62_Gun_1";

// Applies frame first, then world (the product frame × world), which turns a bone-local point into
// world space.
dxlib::Vector3 Through(const dxlib::Vector3& point, const dxlib::Matrix& frame, const dxlib::Matrix& world) {
    dxlib::Matrix m;
    dxlib::MatrixMultiplyOutOfPlace(&m, &frame, &world);
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &point, &m);
    return out;
}

bool InCenterFire(int m) {
    // Motion numbers 77-93, 95 and 102-104 count as centre-weapon fire; 94 and 96-101 do not.
    return (m >= 77 && m <= 93) || m == 95 || (m >= 102 && m <= 104);
}

}  // namespace

dxlib::Vector3 CPlayer::BonePoint(const dxlib::Vector3& offset, const std::string& bone) {
    const dxlib::Matrix world = BodyMatrix();
    if (bone.empty())
        return Through(offset, dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), world);
    // Without a figure or a bone offset matrix, the frame matrix is used alone; with one,
    // boneOffset × frame replaces it.
    dxlib::Matrix skinning = *GetFrameMatrix(bone);
    PlayerFigure* body = GetFigure();
    if (const dxlib::Matrix* boneOffset = body != nullptr ? body->GetBoneOffsetMatrix(bone) : nullptr)
        dxlib::MatrixMultiplyOutOfPlace(&skinning, boneOffset, GetFrameMatrix(bone));
    return Through(offset, skinning, world);
}

void CPlayer::LaunchPoints(dxlib::Vector3 out[kLaunchPoints]) {
    // Cleared first because, with no script or with fewer than three names in a set, some entries
    // are never written.
    for (std::size_t i = 0; i < kLaunchPoints; ++i) out[i] = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    for (std::size_t set = 0; set < 2; ++set) {
        const std::vector<std::string>* names =
            param ? &param->GetStringArray(kKeyLauncherBones[set]) : nullptr;
        // Five names in set 1 still fill only entries 3-5.
        const std::size_t n = names != nullptr ? std::min<std::size_t>(names->size(), 3) : 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t key = kKeyLauncherOffsets[set];
            // Offsets are packed three floats per name, so name i reads elements 3i to 3i+2, and
            // name 2 reads elements 6-8.
            const dxlib::Vector3 offset(ParamElement(key, 3 * i), ParamElement(key, 3 * i + 1),
                                        ParamElement(key, 3 * i + 2));
            out[3 * set + i] = BonePoint(offset, (*names)[i]);
        }
    }
}

void CPlayer::UpdateAction(IBattle* battle) {
    // Counters advance first so that the fire table and the strike window see this frame's counts;
    // the hurt spheres are swept last, after EndFrame.
    CountFrameCounters();
    FireWeaponState(kFireRows);
    Strike(battle);
    AddFloorRing(battle);
    AddDashWave(battle);
    PlayMoveSounds(battle);
    ShowWeaponParts();
    EndFrame(battle);
    SweepHurtSpheres(kHurtSpheres, BodyMatrix());
}

dxlib::Vector3 CPlayer::Muzzle(int muzzle) {
    const std::uint32_t offsetKey = kKeyFireOffset[muzzle];
    // The bone name comes from the side's fire-bone key, and an empty name keeps the point on the
    // body.
    return BonePoint(
        dxlib::Vector3(ParamElement(offsetKey, 0), ParamElement(offsetKey, 1), ParamElement(offsetKey, 2)),
        ParamString(kKeyFireBone[muzzle]));
}

void CPlayer::Strike(IBattle* battle) {
    // A negative side means no strike window is open this frame, so there are no hits.
    const int weaponSide = StrikeInWindow();
    if (weaponSide < 0) return;
    const dxlib::Matrix world = BodyMatrix();
    // Two hits on the same weapon side: one half a unit along the gun end's local z, one at the
    // gun base's origin.
    AddStrikeHit(battle, weaponSide,
                 Through(dxlib::Vector3(0.0f, 0.0f, 0.5f), *GetFrameMatrix(kGunEnd), world));
    AddStrikeHit(battle, weaponSide,
                 Through(dxlib::Vector3(0.0f, 0.0f, 0.0f), *GetFrameMatrix(kGunBase), world));
}

void CPlayer::ShowWeaponParts() {
    SkinMeshPlayer* body = GetDrawableFigure();
    if (body == nullptr) return;
    // Material 2 is hidden and 3 shown during centre fire, and the reverse otherwise.
    const bool launchers = InCenterFire(static_cast<int>(motion));
    // A model with fewer materials has no such parts to switch.
    if (body->hidden.size() > 2) body->hidden[2] = launchers ? 1 : 0;
    if (body->hidden.size() > 3) body->hidden[3] = launchers ? 0 : 1;
}

}  // namespace game::player05
