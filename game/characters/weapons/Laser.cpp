/*
 * Runs the laser beam frame by frame. Update either grows the segment from the tail (held in
 * position) or slides the whole segment, and uses CheckStageHit to march a point by the speed in
 * steps of at most 0.5 until the stage stops it. Each frame ends with record.from as the tail,
 * record.to as the head, length as their distance and position back at the tail, so GetCollision
 * and DrawAlpha see the same segment. OnHit calls CutAt, which shortens length to the contact
 * point and sparks there. Launch clones a set-up laser for each sideways offset and hands every
 * beam to the running battle.
 */
#include "game/characters/weapons/Laser.h"

#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/Sprite.h"
#include "game/characters/Player.h"
#include "game/characters/ScaleKey.h"
#include "game/characters/weapons/FanLaunch.h"
#include "game/characters/weapons/HitSpark.h"
#include "game/characters/weapons/LaserBeam.h"

namespace game::weapons {

namespace {

// Index into the owner's mesh list for the launch sprite; Update fetches it only when the list has
// more entries than this index.
constexpr int kCircleMesh = 6;

}  // namespace

// Euclidean distance; Update and CutAt use it to keep length equal to the span of the record.
float Distance(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Length starts at 0, so the first Update computes the head at the tail and grows it from there.
void Laser::Initialize(int side, const dxlib::Vector3* at, float launchYaw) {
    NormalShot::Initialize(side, at, 5, 7, launchYaw);
    growthFrames = static_cast<std::int32_t>(FramesOf(SectionFloat(kKeyGrowthFrames)));
    length = 0.0f;
}

void Laser::Launch(Laser* first, bool turned) {
    // first is wrapped before the battle check, so the early return does not leave it unowned.
    const gmlib::smart_ptr<IWeapon> held(first);
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    const gmlib::IParam* section = first->GetSection();
    // No section means no offsets, and first is then added unshifted.
    const std::size_t n = section != nullptr ? section->GetFloatArray(kKeyBeamOffsets).size() : 0;
    // The yaw is read before any beam is turned, so every sideways shift uses the same fire
    // heading.
    const float fireYaw = first->yaw;
    auto place = [&](Laser& beam, std::size_t i) {
        beam.ShiftSideways(first->SectionElement(kKeyBeamOffsets, i), fireYaw);
        if (turned)
            beam.yaw = static_cast<float>(static_cast<double>(beam.yaw) +
                                          first->SectionElement(kKeyFanAngles, i) * kDegreesToRadiansDouble);
    };
    // Copies are cloned while first is still unplaced, which is why first takes the last offset.
    // With n = 3, copies get offsets 0 and 1 and first gets offset 2. Writing i + 1 < n also skips
    // the loop for n = 0 without n - 1 wrapping.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        auto* copy = static_cast<Laser*>(first->Clone());
        const gmlib::smart_ptr<IWeapon> heldCopy(copy);
        // A failed clone is skipped, and the remaining offsets still go to later copies.
        if (copy == nullptr) continue;
        place(*copy, i);
        battle->AddWeapon(heldCopy);
    }
    if (n > 0) place(*first, n - 1);
    battle->AddWeapon(held);
}

// The shift is perpendicular to the heading (sin yaw, cos yaw): with yaw 0 and a = 1, x grows by 1
// and z is unchanged.
void Laser::ShiftSideways(float a, float fireYaw) {
    position.x += a * std::cos(fireYaw);
    position.z += -a * std::sin(fireYaw);
}

void Laser::AddImpact(const dxlib::Vector3& at) const {
    // The size cycles with age through 1.0, 1.25, 1.5, 1.75 and 2.0. At age 7 it is 1.5.
    AddSpark(ownerSide, at, kSparkTexture, static_cast<float>(age % 5) * 0.25f + 1.0f, 0.0f);
}

void Laser::OnHit(int kind, float t) {
    // Only kind 0 marks the beam, but every kind cuts it.
    if (kind == 0) hit = true;
    CutAt(t);
}

void Laser::CutAt(float t) {
    const dxlib::Vector3& a = record.from;
    const dxlib::Vector3& b = record.to;
    // The contact point is interpolated along the last recorded segment. From (0,1,0) to (0,1,4)
    // with t = 0.25 it is (0,1,1), which gives length 1.
    const dxlib::Vector3 contact(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
    // Position is not moved, so the next Update rebuilds the head as tail + length.
    length = Distance(a, contact);
    AddImpact(contact);
}

void Laser::Update(IBattle* battle) {
    // Saved before any movement, so it holds the tail from the end of the previous frame.
    previousPosition = position;
    if (age == 0) {
        PlayFirstSound(battle, soundIndex);
        IPlayer* owner = GetOwner();
        gmlib::smart_ptr<dxlib::Mesh> circle;
        if (owner != nullptr && owner->meshes.size() > kCircleMesh) circle = owner->GetMesh(kCircleMesh);
        // Integer arithmetic: growthFrames 5 gives 7 frames.
        const auto circleFrames = static_cast<std::uint32_t>(3 * growthFrames / 2);
        if (battle != nullptr)
            battle->AddExtra(
                CSprite::CreateFromMesh(ownerSide, position, yaw, circleFrames, 1.5f * size, circle));
    }
    ++age;
    // Vanish does not end the frame; the record is still rebuilt below.
    if (age >= lifetime) Vanish();
    const float cosPitch = std::cos(pitch);
    // Yaw turns about the vertical axis and positive pitch points the beam downward.
    const dxlib::Vector3 direction(cosPitch * std::sin(yaw), -std::sin(pitch), cosPitch * std::cos(yaw));
    const dxlib::Vector3 head(position.x + length * direction.x, position.y + length * direction.y,
                              position.z + length * direction.z);
    // Growing phase: the tail stays put and only the head advances. Because age has already been
    // incremented, growthFrames 5 grows on ages 1 to 4.
    if (static_cast<std::int64_t>(growthFrames) > static_cast<std::int64_t>(age)) {
        record.from = position;
        // CheckStageHit now advances the head from its current tip; a head stopped by the stage
        // sparks but the beam lives on.
        position = head;
        if (CheckStageHit()) AddImpact(position);
    } else {
        // A beam cut shorter than 1.5 × speed ends, whether by a hit or by the stage stopping its
        // head.
        if (1.5f * speed > length) Vanish();
        // Here position is the tail, so this moves the tail by the speed. A blocked tail collapses
        // the record to a single point and returns early, skipping the common ending below.
        if (CheckStageHit()) {
            AddImpact(position);
            Vanish();
            record.from = position;
            record.to = position;
            length = 0.0f;
            return;
        }
        // The head was computed from the old tail, so after the head advances too, the whole beam
        // has moved by the speed.
        record.from = position;
        position = head;
        if (CheckStageHit()) AddImpact(position);
    }
    record.to = position;
    position = record.from;
    // Length is measured again from where the head actually stopped, so a stage stop shortens the
    // beam for the next frame.
    length = Distance(record.from, record.to);
}

bool Laser::CheckStageHit() {
    // The speed is the total distance to cover this frame. A speed of zero or less returns before
    // any stage query.
    float d = GetSpeed();
    if (d <= 0.0f) return false;
    const float r = size * 0.5f;
    const float cosPitch = std::cos(pitch);
    const dxlib::Vector3 direction(cosPitch * std::sin(yaw), -std::sin(pitch), cosPitch * std::cos(yaw));
    while (d > 0.0f) {
        float step = d;
        // Steps are at most 0.5: for example, 1.2 is covered as 0.5, 0.5 and 0.2.
        if (d > 0.5f) {
            step = 0.5f;
            d -= 0.5f;
        } else {
            d = 0.0f;
        }
        const dxlib::Vector3 s(step * direction.x, step * direction.y, step * direction.z);
        // A point counts as blocked when the stage height is above the bottom of its sphere. A
        // start inside the stage returns true with position unchanged.
        if (StageHeight(position, r) > position.y - r) return true;
        const dxlib::Vector3 trial(position.x + s.x, position.y + s.y, position.z + s.z);
        if (StageHeight(trial, r) > trial.y - r) {
            // Bisection inside the blocked step: it starts at the step's midpoint with a
            // quarter-step increment and halves the increment each pass. Every free probe becomes
            // the position, so position ends at the last free probe, or stays at the step start if
            // no probe was free.
            dxlib::Vector3 probe(trial.x - s.x / 2.0f, trial.y - s.y / 2.0f, trial.z - s.z / 2.0f);
            dxlib::Vector3 increment(s.x / 4.0f, s.y / 4.0f, s.z / 4.0f);
            for (int i = 0; i < 8; ++i) {
                if (StageHeight(probe, r) > probe.y - r) {
                    probe =
                        dxlib::Vector3(probe.x - increment.x, probe.y - increment.y, probe.z - increment.z);
                } else {
                    position = probe;
                    probe =
                        dxlib::Vector3(probe.x + increment.x, probe.y + increment.y, probe.z + increment.z);
                }
                increment = dxlib::Vector3(increment.x / 2.0f, increment.y / 2.0f, increment.z / 2.0f);
            }
            return true;
        }
        // A free step is committed before the next one starts from there.
        position = trial;
    }
    return false;
}

const CollisionRecord* Laser::GetCollision(int query) {
    // The hit flag makes the character query see an empty list after a character hit.
    return BeamCollision(&record, hit, query);
}

void Laser::DrawAlpha() {
    // The beam's width is the section's scale value.
    DrawBeam(record.from, record.to, SectionFloat(kKeyScale), mesh);
}

}  // namespace game::weapons
