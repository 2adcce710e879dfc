/*
 * Drives a CPU side through a queue of timed actions. Each Think call measures the opponent in the
 * thinker's own frame, clears the queue on a down motion, queues a decide action when the queue is
 * empty, counts a frame on the front action and draws which weapon to favour. It then asks
 * Execute, Facing, DodgeShots and Counter in turn; the first that answers gives the pad word, and
 * otherwise the pad Execute wrote is returned. The other methods are shared action handlers that
 * read the front action, write or answer a pad, and pop it, sometimes queuing a follow-on.
 */
#include "game/battle/CpuThinkBase.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/battle/Battle.h"
#include "game/battle/Geometry.h"
#include "game/characters/Player.h"
#include "game/characters/Weapon.h"
#include "platform/win32/Time.h"

namespace game {

namespace {

constexpr float kFiveDegrees = 0.0872665f;
// The number of frames a landing action lasts before Land lets go.
constexpr std::int32_t kLandFrames = 24;
// Shot points nearer ahead than this trigger a dodge in DodgeShots.
constexpr float kShotNear = 10.0f;
// The opening attack needs the opponent's height offset to be below this.
constexpr float kOpponentAbove = 0.3f;

// `point` in the frame of a body at `origin` facing `yaw`: x right, y up, z ahead.
dxlib::Vector3 IntoFrame(const dxlib::Vector3& point, const dxlib::Vector3& origin, float yaw) {
    const dxlib::Vector3 d(point.x - origin.x, point.y - origin.y, point.z - origin.z);
    dxlib::Matrix rotation;
    dxlib::MatrixRotationY(&rotation, -yaw);
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &d, &rotation);
    return out;
}

// The character field the opening attack waits on: zero at round start and whenever the opponent
// leaves the aiming window, so the thinker opens fire only on an opponent it has in view.
bool OpeningCounterRuns(IPlayer* self) {
    return self->lockOnFrames > 0;
}

}  // namespace

CCpuThinkBase::CCpuThinkBase() : random(0) {
    // Seeded from the millisecond clock; SetSeed can reseed for a repeatable sequence.
    SetSeed(timeGetTime());
}

void CCpuThinkBase::SetSeed(std::uint32_t seed) {
    random.SetSeed(static_cast<std::uint64_t>(seed));
}

std::uint32_t CCpuThinkBase::Think(IBattle* battle, IPlayer* self) {
    IPlayer* opponent = battle->GetPlayer(1 - self->side);
    // Without an opponent, the side gets an empty pad.
    if (opponent == nullptr) return 0;

    Situation s{battle, self, opponent, {}, 0.0f, 0.0f, kRightWeapon};
    s.offset = IntoFrame(opponent->position, self->position, self->facingAngles.y);
    s.distance = std::sqrt(s.offset.x * s.offset.x + s.offset.y * s.offset.y + s.offset.z * s.offset.z);
    s.bearing = CalcYaw(s.offset);

    if (self->IsDownMotion()) Clear();
    if (queue.empty()) Push(0);
    // The count is raised before any handler runs, so a new action is seen with frames 1.
    ++Front().frames;

    // The favoured weapon is drawn every frame: center when full and NextInt(3) gives 0, else left
    // when full and NextInt(4) gives 0, else right. Every draw advances the generator, so
    // reordering the draws changes all later choices for a given seed.
    if (self->gauge[kCenterWeapon] >= IPlayer::kGaugeFull && NextInt(3) == 0) {
        s.weapon = kCenterWeapon;
    } else if (self->gauge[kLeftWeapon] >= IPlayer::kGaugeFull && NextInt(4) == 0) {
        s.weapon = kLeftWeapon;
    }

    std::uint32_t pad = 0;
    // Each handler returns an answer to end the frame, or nothing to pass it on.
    if (Answer answer = Execute(s, pad)) return *answer;
    if (Answer answer = Facing(s)) return *answer;
    if (Answer answer = DodgeShots(s)) return *answer;
    if (Answer answer = Counter(s)) return *answer;
    return pad;
}

CCpuThinkBase::Answer CCpuThinkBase::DodgeShots(const Situation& s) {
    std::vector<gmlib::smart_ptr<IWeapon>>* shots = s.battle->GetSideRecord(1 - s.self->side);
    if (shots == nullptr) return std::nullopt;
    for (const gmlib::smart_ptr<IWeapon>& shot : *shots) {
        if (shot.IsEmpty()) continue;
        // The list the battle tests against a character.
        for (const CollisionRecord* r = shot->GetCollision(0); r != nullptr && r->kind != kCollisionEnd;
             ++r) {
            if (r->kind != kCollisionSweptSphere) continue;
            for (const dxlib::Vector3* point : {&r->from, &r->to}) {
                const dxlib::Vector3 p = IntoFrame(*point, s.self->position, s.self->facingAngles.y);
                // A shot point is a threat when it lies ahead within kShotNear and inside the cone
                // |x| < z: (2, 0, 5) is a threat and (6, 0, 5) is not.
                if (!(p.z > 0.0f && p.z < kShotNear && std::fabs(p.x) < p.z)) continue;
                Clear();
                const CpuAction dodge = DodgeAction(s.weapon);
                queue.push_back(dodge);
                const bool rare = NextInt(6) == 0;
                // A threat on the left (x ≤ 0) is usually dodged to the right; NextInt(6) giving 0
                // flips the side.
                const bool toRight = p.x <= 0.0f ? !rare : rare;
                return kPadDash | (toRight ? kPadRight : kPadLeft);
            }
        }
    }
    return std::nullopt;
}

CCpuThinkBase::Answer CCpuThinkBase::Counter(const Situation& s) {
    const std::int32_t dashType = CounterDashType();
    // A level without a counter dash (type 0) never counters. Otherwise it counters only when the
    // opponent has a motion parameter, this side has none, and this side is on the ground.
    if (dashType == 0) return std::nullopt;
    if (!s.opponent->GetMotionParam(nullptr) || s.self->GetMotionParam(nullptr) || s.self->IsAirborne()) {
        return std::nullopt;
    }
    Clear();
    // NextInt(6) giving 0 dashes up and queues the dash action with param 20; otherwise a tap of
    // the favoured weapon is queued with a sideways dash.
    if (NextInt(6) == 0) {
        Push(dashType, 20);
        return kPadDash | kPadUp;
    }
    Push(TapType(), s.weapon);
    return (kPadDash | kPadLeft) + (NextInt(2) != 0 ? 1u : 0u);
}

CCpuThinkBase::Answer CCpuThinkBase::Decide(const Situation& s, std::uint32_t& pad) {
    // The decide action is consumed on its first frame.
    Pop();
    if (!s.opponent->IsDownMotion() && OpeningCounterRuns(s.self) && OpeningChance() &&
        s.offset.y < kOpponentAbove) {
        // Sides are tried right, left, center. A side fires only if the opponent is within its
        // range, and right or left is passed over when NextInt(4) gives 0. The first side chosen
        // fires now with a random sidestep and queues type 4 holding that side and step.
        for (std::int32_t side = kRightWeapon; side <= kCenterWeapon; ++side) {
            if (!(s.distance < s.self->GetSideParam(side))) continue;
            if (side != kCenterWeapon && NextInt(4) == 0) continue;
            const std::uint32_t step = NextInt(2) != 0 ? kPadLeft : kPadRight;
            // Type 4 is the recovery of every level's table (the follow-up where there is one).
            Push(4, side, step);
            return step | WeaponBit(side);
        }
    }
    // With no opening shot, the level's table decides, and the later handlers may still answer
    // this frame.
    DecideTable(s, pad);
    return std::nullopt;
}

CCpuThinkBase::Answer CCpuThinkBase::Land(const Situation& s, bool untilGrounded) {
    const std::int32_t frames = Front().frames;
    // When waiting for the ground, the action is popped once kLandFrames have passed and the side
    // is grounded. Otherwise it is popped at kLandFrames, pressing both rotate buttons if still
    // airborne.
    if (untilGrounded) {
        if (frames >= kLandFrames && !s.self->IsAirborne()) Pop();
        return 0u;
    }
    if (frames < kLandFrames) return 0u;
    Pop();
    return s.self->IsAirborne() ? kPadRotateLeft | kPadRotateRight : 0u;
}

void CCpuThinkBase::Fire(const Situation& s, std::uint32_t& pad, std::int32_t minFrames,
                         std::int32_t maxFrames) {
    const CpuAction action = Front();
    // The held buttons plus the weapon bit of the side in param are sent every frame; there is no
    // answer, so later handlers may override. The action is popped after minFrames once back in
    // the basic motion, or after maxFrames when that is non-zero.
    pad = action.buttons | WeaponBit(action.param);
    if ((action.frames > minFrames && s.self->IsBasicMotion()) ||
        (maxFrames != 0 && action.frames > maxFrames)) {
        Pop();
    }
}

CCpuThinkBase::Answer CCpuThinkBase::Tap(const Situation& s, std::int32_t first, std::int32_t waitType,
                                         std::int32_t waitAfter) {
    const CpuAction action = Front();
    // The weapon is pressed for six frames from first: first 3 presses on frames 3 to 8. After
    // that, once back in the basic motion, the action ends, and a wait of waitAfter frames is
    // queued when waitAfter is non-zero.
    if (action.frames >= first && action.frames < first + 6) return WeaponBit(action.param);
    if (s.self->IsBasicMotion()) {
        Pop();
        if (waitAfter != 0) Push(waitType, waitAfter);
    }
    return 0u;
}

CCpuThinkBase::Answer CCpuThinkBase::Wait() {
    if (Front().frames >= Front().param) Pop();
    return 0u;
}

void CCpuThinkBase::Hold(std::uint32_t& pad) {
    const CpuAction action = Front();
    pad = action.buttons;
    // The buttons are held through frame param + 1, the frame the action is popped on: param 20
    // holds them for 21 frames.
    if (action.frames > action.param) Pop();
}

CCpuThinkBase::Answer CCpuThinkBase::AfterDash(const Situation& s, std::int32_t waitType,
                                               std::int32_t waitAfter) {
    // Ends on a return to the basic motion or after 30 frames, then queues the wait.
    if (s.self->IsBasicMotion() || Front().frames >= 30) {
        Pop();
        Push(waitType, waitAfter);
    }
    return 0u;
}

CCpuThinkBase::Answer CCpuThinkBase::Turn(const Situation& s, std::uint32_t& pad, bool answerWhenAligned) {
    // Within five degrees the turn ends, and the answer 0 ends the frame only if asked. Otherwise
    // the rotate button follows the bearing's sign, and later handlers may still override it.
    if (std::fabs(s.bearing) <= kFiveDegrees) {
        Pop();
        if (answerWhenAligned) return 0u;
        return std::nullopt;
    }
    pad = s.bearing >= 0.0f ? kPadRotateRight : kPadRotateLeft;
    return std::nullopt;
}

void CCpuThinkBase::FollowUp(const Situation& s, std::uint32_t& pad, std::int32_t tapType,
                             std::int32_t dashType, std::int32_t landType) {
    int limit = 0;
    // Without a motion parameter the follow-up is dropped; otherwise it waits until the frame
    // count reaches the parameter.
    if (!s.self->GetMotionParam(&limit)) {
        Pop();
        return;
    }
    if (limit > Front().frames) return;
    Pop();
    // r of 0–1 taps with a dash left and 2–3 taps with a dash right; 4–8 gives a 20-frame dash
    // with kDashes[r − 4]; any r above 8 jumps and then lands.
    const int r = NextInt(10);
    if (r <= 3) {
        Push(tapType, kRightWeapon);
        pad = r <= 1 ? kPadDash | kPadLeft : kPadDash | kPadRight;
    } else if (r <= 8) {
        static constexpr std::uint32_t kDashes[5] = {kPadDash | kPadRight, kPadDash | kPadLeft,
                                                     kPadDash | kPadUp | kPadRight,
                                                     kPadDash | kPadUp | kPadLeft, kPadDash | kPadUp};
        Push(dashType, 20);
        pad = kDashes[r - 4];
    } else {
        Push(landType);
        pad = kPadJump;
    }
}

CCpuThinkBase::Answer CCpuThinkBase::DashContinue(const Situation& s) {
    if (!s.self->IsDashMotion()) {
        Pop();
        return std::nullopt;
    }
    // Once param frames have passed during the dash, dash is pressed once more and the action
    // ends.
    if (Front().frames >= Front().param) {
        Pop();
        return kPadDash;
    }
    return std::nullopt;
}

CCpuThinkBase::Answer CCpuThinkBase::FacingByTurn(const Situation& s, int roll, int jumpRoll,
                                                  std::int32_t turnType, std::int32_t landType) {
    // A turn already at the front of the queue is left to run.
    if (!queue.empty() && Front().type == turnType) return std::nullopt;
    const float wide = 0.3490659f;
    // The opponent counts as off to one side beyond wide radians of bearing: a negative bearing
    // counts only while in the basic motion, a positive one always.
    if (!((s.self->IsBasicMotion() && s.bearing < -wide) || s.bearing > wide)) return std::nullopt;
    Clear();
    // NextInt(roll) equal to jumpRoll jumps and queues a landing; otherwise a turn is queued and
    // the frame is passed on.
    if (NextInt(roll) == jumpRoll) {
        Push(landType);
        return kPadJump;
    }
    Push(turnType);
    return std::nullopt;
}

}  // namespace game
