// One frame's movement of a character (CPlayerBase::Move): the motion chosen by the command decision
// into the velocity and facing, one step per family of motions. The battle applies the velocity
// against the stage afterwards. Simulation code: single precision in a fixed order.
#pragma once

#include <cstdint>

#include "game/characters/PlayerInput.h"

namespace game {

class CPlayerBase;
class IBattle;
class IPlayer;

class Movement {
public:
    // `turns` makes the view's turn.
    Movement(CPlayerBase& player, IBattle* battle, bool inputFlag, YawTurns* turns);
    Movement(const Movement&) = delete;
    Movement& operator=(const Movement&) = delete;

    // The current motion's step, then the turn marker; once.
    void Step();

private:
    // A speed pair of the param: target speed, share of the velocity kept each frame.
    struct SpeedPair {
        float speed = 0.0f;
        float keep = 0.0f;
    };

    void MotionStep();
    // The motion families' steps.
    void Turn();
    void Walk();
    void DashStart();
    void DashRun();
    void Stance();
    void Jump();
    void Fall();
    void Knocked();
    void Lying();
    void GetUp();
    void WalkFire();
    void DashFire();
    void CloseFire();
    void JumpFire();
    void SideFire();
    void StanceFire();

    void Keep(float k);
    void StopHorizontal();
    // Adds the (1 - k) share of speed s in direction a: with Keep(k) first it closes that share of
    // the gap to s each frame.
    void Approach(float s, float k, float a);
    // Turns the facing by the rotate buttons, `degrees` a frame.
    void TurnByButtons(float degrees);
    void TurnToward(float limitRadians);
    // Reads the pair and keeps its share of the velocity: the first half of a steer.
    SpeedPair SteerKeep(std::uint32_t pairKey);
    // The second half: approach in the stick's direction, when it is held or `onlyWithStick` is off.
    void SteerGo(const SpeedPair& pair, bool onlyWithStick);
    // The near or far turn rate of the param's entry `which` (on foot 0, walking fire 1 + side).
    float TurnRate(int which) const;

    CPlayerBase& player;
    IBattle* const battle;
    const std::uint32_t motion;
    const std::uint32_t time;
    const float timeF;
    const int length;
    IPlayer* const opponent;
    const dxlib::Vector3 target;
    const OpponentView view;
    const StickInput stick;
    const bool near;  // the opponent within 30 degrees of the facing
    float& yaw;
    float turnMarker = 0.0f;
};

}  // namespace game
