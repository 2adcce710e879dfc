#include "game/characters/CommandDecision.h"

#include <algorithm>

#include "game/battle/Battle.h"
#include "game/characters/CommandBits.h"
#include "game/characters/MotionRules.h"
#include "game/characters/Motions.h"
#include "game/characters/PlayerBase.h"
#include "game/services/Angles.h"

namespace game {

namespace {

// Param keys (float values unless noted).
constexpr std::uint32_t kKeyDashLength = 0x1AADD949;
constexpr std::uint32_t kKeyStanceTime = 0x06FC0E96;
constexpr std::uint32_t kKeyApexFrame = 0xADC260A0;
constexpr std::uint32_t kKeyFastFallSpeed = 0xD32B342E;
constexpr std::uint32_t kKeyLyingLength = 0xD5BDF1F1;
// Stand and walk fire of RW, LW, CW: the frame from which other commands may cut in, the switch
// that lets the other hand's fire cut in too (none for CW), the repeat-fire array [restart time,
// trigger time] (none for CW) and the gauge cost.
constexpr std::uint32_t kKeyFireCancel[3] = {0xA35A27C2, 0x771B181D, 0xF08304D2};
constexpr std::uint32_t kKeyFireCross[2] = {0x909AA36F, 0x2DEABFA9};
constexpr std::uint32_t kKeyRepeatTimes[2] = {0x743E9B92, 0x43DF7C01};
constexpr std::uint32_t kKeyFireCost[3] = {0xCF78F387, 0x1B39CC58, 0x9CA1D097};
constexpr std::uint32_t kKeyGuardCancel[3] = {0x00B2C180, 0xD4F3FE5F, 0x536BE290};
constexpr std::uint32_t kKeyJumpCost[3] = {0xEB4EB72A, 0x3F0F88F5, 0xB897943A};
constexpr std::uint32_t kKeySideCost[3] = {0x8A043509, 0x5E450AD6, 0xD9DD1619};
constexpr std::uint32_t kKeyGuardCost[3] = {0xA4C026A1, 0x7081197E, 0xF71905B1};
// Dash fire cost by side and by dash direction group (forward three, sideways four, back).
constexpr std::uint32_t kKeyDashFireCost[3][3] = {{0xC3777778, 0x23A8004B, 0xACCA971C},
                                                  {0x173648A7, 0xF7E93F94, 0x788BA8C3},
                                                  {0x90AE5468, 0x7071235B, 0xFF13B40C}};

constexpr float kCloseTurnLimit = 1.3962634f;  // 80 degrees
constexpr std::uint32_t kPadWeapon[3] = {kPadRightWeapon, kPadLeftWeapon, kPadCenterWeapon};
// The order in which the weapon sides' jump fires are tried.
constexpr int kJumpFireOrder[3] = {2, 0, 1};

// The dash-fire cost group of dash direction e: forward three, sideways and back diagonals, back.
int DashGroup(std::uint32_t e) {
    return e <= 2 ? 0 : e <= 6 ? 1 : 2;
}

bool Behind(float angle) {
    return angle < -kQuarterTurn || angle > kQuarterTurn;
}

}  // namespace

CommandDecision::CommandDecision(CPlayerBase& player_, IBattle* battle_, bool inputFlag_, YawTurns* turns)
    : player(player_),
      battle(battle_),
      inputFlag(inputFlag_),
      history(player_.padHistory),
      now(history[0]),
      motion(player_.motion),
      time(player_.motionTime),
      timeF(static_cast<float>(time)),
      played(static_cast<int>(time) >= player_.GetAnimationSet() - 1),
      view(ViewOpponent(player_.position, player_.facingAngles.y, battle_->GetPlayer(1 - player_.side),
                        turns)) {
    outcome.motion = motion;
    outcome.time = time + 1;
}

MotionOutcome CommandDecision::Decide() {
    ReadFeatures();
    AllowByMotion();
    ChooseCommand();
    outcome.continues = outcome.motion == motion && outcome.time == time + outcome.step;
    return outcome;
}

bool CommandDecision::Held(std::uint32_t mask) const {
    return history.size() > 1 && (now & mask) == mask;
}

bool CommandDecision::HeldNewest3(std::uint32_t mask) const {
    return history.size() > 3 && (history[0] & mask) == mask && (history[1] & mask) == mask &&
           (history[2] & mask) == mask;
}

bool CommandDecision::PressedNow(std::uint32_t bit) const {
    return (now & bit) != 0 && (history.size() <= 1 || (history[1] & bit) == 0);
}

void CommandDecision::Start(std::uint32_t next, std::uint32_t fadeFrames) {
    outcome.motion = next;
    outcome.time = 0;
    outcome.fade = fadeFrames;
}

void CommandDecision::HoldLastFrame() {
    outcome.time = time;
    outcome.step = 0;
}

void CommandDecision::HoldWhenPlayed() {
    if (played) HoldLastFrame();
}

// --- Input features.

void CommandDecision::ReadFeatures() {
    ReadFireButtons();
    ReadStick();
    // A jump's weapon lasts as long as the jump.
    if (motion != kMotionJump) player.jumpWeapon = -1;
    ReadCloseInput();
    // Released buttons clear their latches, after the fire features above have read them.
    ReleaseLatches();
    ReadMoveButtons();
    GateByEnabledActions();
}

void CommandDecision::ReadFireButtons() {
    bool(&fire)[3] = in.fire;
    std::uint32_t startWord = 0;
    fire[0] = player.IsFreshPress(kPadRightWeapon, &startWord) &&
              (startWord & (kPadLeftWeapon | kPadCenterWeapon)) == 0;
    fire[1] = player.IsFreshPress(kPadLeftWeapon, &startWord) &&
              (startWord & (kPadRightWeapon | kPadCenterWeapon)) == 0;
    fire[2] = player.IsFreshPress(kPadCenterWeapon, nullptr) ||
              player.IsFreshPress(kPadRightWeapon | kPadLeftWeapon, nullptr);
    if (fire[2])
        fire[0] = fire[1] = false;
    else if (fire[1])
        fire[0] = false;
    std::copy(fire, fire + 3, in.fireFree);
    if (player.fireLatch[kCenterWeapon] != 0)
        fire[0] = fire[1] = in.fireFree[0] = in.fireFree[1] = in.fireFree[2] = false;
    if (player.fireLatch[kRightWeapon] != 0) in.fireFree[0] = false;
    if (player.fireLatch[kLeftWeapon] != 0) in.fireFree[1] = false;
}

void CommandDecision::ReadStick() {
    in.stick = game::ReadStick(history, player.enabledActions, inputFlag);
    for (int s = 0; s < 3; ++s) in.fireGuard[s] = in.fire[s] && in.stick.guard;
    in.fireHeld3[0] = in.fire[0] && HeldNewest3(kPadRightWeapon);
    in.fireHeld3[1] = in.fire[1] && HeldNewest3(kPadLeftWeapon);
    in.fireHeld3[2] = in.fire[2] && (HeldNewest3(kPadCenterWeapon) || HeldNewest3(kPadRightWeapon) ||
                                     HeldNewest3(kPadLeftWeapon));
}

void CommandDecision::ReadCloseInput() {
    in.inRange = view.dist <= player.GetSideParam(3);
    in.closeInput =
        in.inRange && ((player.IsFreshPress(kPadRotateLeft, nullptr) && (now & kPadRotateRight) != 0) ||
                       (player.IsFreshPress(kPadRotateRight, nullptr) && (now & kPadRotateLeft) != 0) ||
                       player.IsFreshPress(kPadGuard, nullptr));
}

void CommandDecision::ReleaseLatches() {
    if (!Held(kPadDash)) player.dashLatch = 0;
    if (!Held(kPadRightWeapon)) player.fireLatch[kRightWeapon] = 0;
    if (!Held(kPadLeftWeapon)) player.fireLatch[kLeftWeapon] = 0;
    if (!Held(kPadCenterWeapon) && !Held(kPadRightWeapon | kPadLeftWeapon))
        player.fireLatch[kCenterWeapon] = 0;
}

void CommandDecision::ReadMoveButtons() {
    in.jumpPress = player.IsFreshPress(kPadJump, nullptr);
    if (PressedNow(kPadGuard))
        in.turnInput = true;
    else if (!inputFlag)
        in.turnInput = PressedNow(kPadJump);
    else
        in.turnInput = Held(kPadRotate);
    in.dashPress = in.stick.hasDir && player.IsFreshPress(kPadDash, nullptr);
    in.dashHeld = Held(kPadDash);
    if (player.dashLatch != 0) in.dashPress = in.dashHeld = false;
}

void CommandDecision::GateByEnabledActions() {
    const std::uint32_t enabled = player.enabledActions;
    auto gate = [enabled](bool& feature, std::uint32_t bit) {
        if ((enabled & bit) == 0) feature = false;
    };
    for (int s = 0; s < 3; ++s) {
        gate(in.fire[s], kEnableFire[s]);
        gate(in.fireGuard[s], kEnableGuardFire[s]);
    }
    gate(in.closeInput, kEnableClose);
    gate(in.jumpPress, kEnableJump);
    gate(in.turnInput, kEnableTurn);
    gate(in.dashPress, kEnableDashPress);
    gate(in.dashHeld, kEnableDashHeld);
}

// --- Falling off a ledge, else what the current motion allows.

void CommandDecision::AllowByMotion() {
    stage = battle->GetStageHeight(&player.position, player.GetRadius());
    if (!player.IsAirborne() && player.position.y - 0.1f > stage) {
        Start(kMotionFall, 10);
        player.velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        return;
    }
    const MotionRule& rule = MotionRuleOf(motion);
    allowed = AllowedBy(rule);
    TakeMotionStep(rule);
}

std::uint32_t CommandDecision::AllowedBy(const MotionRule& rule) const {
    std::uint32_t bits = rule.always | (time < kEarlyFrames ? rule.early : 0u);
    if (CancelReached(rule)) bits |= rule.afterCancel;
    if (rule.backWhenPlayed && played) bits |= kAllowBack;
    return bits;
}

bool CommandDecision::CancelReached(const MotionRule& rule) const {
    switch (rule.cancelFrom) {
        case CancelFrom::kNever:
            return false;
        case CancelFrom::kFireCancel:
            return timeF >= player.ParamFloat(kKeyFireCancel[rule.weaponSide]);
        case CancelFrom::kGuardCancel: {
            const float cancel = player.ParamFloat(kKeyGuardCancel[rule.weaponSide]);
            return cancel != 0.0f && timeF >= cancel;
        }
        case CancelFrom::kCloseTime:
            return timeF > player.ParamFloat(kKeyCloseTime[rule.weaponSide]);
    }
    return false;
}

void CommandDecision::TakeMotionStep(const MotionRule& rule) {
    switch (rule.step) {
        case MotionStep::kNone:
            break;
        case MotionStep::kDash:
            DashStep();
            break;
        case MotionStep::kStance:
            StanceStep();
            break;
        case MotionStep::kJump:
            JumpStep();
            break;
        case MotionStep::kFall:
            if (player.position.y <= stage + 0.1f) Start(kMotionLand, 5);
            break;
        case MotionStep::kKnockedUp:
            KnockedUpStep();
            break;
        case MotionStep::kBounce:
            BounceStep(false);
            break;
        case MotionStep::kBounceFromAir:
            BounceStep(true);
            break;
        case MotionStep::kLying:
            LyingStep();
            break;
        case MotionStep::kGetUp:
            if (time == 0 && battle->IsEndlessMode()) player.life = player.maxLife;
            break;
        case MotionStep::kScriptPose:
            HoldWhenPlayed();
            break;
        case MotionStep::kStandWalkFire:
            StandWalkFireStep(rule);
            break;
        case MotionStep::kJumpFireEnd:
            if (played) Start(kMotionJumpFall, 5);
            break;
    }
}

void CommandDecision::DashStep() {
    if (timeF < player.ParamFloat(kKeyDashLength) - 1.0f && !in.dashHeld) {
        allowed = kAllowJump | AllSides(kAllowDashFire);
    } else {
        Start(motion - kMotionDash + kMotionDashRun, 0);
        player.dashLatch = in.dashHeld ? 1 : 0;
    }
}

void CommandDecision::StanceStep() {
    if (Behind(view.angle))
        allowed = kAllowBack;
    else if (timeF >= player.ParamFloat(kKeyStanceTime))
        allowed = in.stick.guard ? AllSides(kAllowStanceFire) : kAllowBack;
}

void CommandDecision::JumpStep() {
    bool(&fire)[3] = in.fire;
    if (fire[2])
        player.jumpWeapon = 2;
    else if (fire[1])
        player.jumpWeapon = 1;
    else if (fire[0])
        player.jumpWeapon = 0;
    // The apex is a whole frame number in the data.
    if (timeF == player.ParamFloat(kKeyApexFrame)) {
        Start(kMotionJumpFall, 10);
        allowed = AllSides(kAllowJumpFire);
        if (player.jumpWeapon != -1) {
            for (int s = 0; s < 3; ++s) fire[s] = player.jumpWeapon == s;
        }
    } else if (in.turnInput) {
        if (stage < player.position.y) {
            player.velocity = dxlib::Vector3(0.0f, -player.ParamFloat(kKeyFastFallSpeed), 0.0f);
            Start(kMotionFastFall, 10);
        } else {
            player.position.y = stage;
            Start(kMotionLand, 5);
        }
    }
}

bool CommandDecision::Lands(bool atOnce) {
    if ((atOnce || time > 0) && stage >= player.position.y) {
        player.position.y = stage;
        return true;
    }
    return false;
}

void CommandDecision::KnockedUpStep() {
    if (Lands(false)) {
        player.velocity.y = 0.03f;
        Start(motion + 1, 5);
    } else {
        HoldWhenPlayed();
    }
}

void CommandDecision::BounceStep(bool atOnce) {
    if (Lands(atOnce)) {
        player.velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        Start(kMotionLying, 5);
    } else {
        HoldWhenPlayed();
    }
}

void CommandDecision::LyingStep() {
    if (timeF >= player.ParamFloat(kKeyLyingLength) && (player.life > 0 || battle->IsEndlessMode())) {
        Start(kMotionGetUp, 5);
        player.getUpTimer = 100;
        player.hitAccumulation = 0;
    }
}

void CommandDecision::StandWalkFireStep(const MotionRule& rule) {
    const int s = rule.weaponSide;
    // From the cancel frame, RW's and LW's fire let the other hand's cut in when its switch is on.
    if (s < 2 && CancelReached(rule) && player.ParamFloat(kKeyFireCross[s]) > 0.0f)
        allowed |= kAllowStand[1 - s] | kAllowWalk[1 - s];
    if (!played) {
        outcome.motion = in.stick.hasDir ? kMotionWalkFire[s] + static_cast<std::uint32_t>(in.stick.d)
                                         : kMotionStandFire[s];
    }
    // Holding the button to the trigger frame fires again from the restart frame.
    if (s < 2 && history.size() > 1 && (now & kPadWeapon[s]) != 0 &&
        timeF == player.ParamElement(kKeyRepeatTimes[s], 1) &&
        player.CheckGauge(s, player.ParamFloat(kKeyFireCost[s]))) {
        outcome.time = static_cast<std::uint32_t>(player.ParamElement(kKeyRepeatTimes[s], 0));
        allowed = 0;
    }
}

// --- Command priority: the first rule that applies decides.

void CommandDecision::ChooseCommand() {
    if (Behind(view.angle)) allowed &= ~kAllowStance;
    if (ChooseMove() || ChooseJumpFire()) return;
    for (int s = 0; s < 3; ++s)
        if (ChooseWeaponSide(s)) return;
    ChooseTurnOrBack();
}

bool CommandDecision::ChooseMove() {
    if (Allowed(kAllowDash) && in.dashPress) {
        Start(kMotionDash + static_cast<std::uint32_t>(in.stick.d), 5);
        player.dashLatch = 1;
    } else if (Allowed(kAllowJump) && in.jumpPress) {
        Start(kMotionJump, 5);
        player.jumpWeapon = -1;
    } else if (Allowed(kAllowStance) && in.closeInput) {
        Start(kMotionStance, 8);
    } else if (Allowed(kAllowStance) && in.inRange && motion == kMotionLand && in.stick.guard) {
        Start(kMotionStance, 8);
    } else {
        return false;
    }
    return true;
}

bool CommandDecision::ChooseJumpFire() {
    for (int s : kJumpFireOrder) {
        if (Allowed(kAllowJumpFire[s]) && in.fire[s]) {
            FireIf(s, player.ParamFloat(kKeyJumpCost[s]), kMotionJumpFire[s], 10);
            return true;
        }
    }
    return false;
}

bool CommandDecision::ChooseWeaponSide(int s) {
    const std::uint32_t dir = static_cast<std::uint32_t>(in.stick.d);
    const StickInput& stick = in.stick;
    // The center weapon out of RW's or LW's close-range fire neither aims nor turns.
    const bool fromOtherClose = s == 2 && (motion == kMotionCloseFire[0] || motion == kMotionCloseFire[1]);
    // The center weapon falls back to the plain motion of the command when its gauge cannot pay.
    auto fallback = [s](std::uint32_t plain) { return s == 2 ? static_cast<int>(plain) : -1; };
    const bool fire = in.fire[s];
    const bool onFoot = fire && !in.fireGuard[s];
    if (in.fireFree[s] && Allowed(kAllowStanceFire[s]) && InCloseRange(s)) {
        if (!fromOtherClose) player.aimFlag = 1;
        Start(kMotionStanceFire[s], 5);
    } else if (in.fireFree[s] && Allowed(kAllowClose[s]) && InCloseRange(s)) {
        Start(kMotionCloseFire[s], 5);
        if (!fromOtherClose) CloseTurn();
    } else if (fire && Allowed(kAllowSide[s]) && stick.sideRight) {
        FireIf(s, player.ParamFloat(kKeySideCost[s]), kMotionSideFire[s], 5,
               fallback(kMotionWalk + kDirectionRight));
    } else if (fire && Allowed(kAllowSide[s]) && stick.sideLeft) {
        FireIf(s, player.ParamFloat(kKeySideCost[s]), kMotionSideFire[s] + 1, 5,
               fallback(kMotionWalk + kDirectionLeft));
    } else if (fire && Allowed(kAllowGuard[s]) && stick.guard) {
        FireIf(s, player.ParamFloat(kKeyGuardCost[s]), kMotionGuardFire[s], 5, fallback(kMotionStand));
    } else if (onFoot && Allowed(kAllowStand[s]) && !stick.hasDir) {
        FireIf(s, player.ParamFloat(kKeyFireCost[s]), kMotionStandFire[s], 5, fallback(kMotionStand));
    } else if (onFoot && Allowed(kAllowWalk[s]) && stick.hasDir) {
        FireIf(s, player.ParamFloat(kKeyFireCost[s]), kMotionWalkFire[s] + dir, 5,
               fallback(kMotionWalk + dir));
    } else if (in.fireHeld3[s] && Allowed(kAllowDashFire[s]) && InFamily(motion, kMotionDash, kDirections)) {
        // The dash fire cuts a dash and runs on in its direction.
        const std::uint32_t e = motion - kMotionDash;
        FireIf(s, player.ParamFloat(kKeyDashFireCost[s][DashGroup(e)]), kMotionDashFire[s] + e, 5);
    } else {
        return false;
    }
    return true;
}

void CommandDecision::ChooseTurnOrBack() {
    const StickInput& stick = in.stick;
    if (Allowed(kAllowTurn) && stick.rotLeft && !stick.hasDir) {
        Start(kMotionTurnLeft, 5);
    } else if (Allowed(kAllowTurn) && stick.rotRight && !stick.hasDir) {
        Start(kMotionTurnRight, 5);
    } else if (Allowed(kAllowBack)) {
        const std::uint32_t next =
            stick.hasDir ? kMotionWalk + static_cast<std::uint32_t>(stick.d) : kMotionStand;
        if (next == motion) {
            outcome.motion = motion;
            outcome.time = time + outcome.step;
        } else {
            Start(next, 5);
        }
    }
}

void CommandDecision::FireIf(int side, float cost, std::uint32_t next, std::uint32_t fadeFrames,
                             int fallback) {
    if (player.CheckGauge(side, cost))
        Start(next, fadeFrames);
    else if (fallback >= 0)
        Start(static_cast<std::uint32_t>(fallback), 5);
}

void CommandDecision::CloseTurn() {
    if (player.lockOnFrames != 0 && view.relative.y < 1.0f) {
        player.facingAngles.y += std::clamp(in.stick.dirAngle, -kCloseTurnLimit, kCloseTurnLimit);
        player.aimFlag = 1;
    } else {
        player.aimFlag = 0;
    }
}

bool CommandDecision::InCloseRange(int side) const {
    return view.dist <= player.ParamElement(kKeyCloseRange[side], 0);
}

}  // namespace game
