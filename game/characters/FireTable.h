// The weapon states every character fires from its motions and the close-range strikes it makes:
// which motions, which gauge and the param keys of the fire frames, the cost and the strike windows
// are the same in every character (here, once); what each state creates, from where, and with what
// flash is the character's (its FireRow per weapon code). CPlayerBase::FireWeaponState steps a table.
#pragma once

#include <cstdint>

#include "graphics/Math.h"

namespace game {

class CPlayerBase;

// The weapon codes of the fired states: right 0-6, left 7-13, center 14-20, each side in the order
// Walk, Slide, Crouch, Jump, Dash8, Dash6, Dash2.
inline constexpr int kFireStates = 21;

// The motions of one weapon state and the keys its firing reads.
struct FireMotions {
    int first;  // motions first..last
    int last;
    int gauge;                // the weapon side that pays: 0 right, 1 left, 2 center
    std::uint32_t framesKey;  // int array: the motion times that fire
    std::uint32_t costKey;    // float: the gauge cost of one firing
};

// By weapon code.
extern const FireMotions kFireMotions[kFireStates];

// The weapon code whose motions hold `motion`, or -1.
int FireStateOf(int motion);

// What a creator is given.
struct FireShot {
    int side;
    dxlib::Vector3 at;
    float yaw;
    int index;  // the motion time's place in the fire-frame list: the volley's number
};

// Makes the weapon state(s) and hands them to the running battle; `owner` is the firing character.
using FireCreator = void (*)(CPlayerBase& owner, const FireShot& shot);

// A muzzle that is the fire point of the row's gauge (CPlayerBase::Muzzle).
inline constexpr int kGaugeMuzzle = -1;
// The crouching center weapon's own point (kKeyCrouchMuzzleOffset, kKeyCrouchMuzzleBone).
inline constexpr int kCrouchCwMuzzle = 3;

// What a character fires for one weapon code.
struct FireRow {
    FireCreator create = nullptr;
    float flashSize = 0.0f;     // texture 1 at the muzzle after a firing; 0: no flash
    int muzzle = kGaugeMuzzle;  // where the shot leaves: CPlayerBase::Muzzle(muzzle)
    // Float, degrees: the yaw turns by + this in the state's first motion and by - in the others; 0: no turn.
    std::uint32_t turnKey = 0;
    float turnFactor = 0.0f;  // degrees to radians for the turn (characters differ in the float)
    bool paysOnce = false;    // only the first listed fire frame pays; the later ones fire free
};

// Creators of the forms the characters' states have: (side, at, yaw), the volley number first, and
// the same with the point passed by address.
template <void (*Create)(int side, const dxlib::Vector3& at, float yaw)>
void Fires(CPlayerBase&, const FireShot& shot) {
    Create(shot.side, shot.at, shot.yaw);
}
template <void (*Create)(int index, int side, const dxlib::Vector3& at, float yaw)>
void Fires(CPlayerBase&, const FireShot& shot) {
    Create(shot.index, shot.side, shot.at, shot.yaw);
}
template <void (*Create)(int side, const dxlib::Vector3* at, float yaw)>
void Fires(CPlayerBase&, const FireShot& shot) {
    Create(shot.side, &shot.at, shot.yaw);
}
template <void (*Create)(int index, int side, const dxlib::Vector3* at, float yaw)>
void Fires(CPlayerBase&, const FireShot& shot) {
    Create(shot.index, shot.side, &shot.at, shot.yaw);
}

// The close-range strike of one weapon side: two motions, a window of motion times (both ends in)
// and the one-frame hits' size (diameter) and hit pair.
struct StrikeRow {
    int motions[2];
    std::uint32_t fromKey;  // float
    std::uint32_t toKey;    // float
    std::uint32_t sizeKey;  // float
    std::uint32_t hitKeys[2];
};

// By weapon side.
extern const StrikeRow kStrikeRows[3];

// The weapon side whose strike motion `motion` is, or -1.
int StrikeSideOf(int motion);

}  // namespace game
