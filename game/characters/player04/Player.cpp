/*
 * Runs character 04's player. It loads the body with the pod meshes and pod model, places both pod
 * sets on the pod bone at round start, and builds each pod's pose from per-pod parameters. It also
 * refuses the centre weapon while either set is away. PlacePods caches each set's local matrices
 * keyed on param, signs and mirroring, so only the product with the bone's world matrix is redone
 * when those stay the same. OfSide finds the character 04 on a side of the running battle, giving
 * null for any other character.
 */
#include "game/characters/player04/Player.h"

#include "game/battle/Battle.h"
#include "game/services/Angles.h"

namespace game::player04 {

namespace {

dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiplyOutOfPlace(&out, &a, &b);
    return out;
}

}  // namespace

CPlayer::CPlayer(int side) : CPlayerBase(side) {}

bool CPlayer::LoadFiles() {
    // The pod model is loaded from funnel.x in the callback given to LoadBody. A failed body load
    // returns false before any other mesh is loaded.
    const bool loaded = LoadBody(kSlots, [this] {
        podModel = gmlib::smart_ptr<MeshPlayer>(MeshPlayer::Load("funnel.x", fileLoader));
    });
    if (!loaded) return false;

    LoadMesh(6, L"funnel.x");
    LoadMesh(7, L"funnel_low.x");
    LoadMesh(8, L"grap.x");
    // The trail mesh's own picture is bound to DecaleTex once here, only when its effect and first
    // texture exist.
    const gmlib::smart_ptr<dxlib::Mesh> low = meshes[7];
    if (!low.IsEmpty() && low->effect.effect != nullptr && !low->textures.empty() &&
        low->textures[0] != nullptr)
        low->effect.effect->SetTexture("DecaleTex", low->textures[0]);
    LoadMoveSounds(-950);

    LoadSideColors();
    // Only a pod model that actually loaded is retextured, after the side colours have been
    // loaded.
    if (!podModel.IsEmpty()) RetextureFromColorFolder(*podModel);

    LoadWeaponResources(*this);
    return true;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    // Both sets count as home at round start, so the centre weapon is allowed again.
    firstSetHome = true;
    secondSetHome = true;
    const dxlib::Matrix world = BodyMatrix();
    // The pod bone's matrix times the body matrix gives the bone's world matrix that both sets
    // hang from.
    const dxlib::Matrix boneWorld = Product(PodBoneMatrix(), world);
    PlacePods(true, {1.0f, 1.0f, 1.0f}, false, boneWorld);
    // The second set negates every angle and mirrors x. For example, a yaw parameter of 30°
    // becomes -30°, and an x of 0.4 becomes -0.4.
    PlacePods(false, {-1.0f, -1.0f, -1.0f}, true, boneWorld);
}

dxlib::Matrix CPlayer::PodBoneMatrix() {
    const std::string& bone = ParamString(kKeyPodBone);
    const dxlib::Matrix* frame = GetFrameMatrix(bone);
    if (frame == nullptr) return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const dxlib::Matrix* offset = figure.IsEmpty() ? nullptr : figure->GetBoneOffsetMatrix(bone);
    return offset == nullptr ? *frame : Product(*offset, *frame);
}

void CPlayer::PlacePods(bool first, const PodSigns& signs, bool mirrored, const dxlib::Matrix& boneWorld) {
    PodPlaces& places = placed[first ? 0 : 1];
    // Local matrices are rebuilt only on the first call or when param, mirroring or any sign
    // differs from the cached ones.
    if (!places.made || places.param != param || places.mirrored != mirrored ||
        places.signs.yaw != signs.yaw || places.signs.pitch != signs.pitch ||
        places.signs.roll != signs.roll) {
        for (int k = 0; k < kPodsPerSet; ++k) places.local[k] = PodLocal(k, signs, mirrored);
        places.made = true;
        places.param = param;
        places.signs = signs;
        places.mirrored = mirrored;
    }
    dxlib::Matrix* set = first ? firstSet : secondSet;
    // The product with the bone's world matrix is recomputed on every call, because the bone moves
    // even when the local matrices do not.
    for (int k = 0; k < kPodsPerSet; ++k) set[k] = Product(places.local[k], boneWorld);
}

dxlib::Matrix CPlayer::PodPose(int k, const PodSigns& signs, bool mirrored, const dxlib::Matrix& boneWorld) {
    return Product(PodLocal(k, signs, mirrored), boneWorld);
}

dxlib::Matrix CPlayer::PodLocal(int k, const PodSigns& signs, bool mirrored) {
    const auto i = static_cast<std::size_t>(k);
    // Angle parameters are stored in degrees and converted to radians here.
    const float yaw = ParamElement(kKeyPodYaw, i) * kDegreesToRadians;
    const float pitch = ParamElement(kKeyPodPitch, i) * kDegreesToRadians;
    const float roll = ParamElement(kKeyPodRoll, i) * kDegreesToRadians;
    const float x = ParamElement(kKeyPodX, i);
    dxlib::Matrix rotation;
    dxlib::MatrixRotationYawPitchRoll(&rotation, signs.yaw * yaw, signs.pitch * pitch, signs.roll * roll);
    const dxlib::Matrix move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, mirrored ? -x : x, ParamElement(kKeyPodY, i),
                             ParamElement(kKeyPodZ, i), 1);
    // The pod is turned in place first, then moved to its offset from the bone.
    return Product(rotation, move);
}

CPlayer* CPlayer::OfSide(int side) {
    IBattle* battle = GetRunningBattle();
    // The dynamic_cast gives null when the player on that side is another character.
    return battle != nullptr ? dynamic_cast<CPlayer*>(battle->GetPlayer(side)) : nullptr;
}

bool CPlayer::CheckGauge(int weaponSide, float cost) {
    // While either set is away, the centre weapon is refused: its fire latch is set and its
    // gauge-short timer restarts.
    if (weaponSide == kCenterWeapon && !(firstSetHome && secondSetHome)) {
        fireLatch[kCenterWeapon] = 1;
        gaugeShortTimer[kCenterWeapon] = kGaugeShortFrames;
        return false;
    }
    return CPlayerBase::CheckGauge(weaponSide, cost);
}

bool CPlayer::ConsumeGauge(int weaponSide, float cost) {
    // The same rule applies when consuming the gauge, except the fire latch is left untouched.
    if (weaponSide == kCenterWeapon && !(firstSetHome && secondSetHome)) {
        gaugeShortTimer[kCenterWeapon] = kGaugeShortFrames;
        return false;
    }
    return CPlayerBase::ConsumeGauge(weaponSide, cost);
}

}  // namespace game::player04
