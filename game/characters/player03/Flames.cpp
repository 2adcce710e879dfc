/*
 * Runs character 03's flames: Initialize sizes a ring of particle groups from the section, Update
 * moves and ages the flame, refills one group per frame and sweeps two stacked spheres along the
 * move, and DrawAlpha renders the sprites BuildSprites makes. The hit flag sits on the heap behind
 * a smart pointer, so flames holding the same pointer lose the character query together once OnHit
 * sets it. FlameLW::Fire creates the first flame and passes it with the struct's yaw list to
 * LaunchFan.
 */
#include "game/characters/player03/Flames.h"

#include <algorithm>
#include <cmath>

#include "game/battle/Battle.h"
#include "game/characters/weapons/FanLaunch.h"
#include "game/characters/weapons/LaserBeam.h"

namespace game::player03 {

namespace {
constexpr int kFlameMesh = 7;
constexpr int kFlameSound = 4;
}  // namespace

void Flame::Initialize(int side, const dxlib::Vector3* at, float launchYaw) {
    state = kStateFree;
    IWeapon::Initialize(side, at, launchYaw, kFlameMesh);
    fanHit = gmlib::smart_ptr<bool>(new bool(false));
    for (CollisionRecord& record : records) {
        record.from = position;
        record.to = position;
        record.radius = size * 0.5f;
    }
    soundIndex = kFlameSound;
    // Clamped at 0 before the cast, because a negative float does not convert to an unsigned size.
    const auto perGroup = static_cast<std::size_t>(std::max(SectionElement(kKeyFlameParticles, 0), 0.0f));
    // Fewer than one group would leave no ring to refill (and a division by zero).
    const auto groupCount = static_cast<std::size_t>(std::max(SectionElement(kKeyFlameGroups, 0), 1.0f));
    groups.assign(groupCount, std::vector<weapons::FireParticle::Particle>(perGroup));
}

void Flame::Update(IBattle* battle) {
    previousPosition = position;
    // The step uses the speed before this frame's change, so a new acceleration first shows in the
    // next frame's move.
    const dxlib::Vector3 step(speed * std::sin(yaw), 0.0f, speed * std::cos(yaw));
    speed += acceleration;
    // Clamps only on the side the acceleration pushes toward: speeding up stops at the limit from
    // below, braking stops at it from above; with zero acceleration the speed never changes and
    // the limit is ignored.
    if ((acceleration > 0.0f && speed > speedLimit) || (acceleration < 0.0f && speed < speedLimit))
        speed = speedLimit;
    position.x += step.x;
    position.y += step.y;
    position.z += step.z;
    PlayFirstSound(battle, soundIndex);
    ++age;
    if (age >= lifetime) Vanish();
    if (dead == 0 && battle != nullptr && !groups.empty()) {
        const auto g = static_cast<std::uint32_t>(groups.size());
        const float rise = SectionFloat(kKeyFlameRise);
        // Group age mod G is refilled and its particles die at age + G, so each lives exactly
        // until its group comes round again; with G 4, age 6 refills group 2 with deaths at 10.
        std::vector<weapons::FireParticle::Particle>& refilled = groups[age % groups.size()];
        for (weapons::FireParticle::Particle& particle : refilled) {
            particle = weapons::FireParticle::NewParticle(*battle, rise, 0);
            particle.death = age + g;
        }
        for (auto& group : groups)
            for (weapons::FireParticle::Particle& particle : group)
                weapons::FireParticle::StepParticle(particle);
    }
    // Both spheres take half the size as radius and the second is raised by that same half, so
    // they stack one on the other.
    const float lift = size * 0.5f;
    records[0].from = previousPosition;
    records[0].to = position;
    records[1].from = dxlib::Vector3(previousPosition.x, previousPosition.y + lift, previousPosition.z);
    records[1].to = dxlib::Vector3(position.x, position.y + lift, position.z);
    for (CollisionRecord& record : records) record.radius = lift;
}

const CollisionRecord* Flame::GetCollision(int query) {
    // An unset flag pointer counts as no hit.
    return weapons::BeamCollision(records, !fanHit.IsEmpty() && *fanHit, query);
}

void Flame::OnHit(int kind, float) {
    if (kind == 0 && !fanHit.IsEmpty()) *fanHit = true;
}

std::vector<weapons::FireParticle::SpriteVertex> Flame::BuildSprites() const {
    // At least 1 so the grey division never divides by zero; with no groups the loops draw nothing
    // anyway.
    const auto g = static_cast<std::uint32_t>(std::max<std::size_t>(groups.size(), 1));
    std::vector<weapons::FireParticle::SpriteVertex> vertices;
    const float scale = 3.0f * size;
    for (const auto& group : groups) {
        for (const weapons::FireParticle::Particle& particle : group) {
            if (particle.death <= age) continue;
            // The skip above keeps death - age positive; with G 4 and three frames left, c = 3 ×
            // 255 / 4 = 191 in integer math.
            const std::uint32_t c = (particle.death - age) * 255u / g;
            vertices.push_back(weapons::FireParticle::SpriteVertex{
                position.x + scale * particle.offset.x, position.y + scale * particle.offset.y,
                position.z + scale * particle.offset.z, D3DCOLOR_ARGB(255, c, c, c), 0.0f, 0.0f});
        }
    }
    return vertices;
}

void Flame::DrawAlpha() {
    const std::vector<weapons::FireParticle::SpriteVertex> vertices = BuildSprites();
    weapons::FireParticle::DrawSprites(vertices.data(), static_cast<UINT>(vertices.size()), 3.0f * size,
                                       mesh);
}

void FlameLW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* first = new FlameLW();
    // Held from the start, so the early return with no battle drops the first flame instead of
    // leaving it unowned.
    const gmlib::smart_ptr<IWeapon> held(first);
    first->Initialize(side, &at, yaw);
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    const gmlib::IParam* section = first->GetSection();
    // A static empty list keeps the reference passed to LaunchFan valid when there is no section;
    // an empty list gives one flame along yaw.
    static const std::vector<float> kNone;
    weapons::LaunchFan(*battle, held, section != nullptr ? section->GetFloatArray(kKeyFlameFan) : kNone);
}

}  // namespace game::player03
