/*
 * Implements the thrown napalm: each Fire allocates a shot, launches it with a follow-up weapon
 * code and hands it to the battle, and OnVanish fires that code through the weapon factory where
 * the shot ends. The dash and jump kinds read a bounce factor and, while IsStateOne holds, end
 * early by heading or by horizontal distance.
 */
#include "game/characters/player05/NapalmThrow.h"

#include <cmath>

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/player05/CenterWeapons.h"
#include "game/characters/player05/Sections.h"
#include "game/characters/player05/WeaponFactory.h"

namespace game::player05 {

void ThrownNapalm::Launch(int side, const dxlib::Vector3& at, float launchYaw, int code) {
    ThrowShot::Initialize(side, &at, kMeshSlot, kSoundSlot, launchYaw);
    followUp = code;
}

void ThrownNapalm::OnVanish() {
    FireWeapon(followUp, ownerSide, position, yaw, 0);
}

bool ThrownNapalm::BounceStageHit() {
    // One step along the yaw at the current speed, then the vertical speed; the floor is raised by
    // half the size so the centre stays half a size above the stage.
    const float s = GetSpeed();
    position.x += std::sin(yaw) * s;
    position.z += std::cos(yaw) * s;
    position.y += verticalSpeed;
    const float floor = StageHeight(dxlib::Vector3(position.x, position.y, position.z), 0.0f) + size * 0.5f;
    if (floor <= position.y) return false;
    // A floor more than 0.1 above last frame's height is a stage hit: from a previous y of 1.0, a
    // floor at 1.05 bounces but one at 1.2 hits.
    if (floor > previousPosition.y + 0.1f) return true;
    position.y = floor;
    // Reverses the vertical speed and scales it, so -0.4 with factor 0.5 becomes 0.2.
    verticalSpeed = -bounceFactor * verticalSpeed;
    return false;
}

const dxlib::Vector3* ThrownNapalm::OpponentPlace() const {
    IPlayer* opponent = GetOpponent();
    return opponent != nullptr ? &opponent->drawnPosition : nullptr;
}

void NapalmThrow::Fire(int side, const dxlib::Vector3& at, float launchYaw, int followUpCode) {
    auto* napalm = new NapalmThrow();
    napalm->Launch(side, at, launchYaw, followUpCode);
    AddWeapon(napalm);
}

void NapalmThrowDash2::Fire(int side, const dxlib::Vector3& at, float launchYaw, int followUpCode) {
    auto* napalm = new NapalmThrowDash2();
    napalm->Launch(side, at, launchYaw, followUpCode);
    napalm->bounceFactor = napalm->SectionFloat(kKeyBounceFactor);
    AddWeapon(napalm);
}

void NapalmThrowDash2::Update(IBattle* battle) {
    ThrowShot::Update(battle);
    if (!IsStateOne()) return;
    const dxlib::Vector3* opponent = OpponentPlace();
    if (opponent == nullptr) return;
    const dxlib::Vector3 offset(opponent->x - position.x, opponent->y - position.y, opponent->z - position.z);
    dxlib::Matrix turn;
    // Rotating the offset by minus the yaw puts it in the shot's frame, so z is the distance
    // ahead; zero or less ends the shot.
    dxlib::MatrixRotationY(&turn, -yaw);
    dxlib::Vector3 ahead;
    dxlib::Vec3TransformCoord(&ahead, &offset, &turn);
    if (ahead.z <= 0.0f) Vanish();
}

void NapalmThrowDash2::OnVanish() {
    FireWeapon(followUp, ownerSide, position, yaw, 0, IsStateOne() ? 1 : 0);
}

void NapalmThrowJump::Fire(int side, const dxlib::Vector3& at, float launchYaw, int followUpCode) {
    // A stack prototype reads the struct once, and each fan member is a copy of it that differs
    // only in yaw.
    NapalmThrowJump prototype;
    prototype.Launch(side, at, launchYaw, followUpCode);
    prototype.bounceFactor = prototype.SectionFloat(kKeyBounceFactor);
    prototype.triggerDistance = prototype.SectionFloat(kKeyTriggerDistance);
    const gmlib::IParam* section = OwnerSection(side, kKey);
    const std::size_t n = SectionCount(section, kKeyFanAngles);
    for (std::size_t i = 0; i < n; ++i) {
        auto* napalm = new NapalmThrowJump(prototype);
        napalm->yaw += ParamElement(section, kKeyFanAngles, i) * kDegreesToRadiansShort;
        AddWeapon(napalm);
    }
}

void NapalmThrowJump::Update(IBattle* battle) {
    ThrowShot::Update(battle);
    if (!IsStateOne()) return;
    const dxlib::Vector3* opponent = OpponentPlace();
    if (opponent == nullptr) return;
    const float dx = opponent->x - position.x;
    const float dz = opponent->z - position.z;
    if (std::sqrt(dx * dx + dz * dz) < triggerDistance) Vanish();
}

}  // namespace game::player05
