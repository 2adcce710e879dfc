/*
 * Drives character 03's left-weapon bombs: a GroundBomb moves as a thrown shot whose stage check
 * settles it onto ground it meets from close above, and its Update then ends it inside its fuse or
 * when its state stops it rolling, trailing fire particles while alive. Each bomb state fires its
 * own class; the fan states leave a fan of flames where they vanish, the others an explosion.
 * SlideLW and Dash2LW replace the stage check with SettleOnGround plus the stage's own move, and
 * CrouchLW is a proximity shot that leaves the crouching explosion.
 */
#include "game/characters/player03/GroundBombs.h"

#include <cmath>

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/player03/Explosions.h"
#include "game/characters/player03/Flames.h"
#include "game/characters/weapons/FireParticle.h"
#include "game/characters/weapons/WeaponSteps.h"

namespace game::player03 {

namespace {

constexpr int kBombSound = 6;
constexpr int kParticleMesh = 7;
constexpr float kParticleRise = 0.1f;
constexpr std::uint32_t kParticleFrames = 18;
// A bomb lands on ground at most this far above its last height.
constexpr float kLandingStep = 0.1f;

}  // namespace

// A puff for the bomb's side at its place and size, rising 0.1 and lasting 18 frames.
void LeaveFireParticles(const IWeapon& bomb) {
    weapons::FireParticle::Emit(bomb.ownerSide, bomb.position, bomb.size, kParticleRise, kParticleMesh,
                                kParticleFrames);
}

void GroundBomb::Initialize(int side, const dxlib::Vector3* at, float launchYaw) {
    ThrowShot::Initialize(side, at, -1, kBombSound, launchYaw);
    // The fuse distance is read once from the section, at creation.
    fuse = SectionFloat(weapons::kKeyFuseDistance);
}

void GroundBomb::Update(IBattle* battle) {
    ThrowShot::Update(battle);
    // Fuse first, then the rolling check; each test of dead keeps a bomb from vanishing twice or
    // leaving particles after it vanished.
    if (dead == 0 && weapons::WithinFuse(*this, fuse)) Vanish();
    if (dead == 0 && battle != nullptr && !KeepsRolling(*battle)) Vanish();
    if (dead == 0) LeaveFireParticles(*this);
}

// Moves by the speed along yaw and by the vertical speed, then compares with ground height plus
// radius: above it, no hit; below it with the last height within 0.1 of it, the bomb lands and
// stops falling; deeper, true. With ground 1.0 and radius 0.25 the line is 1.25: a last height of
// 1.2 lands, 1.1 returns true.
bool GroundBomb::CheckStageHit() {
    const float s = GetSpeed();
    position.x += std::sin(yaw) * s;
    position.z += std::cos(yaw) * s;
    position.y += verticalSpeed;
    const float ground = StageHeight(position, 0.0f) + size * 0.5f;
    if (ground <= position.y) return false;
    if (previousPosition.y + kLandingStep >= ground) {
        position.y = ground;
        verticalSpeed = 0.0f;
        return false;
    }
    return true;
}

void GroundBomb::OnVanish() {
    ExplodeLW::Fire(ownerSide, position, yaw);
}

// Only the vertical part of CheckStageHit, returning the horizontal step for the caller to move
// by; a bomb too far below still loses its vertical speed but keeps its height.
dxlib::Vector3 GroundBomb::SettleOnGround() {
    const float r = size * 0.5f;
    const float s = GetSpeed();
    const dxlib::Vector3 step(std::sin(yaw) * s, 0.0f, std::cos(yaw) * s);
    position.y += verticalSpeed;
    const float ground = StageHeight(position, 0.0f) + r;
    if (ground > position.y) {
        if (previousPosition.y + kLandingStep >= ground) position.y = ground;
        verticalSpeed = 0.0f;
    }
    return step;
}

template <int Code, std::uint32_t Key, class Self>
void BombState<Code, Key, Self>::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* bomb = new Self();
    bomb->Initialize(side, &at, yaw);
    HandOver(bomb);
}

template <int Code, std::uint32_t Key, class Self>
void FanBombState<Code, Key, Self>::OnVanish() {
    FlameLW::Fire(this->ownerSide, this->position, this->yaw);
}

template class BombState<7, 0xA727AED3, WalkLW>;
template class BombState<8, 0x24934E1C, SlideLW>;
template class BombState<10, 0x8311EA7E, JumpLW>;
template class BombState<11, 0x6DE00C6D, Dash8LW>;
template class BombState<12, 0x8D3F7B5E, Dash6LW>;
template class BombState<13, 0x025DEC09, Dash2LW>;
template class FanBombState<7, 0xA727AED3, WalkLW>;
template class FanBombState<8, 0x24934E1C, SlideLW>;
template class FanBombState<13, 0x025DEC09, Dash2LW>;

// Outside state one, or with no opponent, the bomb keeps rolling; in state one the opponent's
// offset is turned by -yaw about Y into the bomb's frame, so at yaw 0 an opponent at larger z lies
// ahead and the bomb rolls on.
bool WalkLW::KeepsRolling(IBattle& battle) {
    if (!IsStateOne()) return true;
    IPlayer* opponent = battle.GetPlayer(1 - ownerSide);
    if (opponent == nullptr) return true;
    dxlib::Vector3 v(opponent->position.x - position.x, opponent->position.y - position.y,
                     opponent->position.z - position.z);
    dxlib::Matrix turn;
    dxlib::MatrixRotationY(&turn, -yaw);
    dxlib::Vec3TransformCoord(&v, &v, &turn);
    return v.z > 0.0f;
}

// The stage gives the point a one-step move would reach; the bomb then moves by the step's part
// along the unit direction toward that point, so it keeps moving in the direction the stage
// allows. Always returns false.
bool SlideLW::CheckStageHit() {
    const dxlib::Vector3 step = SettleOnGround();
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return false;
    dxlib::Vector3 reached;
    battle->MoveWithinStage(&reached, &position, &step, size * 0.5f, true);
    dxlib::Vector3 n(reached.x - position.x, reached.y - position.y, reached.z - position.z);
    dxlib::Vec3Normalize(&n, &n);
    const float along = n.x * step.x + n.y * step.y + n.z * step.z;
    position.x += n.x * along;
    position.y += n.y * along;
    position.z += n.z * along;
    return false;
}

// The stage's reached point is taken as is, so the stage alone decides where the bomb ends; always
// returns false.
bool Dash2LW::CheckStageHit() {
    const dxlib::Vector3 step = SettleOnGround();
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return false;
    dxlib::Vector3 reached;
    battle->MoveWithinStage(&reached, &position, &step, size * 0.5f, true);
    position = reached;
    return false;
}

// Uses the five-argument Initialize with mesh -1 and the bomb sound, then reads its fuse from its
// own section, as GroundBomb does.
void CrouchLW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* shot = new CrouchLW();
    shot->Initialize(side, &at, -1, kBombSound, yaw);
    shot->fuse = shot->SectionFloat(weapons::kKeyFuseDistance);
    HandOver(shot);
}

// Moving, fusing and vanishing come from the shared proximity step; particles follow only while
// alive.
void CrouchLW::Update(IBattle* battle) {
    weapons::UpdateProximityShot(*this, battle, fuse);
    if (dead == 0) LeaveFireParticles(*this);
}

void CrouchLW::OnVanish() {
    CrouchExplodeLW::Fire(ownerSide, position, yaw);
}

}  // namespace game::player03
