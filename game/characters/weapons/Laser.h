// The laser: a beam from its tail (the position) to its head, length ahead along its direction. A hit
// cuts the beam back to the contact point; the stage stops it in steps of at most 0.5. The state
// classes give its code, key and frame; its collision and draw are the shared beam's.
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"

namespace game::weapons {

// The growth frames of a laser's struct.
inline constexpr std::uint32_t kKeyGrowthFrames = 0x61FCA4F1;
// The sideways offset of each beam of a volley.
inline constexpr std::uint32_t kKeyBeamOffsets = 0x5AA6E05A;

class Laser : public NormalShot {
public:
    Laser() = default;
    Laser(const Laser& other) = default;

    // The straight shot's launch with mesh 5 and sound 7; growth frames from the struct; length 0.
    void Initialize(int ownerSide, const dxlib::Vector3* position, float yaw);

    // One frame: the first frame's sound and magic circle (mesh 6, 1.5 × growth frames, 1.5 × the
    // size); while age < growth frames the head moves on by the speed (the beam grows), after that
    // the whole beam moves, vanishing once shorter than 1.5 × speed or when its tail meets the
    // stage. A head stopped by the stage leaves an impact there.
    void Update(IBattle* battle) override;
    // Kind 0 (a character) sets the hit flag; the beam is cut back to the contact point at t along
    // the record (from + t (to - from)) and sparks there; it flies on.
    void OnHit(int kind, float t) override;
    // Moves the place by the speed along the direction in steps of at most 0.5 (sphere radius
    // size / 2): true at once, unmoved, when it starts inside the stage; at a blocked step, a halving
    // search for the step's free part, then true.
    bool CheckStageHit() override;
    // The record list; for the character query (0) after a character hit, none.
    const CollisionRecord* GetCollision(int query) override;
    // The camera-facing beam from the record's from-point to its to-point.
    void DrawAlpha() override;

    // The beam cut back to t along the record, with an impact there.
    void CutAt(float t);
    // The owner's texture 2 at `at`, 1.0 + 0.25 × (age mod 5) wide and high.
    void AddImpact(const dxlib::Vector3& at) const;

    // Hands `first` (set up, taken over) and its copies to the running battle: a copy per beam
    // offset but the last, each moved sideways by its offset from the fire point (turned by its yaw
    // offset too when `turned`), in order; then `first`, moved (and turned) by the last. Missing
    // offsets read 0: no offsets leave `first` alone at the fire point.
    static void Launch(Laser* first, bool turned);
    // Moves the beam by `a` to the right of a heading along `fireYaw`: (a cos yaw, 0, -a sin yaw).
    void ShiftSideways(float a, float fireYaw);

    bool hit = false;
    float length = 0.0f;
    std::int32_t growthFrames = 0;
};

// The straight-line length between two points, as the lasers measure their beams.
float Distance(const dxlib::Vector3& a, const dxlib::Vector3& b);

}  // namespace game::weapons
