// One frame's command decision of a character (CPlayerBase::ProcessInput), in its steps: the pad
// history read into features, what the current motion allows, and the command that wins. Changes
// the character's latches, gauges and body where a step says so; the motion itself is left to the
// caller (MotionOutcome). Simulation code: single precision in a fixed order.
#pragma once

#include <cstdint>
#include <deque>

#include "game/characters/PlayerInput.h"

namespace game {

class CPlayerBase;
class IBattle;
struct MotionRule;

// The motion a frame ends in: by default the current one a frame on.
struct MotionOutcome {
    std::uint32_t motion = 0;
    std::uint32_t time = 0;
    std::uint32_t step = 1;
    std::uint32_t fade = 5;
    bool continues = true;  // the current motion played on by `step` frames
};

class CommandDecision {
public:
    // `player`'s pad history holds this frame's word at its front. `turns` makes the view's turn.
    CommandDecision(CPlayerBase& player, IBattle* battle, bool inputFlag, YawTurns* turns);
    CommandDecision(const CommandDecision&) = delete;
    CommandDecision& operator=(const CommandDecision&) = delete;

    // The steps in order; once each.
    MotionOutcome Decide();

private:
    // The input features: fresh presses of each weapon side (RW, LW, CW) and what else qualifies
    // them, the stick, and the presses of the moves. Gated by the enabled actions at the end.
    struct Features {
        bool fire[3] = {};
        bool fireFree[3] = {};   // not held over from an earlier fire (the fire latch)
        bool fireGuard[3] = {};  // with Guard held
        bool fireHeld3[3] = {};  // held the newest three frames
        StickInput stick;
        bool inRange = false;  // the opponent within the largest close range
        bool closeInput = false;
        bool jumpPress = false;
        bool turnInput = false;
        bool dashPress = false;
        bool dashHeld = false;
    };

    // The pad history's newest words.
    bool Held(std::uint32_t mask) const;
    bool HeldNewest3(std::uint32_t mask) const;
    bool PressedNow(std::uint32_t bit) const;

    // --- Input features.
    void ReadFeatures();
    void ReadFireButtons();
    void ReadStick();
    void ReadCloseInput();
    void ReleaseLatches();
    void ReadMoveButtons();
    void GateByEnabledActions();

    // --- Falling off a ledge, else what the current motion allows and its own step.
    void AllowByMotion();
    std::uint32_t AllowedBy(const MotionRule& rule) const;
    bool CancelReached(const MotionRule& rule) const;
    void TakeMotionStep(const MotionRule& rule);
    void DashStep();
    void StanceStep();
    void JumpStep();
    // On the stage (its height now at or above the body) from the motion's second frame, or from its
    // first with `atOnce`: stands the body on it and says so.
    bool Lands(bool atOnce);
    void KnockedUpStep();
    void BounceStep(bool atOnce);
    void LyingStep();
    void StandWalkFireStep(const MotionRule& rule);

    // --- Command priority: the first rule that applies decides.
    void ChooseCommand();
    bool ChooseMove();
    bool ChooseJumpFire();
    bool ChooseWeaponSide(int side);
    void ChooseTurnOrBack();
    // A gauge-checked fire: the motion on success; on failure `fallback` when given, else the outcome
    // of the current motion stands.
    void FireIf(int side, float cost, std::uint32_t next, std::uint32_t fadeFrames, int fallback = -1);
    // Turns the facing by the stick (within 80 degrees) when the opponent is locked on and not far
    // above; the aim flag says whether the close-range fire chases.
    void CloseTurn();
    bool InCloseRange(int side) const;
    bool Allowed(std::uint32_t bits) const { return (allowed & bits) != 0; }

    // The outcome's changes.
    void Start(std::uint32_t next, std::uint32_t fadeFrames);
    void HoldLastFrame();
    void HoldWhenPlayed();

    CPlayerBase& player;
    IBattle* const battle;
    const bool inputFlag;
    const std::deque<std::uint32_t>& history;
    const std::uint32_t now;
    const std::uint32_t motion;
    const std::uint32_t time;
    const float timeF;
    const bool played;  // the clip at its last frame
    const OpponentView view;
    MotionOutcome outcome;
    Features in;
    float stage = 0.0f;
    std::uint32_t allowed = 0;
};

}  // namespace game
