/*
 * Implements the scripted character's frame. ProcessInput stores the pad (cleared once life is 0);
 * Move turns it into velocity along world axes, faces the opponent and may chase it. UpdateAction
 * places a one-frame weapon every kAttackInterval frames while kAttack is held, and the two hit
 * handlers take damage off life, stopping at zero. ResetRound restores life and clears attack and
 * chase state between rounds.
 */
#include "game/battle/testing/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/Geometry.h"
#include "game/battle/OneframeWeapon.h"

namespace game::testing {

ScriptedPlayer::ScriptedPlayer(int side_, std::uint32_t baseLife_, float damage_)
    : IPlayer(side_), baseLife(baseLife_), damage(damage_) {
    // GetCollision fills only the first three records; the fourth is left as constructed.
    for (int i = 0; i < 3; ++i) collision[i].kind = kCollisionSweptSphere;
}

const CollisionRecord* ScriptedPlayer::GetCollision(int) {
    for (int i = 0; i < 3; ++i) {
        // Three stacked spheres centred at r, 3r and 5r above the feet: with radius 0.5 at y = 0
        // they sit at 0.5, 1.5 and 2.5, touching end to end.
        const dxlib::Vector3 at(position.x, position.y + radius * static_cast<float>(2 * i + 1), position.z);
        collision[i].from = collision[i].to = at;
        collision[i].radius = radius;
    }
    return collision;
}

IPlayer* ScriptedPlayer::Clone() {
    return new ScriptedPlayer(*this);
}

void ScriptedPlayer::ResetRound(int lifePercent, int secondPercent_) {
    IPlayer::ResetRound(lifePercent, secondPercent_);
    // Multiplying before dividing keeps the percent exact in integers: baseLife 1000 at 75 gives
    // 750.
    maxLife = life = baseLife * static_cast<std::uint32_t>(lifePercent) / 100u;
    pad = 0;
    cooldown = 0;
    closest = 1e9f;
    stuckFrames = detourFrames = 0;
}

void ScriptedPlayer::ProcessInput(IBattle*, std::uint32_t padWord, bool) {
    padHistory.push_front(padWord);
    pad = padWord;
    // The history keeps the raw pad; only the pad acted on is cleared for a knocked-out character.
    if (life == 0) pad = 0;
    motion = (pad & (kLeft | kRight | kUp | kDown)) != 0 ? 1 : 0;
    ++motionTime;
}

void ScriptedPlayer::Move(IBattle* battle, bool) {
    velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    if ((pad & kLeft) != 0) velocity.x -= speed;
    if ((pad & kRight) != 0) velocity.x += speed;
    if ((pad & kUp) != 0) velocity.z += speed;
    if ((pad & kDown) != 0) velocity.z -= speed;
    if (IPlayer* opponent = battle != nullptr ? battle->GetPlayer(1 - side) : nullptr; opponent != nullptr) {
        const dxlib::Vector3 toward(opponent->position.x - position.x, 0.0f,
                                    opponent->position.z - position.z);
        facingAngles.y = CalcYaw(toward);
        const float distance = std::sqrt(toward.x * toward.x + toward.z * toward.z);
        // Chasing overrides the pad's velocity only while kAttack is held and the opponent is
        // farther than chaseStop.
        if (chase && (pad & kAttack) != 0 && distance > chaseStop) Chase(toward, distance);
    }
}

void ScriptedPlayer::Chase(const dxlib::Vector3& toward, float distance) {
    // The caller passes only distances above chaseStop, which keeps this division defined for a
    // positive chaseStop.
    dxlib::Vector3 way(toward.x / distance, 0.0f, toward.z / distance);
    if (detourFrames > 0) {
        --detourFrames;
        // A quarter turn whose sign follows detourSide: (1,0,0) with detourSide 1 becomes
        // (0,0,-1).
        way = dxlib::Vector3(way.z * detourSide, 0.0f, -way.x * detourSide);
    } else if (distance < closest - 0.01f) {
        closest = distance;
        stuckFrames = 0;
    } else if (++stuckFrames > kStuckFrames) {
        detourFrames = kDetourFrames;
        detourSide = -detourSide;
        stuckFrames = 0;
        closest = 1e9f;
    }
    velocity.x = way.x * speed;
    velocity.z = way.z * speed;
}

void ScriptedPlayer::UpdateAction(IBattle* battle) {
    if (cooldown > 0) --cooldown;
    for (std::int32_t& timer : gaugeShortTimer)
        if (timer > 0) --timer;
    // Cooldown falls every frame even without attacking; with kAttack held from frame 0, attacks
    // land on frames 0, 10, 20 and onward.
    if ((pad & kAttack) == 0 || cooldown > 0 || battle == nullptr) return;
    cooldown = kAttackInterval;
    const float yaw = facingAngles.y;
    // Yaw 0 points along +z; the weapon sits two radii ahead at body-centre height, with a reach
    // of two radii.
    const dxlib::Vector3 at(position.x + std::sin(yaw) * radius * 2.0f, position.y + radius,
                            position.z + std::cos(yaw) * radius * 2.0f);
    battle->AddWeapon2(OneframeWeapon::Create(side, at, radius * 2.0f, damage, 0.0f));
}

void ScriptedPlayer::UpdateCamera() {
    const float yaw = facingAngles.y;
    cameraLookAt = position;
    cameraPosition = dxlib::Vector3(position.x - std::sin(yaw) * kCameraDistance, position.y + 3.0f,
                                    position.z - std::cos(yaw) * kCameraDistance);
}

void ScriptedPlayer::TakeHit(const HitInfo* hit, const dxlib::Vector3*) {
    ++hitsTaken;
    // Clamped so life stops at 0 instead of wrapping the unsigned value; the damage is truncated
    // to an integer.
    life -= std::min(life, static_cast<std::uint32_t>(hit->damage));
}

void ScriptedPlayer::TakeHit2(const HitInfo* hit, const dxlib::Vector3*) {
    ++hitsTaken2;
    life -= std::min(life, static_cast<std::uint32_t>(hit->damage));
}

void ScriptedPlayer::ResetToStand() {
    motion = motionTime = 0;
    velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
}

void ScriptedPlayer::ResetToPose() {
    ResetToStand();
    // Pose motion 38 lies outside IsBasicMotion's range below 11; `poses` counts these calls for
    // tests.
    motion = 38;
    ++poses;
}

}  // namespace game::testing
