// The homing laser of character 01's center weapon: a straight or homing shot that starts in a
// direction taken from per-shot angle tables (so a volley fans out), remembers its last 16 places and
// draws itself at once as a glowing strip along them.
#pragma once

#include <cstdint>
#include <deque>

#include "game/characters/NormalShot.h"

namespace game::player01 {

// Start pitch and start yaw (degrees) of the laser with volley index i: entry i.
inline constexpr std::uint32_t kKeyLaserPitches = 0xD9A7B8DB;
inline constexpr std::uint32_t kKeyLaserYaws = 0xAEA0884D;

class HomingLaser : public NormalShot {
public:
    static constexpr std::size_t kTrailLength = 16;
    static constexpr int kMeshSlot = 6;
    static constexpr int kSoundSlot = 7;

    // The common launch with mesh 6 and sound 7 at `at`, then pitch and yaw (facing + entry) from
    // entry `index` of the angle tables (a missing entry or a negative index reads 0), and a trail
    // of 16 copies of the start.
    void Initialize(int ownerSide, const dxlib::Vector3& at, float facing, int index);

    // The shot's frame, then the trail moves on by the new place.
    void Update(IBattle* battle) override;
    // The strip along the trail, drawn at once (not queued for the translucent pass).
    void Draw() override;
    // The random-turn spark: the owner's texture 2, 3.0 × 3.0.
    void OnVanish() override;
    float GetRadius() override { return 0.0f; }

    // Newest first.
    std::deque<dxlib::Vector3> trail;

protected:
    // Drops the oldest entry and puts the place in front.
    void AdvanceTrail();
};

}  // namespace game::player01
