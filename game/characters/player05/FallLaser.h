// A laser bolt thrown on the common arc, dragging a tapering trail of its last 16 positions. When it
// lands (stage, lifetime or a hit) it stops, meets nothing more, and its trail runs out one entry a
// frame; it is dead once the trail is empty. The trail is drawn in the weapon pass, not queued.
// FallLaserCW is the kind that character 05's centre weapon rains.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "game/characters/ThrowShot.h"
#include "game/characters/player05/Identity.h"
#include "game/characters/weapons/LaserBeam.h"

namespace game::player05 {

class FallLaser : public ThrowShot {
public:
    static constexpr int kMeshSlot = 3;
    static constexpr int kSoundSlot = 7;
    static constexpr std::size_t kTrailLength = 16;

    FallLaser() = default;
    FallLaser(const FallLaser&) = default;

    // The thrown-shot launch with mesh 3 and sound 7, and 16 trail entries at the start.
    void Initialize(int side, const dxlib::Vector3& at, float launchYaw);

    // Landed: nothing more to meet (a bolt lying in a character would hit it every frame).
    const CollisionRecord* GetCollision(int query) override;
    void Update(IBattle* battle) override;
    // The trail strip, drawn at once.
    void Draw() override;
    // The first call lands the bolt and leaves a spark (texture 2, 3.0); later calls do nothing.
    void Vanish() override;

    // The 2N + 2 vertices of a trail of N >= 2 points (newest first), of width `width`, seen from
    // `camera` along `viewAxis`; empty below two points.
    static std::vector<weapons::BeamVertex> BuildTrailStrip(const std::deque<dxlib::Vector3>& trail,
                                                            const dxlib::Vector3& camera,
                                                            const dxlib::Vector3& viewAxis, float width);

    std::deque<dxlib::Vector3> trail;
    bool landed = false;

protected:
    // Lands the bolt: true on the first call only.
    bool Land();
};

class FallLaserCW final : public Identity<FallLaser, FallLaserCW, 27, 0x7EEDA556> {
public:
    // A prototype at `at`, then its struct's count of clones, each turned, slowed in its climb and
    // in its speed by three draws of GetRandom(1001).
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
    // Lands the bolt and sets off a CrouchExplodeRW there (once).
    void Vanish() override;
};

}  // namespace game::player05
