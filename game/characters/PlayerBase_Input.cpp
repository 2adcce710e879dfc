// The command decision: one frame's pad word into the next motion.
#include <algorithm>

#include "game/battle/Battle.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/PlayerInput.h"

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

// Allowed-command bits.
constexpr std::uint32_t kAllowJump = 0x1;
constexpr std::uint32_t kAllowDash = 0x2;
constexpr std::uint32_t kAllowStance = 0x4;
constexpr std::uint32_t kAllowClose[3] = {0x8, 0x10, 0x20};
constexpr std::uint32_t kAllowStand[3] = {0x40, 0x400, 0x4000};
constexpr std::uint32_t kAllowWalk[3] = {0x80, 0x800, 0x8000};
constexpr std::uint32_t kAllowGuard[3] = {0x100, 0x1000, 0x10000};
constexpr std::uint32_t kAllowSide[3] = {0x200, 0x2000, 0x20000};
constexpr std::uint32_t kAllowDashFire[3] = {0x40000, 0x80000, 0x100000};
constexpr std::uint32_t kAllowJumpFire[3] = {0x200000, 0x400000, 0x800000};
constexpr std::uint32_t kAllowTurn = 0x1000000;
constexpr std::uint32_t kAllowBack = 0x2000000;
constexpr std::uint32_t kAllowStanceFire[3] = {0x4000000, 0x8000000, 0x10000000};

// Enabled-action bits of the input features.
constexpr std::uint32_t kEnableFire[3] = {0x1, 0x4, 0x10};
constexpr std::uint32_t kEnableGuardFire[3] = {0x2, 0x8, 0x20};
constexpr std::uint32_t kEnableClose = 0x80;
constexpr std::uint32_t kEnableJump = 0x400;
constexpr std::uint32_t kEnableTurn = 0x800;
constexpr std::uint32_t kEnableDashPress = 0x1000;
constexpr std::uint32_t kEnableDashHeld = 0x2000;

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kCloseTurnLimit = 1.3962634f;  // 80 degrees
constexpr std::uint32_t kPadWeapon[3] = {kPadRightWeapon, kPadLeftWeapon, kPadCenterWeapon};

// The first motion of each weapon side's families.
constexpr std::uint32_t kStandFire[3] = {39, 58, 77};
constexpr std::uint32_t kWalkFire[3] = {40, 59, 78};
constexpr std::uint32_t kDashFire[3] = {48, 67, 86};
constexpr std::uint32_t kCloseFire[3] = {56, 75, 94};
constexpr std::uint32_t kJumpFire[3] = {57, 76, 95};
constexpr std::uint32_t kGuardFire[3] = {96, 99, 102};
constexpr std::uint32_t kSideFireRight[3] = {97, 100, 103};
constexpr std::uint32_t kStanceFire[3] = {105, 106, 107};

// The dash-fire cost group of dash direction e: forward three, sideways and back diagonals, back.
int DashGroup(std::uint32_t e) {
    return e <= 2 ? 0 : e <= 6 ? 1 : 2;
}

bool Behind(float angle) {
    return angle < -kQuarterTurn || angle > kQuarterTurn;
}

}  // namespace

void CPlayerBase::ProcessInput(IBattle* battle, std::uint32_t pad, bool inputFlag) {
    // History.
    padHistory.push_front(pad);
    if (battle->IsEndlessMode() && padHistory.size() > 600) padHistory.pop_back();
    const std::size_t size = padHistory.size();
    const bool many = size > 1;
    const std::uint32_t now = padHistory[0];
    auto held = [&](std::uint32_t mask) { return many && (now & mask) == mask; };
    auto newest3 = [&](std::uint32_t mask) {
        return size > 3 && (padHistory[0] & mask) == mask && (padHistory[1] & mask) == mask &&
               (padHistory[2] & mask) == mask;
    };
    auto pressedNow = [&](std::uint32_t bit) {
        return (now & bit) != 0 && (!many || (padHistory[1] & bit) == 0);
    };

    // Current state and the default outcome: one more frame of the same motion.
    const std::uint32_t m = motion;
    const std::uint32_t t = motionTime;
    const float tf = static_cast<float>(t);
    const int length = GetAnimationSet();
    const bool finished = static_cast<int>(t) >= length - 1;
    std::uint32_t newMotion = m;
    std::uint32_t newTime = t + 1;
    std::uint32_t step = 1;
    std::uint32_t fade = 5;

    IPlayer* opponent = battle->GetPlayer(1 - side);
    const OpponentView view = ViewOpponent(position, facingAngles.y, opponent, &yawTurns);

    // Input features.
    std::uint32_t startWord = 0;
    bool rw =
        IsFreshPress(kPadRightWeapon, &startWord) && (startWord & (kPadLeftWeapon | kPadCenterWeapon)) == 0;
    bool lw =
        IsFreshPress(kPadLeftWeapon, &startWord) && (startWord & (kPadRightWeapon | kPadCenterWeapon)) == 0;
    bool cw =
        IsFreshPress(kPadCenterWeapon, nullptr) || IsFreshPress(kPadRightWeapon | kPadLeftWeapon, nullptr);
    if (cw)
        rw = lw = false;
    else if (lw)
        rw = false;
    bool rwFree = rw, lwFree = lw, cwFree = cw;
    if (fireLatch[kCenterWeapon] != 0) rw = lw = rwFree = lwFree = cwFree = false;
    if (fireLatch[kRightWeapon] != 0) rwFree = false;
    if (fireLatch[kLeftWeapon] != 0) lwFree = false;

    StickInput stick = ReadStick(padHistory, enabledActions, inputFlag);
    const bool guard = stick.guard;
    bool rwGuard = rw && guard, lwGuard = lw && guard, cwGuard = cw && guard;
    const bool rwHeld3 = rw && newest3(kPadRightWeapon);
    const bool lwHeld3 = lw && newest3(kPadLeftWeapon);
    const bool cwHeld3 =
        cw && (newest3(kPadCenterWeapon) || newest3(kPadRightWeapon) || newest3(kPadLeftWeapon));
    if (m != 28) jumpWeapon = -1;

    const bool inRange = view.dist <= GetSideParam(3);
    bool closeInput = inRange && ((IsFreshPress(kPadRotateLeft, nullptr) && (now & kPadRotateRight) != 0) ||
                                  (IsFreshPress(kPadRotateRight, nullptr) && (now & kPadRotateLeft) != 0) ||
                                  IsFreshPress(kPadGuard, nullptr));

    // Latches of released buttons; the fire latches above still held this frame's presses.
    if (!held(kPadDash)) dashLatch = 0;
    if (!held(kPadRightWeapon)) fireLatch[kRightWeapon] = 0;
    if (!held(kPadLeftWeapon)) fireLatch[kLeftWeapon] = 0;
    if (!held(kPadCenterWeapon) && !held(kPadRightWeapon | kPadLeftWeapon)) fireLatch[kCenterWeapon] = 0;

    const int d = stick.d;
    const bool hasDir = stick.hasDir;
    bool jumpPress = IsFreshPress(kPadJump, nullptr);
    bool turnInput;
    if (pressedNow(kPadGuard))
        turnInput = true;
    else if (!inputFlag)
        turnInput = pressedNow(kPadJump);
    else
        turnInput = held(kPadRotate);
    bool dashPress = hasDir && IsFreshPress(kPadDash, nullptr);
    bool dashHeld = held(kPadDash);
    if (dashLatch != 0) dashPress = dashHeld = false;

    const std::uint32_t enabled = enabledActions;
    auto gate = [enabled](bool& feature, std::uint32_t bit) {
        if ((enabled & bit) == 0) feature = false;
    };
    gate(rw, kEnableFire[0]);
    gate(rwGuard, kEnableGuardFire[0]);
    gate(lw, kEnableFire[1]);
    gate(lwGuard, kEnableGuardFire[1]);
    gate(cw, kEnableFire[2]);
    gate(cwGuard, kEnableGuardFire[2]);
    gate(closeInput, kEnableClose);
    gate(jumpPress, kEnableJump);
    gate(turnInput, kEnableTurn);
    gate(dashPress, kEnableDashPress);
    gate(dashHeld, kEnableDashHeld);

    // Falling off a ledge, else what the current motion allows.
    std::uint32_t mask = 0;
    auto start = [&](std::uint32_t next, std::uint32_t fadeFrames) {
        newMotion = next;
        newTime = 0;
        fade = fadeFrames;
    };
    auto holdLastFrame = [&] {
        newTime = t;
        step = 0;
    };
    auto whenFinished = [&](std::uint32_t bits) {
        if (finished) mask |= bits;
    };
    const float stage = battle->GetStageHeight(&position, GetRadius());
    const bool endless = battle->IsEndlessMode();

    if (!IsAirborne() && position.y - 0.1f > stage) {
        start(29, 10);
        velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    } else if (m <= 10) {
        mask = 0x303FFFF;
    } else if (m <= 18) {
        if (tf < ParamFloat(kKeyDashLength) - 1.0f && !dashHeld) {
            mask = 0x1C0001;
        } else {
            start(m + 8, 0);
            dashLatch = dashHeld ? 1 : 0;
        }
    } else if (m <= 26) {
        mask = 0x3D;
        whenFinished(kAllowBack);
    } else if (m == 27) {
        if (Behind(view.angle))
            mask = kAllowBack;
        else if (tf >= ParamFloat(kKeyStanceTime))
            mask = guard ? 0x1C000000 : kAllowBack;
    } else if (m == 28) {
        if (cw)
            jumpWeapon = 2;
        else if (lw)
            jumpWeapon = 1;
        else if (rw)
            jumpWeapon = 0;
        // The apex is a whole frame number in the data.
        if (tf == ParamFloat(kKeyApexFrame)) {
            start(109, 10);
            mask = 0xE00000;
            if (jumpWeapon != -1) {
                rw = jumpWeapon == 0;
                lw = jumpWeapon == 1;
                cw = jumpWeapon == 2;
            }
        } else if (turnInput) {
            if (stage < position.y) {
                velocity = dxlib::Vector3(0.0f, -ParamFloat(kKeyFastFallSpeed), 0.0f);
                start(108, 10);
            } else {
                position.y = stage;
                start(30, 5);
            }
        }
    } else if (m == 29 || m == 108 || m == 109) {
        if (position.y <= stage + 0.1f) start(30, 5);
    } else if (m == 30) {
        mask = kAllowStance;
        whenFinished(kAllowBack);
    } else if (m == 31 || (m >= 48 && m <= 55) || (m >= 67 && m <= 74) || (m >= 86 && m <= 93)) {
        whenFinished(kAllowBack);
    } else if (m == 32 || m == 36) {
        if (t > 0 && stage >= position.y) {
            position.y = stage;
            velocity.y = 0.03f;
            start(m + 1, 5);
        } else if (finished) {
            holdLastFrame();
        }
    } else if (m == 33) {
        if (t > 0 && stage >= position.y) {
            position.y = stage;
            velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
            start(34, 5);
        } else if (finished) {
            holdLastFrame();
        }
    } else if (m == 34) {
        if (tf >= ParamFloat(kKeyLyingLength) && (life > 0 || endless)) {
            start(35, 5);
            getUpTimer = 100;
            hitAccumulation = 0;
        }
    } else if (m == 35) {
        if (t == 0 && endless) life = maxLife;
        whenFinished(kAllowBack);
    } else if (m == 37) {
        if (stage >= position.y) {
            position.y = stage;
            velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
            start(34, 5);
        } else if (finished) {
            holdLastFrame();
        }
    } else if (m == 38) {
        if (finished) holdLastFrame();
    } else if ((m >= 39 && m <= 47) || (m >= 58 && m <= 66) || (m >= 77 && m <= 85)) {
        const int s = m <= 47 ? 0 : m <= 66 ? 1 : 2;
        static constexpr std::uint32_t kEarly[3] = {0x3C33F, 0x3F03F, 0x3003F};
        mask = t < 5 ? kEarly[s] : 0x3F;
        if (tf >= ParamFloat(kKeyFireCancel[s])) {
            mask |= 0x33300;
            if (s == 0 && ParamFloat(kKeyFireCross[0]) > 0.0f) mask |= 0xC00;
            if (s == 1 && ParamFloat(kKeyFireCross[1]) > 0.0f) mask |= 0xC0;
        }
        if (finished) {
            mask |= kAllowBack;
        } else {
            newMotion = hasDir ? kWalkFire[s] + static_cast<std::uint32_t>(d) : kStandFire[s];
        }
        // Holding the button to the trigger frame fires again from the restart frame.
        if (s < 2 && many && (now & kPadWeapon[s]) != 0 && tf == ParamElement(kKeyRepeatTimes[s], 1) &&
            CheckGauge(s, ParamFloat(kKeyFireCost[s]))) {
            newTime = static_cast<std::uint32_t>(ParamElement(kKeyRepeatTimes[s], 0));
            mask = 0;
        }
    } else if (m == 56 || m == 75) {
        mask = 0x7 | (t < 5 ? 0x20u : 0u);
        whenFinished(kAllowBack);
    } else if (m == 57 || m == 76 || m == 95) {
        if (finished) start(109, 5);
    } else if (m == 94) {
        mask = 0x7;
        whenFinished(kAllowBack);
    } else if (m == 96 || m == 99) {
        const float cancel = ParamFloat(kKeyGuardCancel[m == 96 ? 0 : 1]);
        mask = t < 5 ? 0x10000u : 0u;
        if (cancel != 0.0f && tf >= cancel) mask |= 0x3;
        whenFinished(kAllowBack);
    } else if (m == 97 || m == 98 || m == 100 || m == 101) {
        mask = t < 5 ? 0x20000u : 0u;
        whenFinished(kAllowBack);
    } else if (m == 102) {
        const float cancel = ParamFloat(kKeyGuardCancel[2]);
        if (cancel != 0.0f && tf >= cancel) mask = 0x3;
        whenFinished(kAllowBack);
    } else if (m == 103 || m == 104) {
        whenFinished(kAllowBack);
    } else if (m == 105 || m == 106) {
        mask = t < 5 ? 0x10000000u : 0u;
        if (tf > ParamFloat(kKeyCloseTime[m - 105])) mask |= 0x7;
        whenFinished(kAllowBack);
    } else if (m == 107) {
        if (tf > ParamFloat(kKeyCloseTime[2])) mask = 0x7;
        whenFinished(kAllowBack);
    }

    // Command priority: the first rule that applies decides.
    if (Behind(view.angle)) mask &= ~kAllowStance;
    const bool fire[3] = {rw, lw, cw};
    const bool fireFree[3] = {rwFree, lwFree, cwFree};
    const bool fireGuard[3] = {rwGuard, lwGuard, cwGuard};
    const bool fireHeld3[3] = {rwHeld3, lwHeld3, cwHeld3};
    const std::uint32_t dir = static_cast<std::uint32_t>(d);

    // Turns the facing by the stick (within 80 degrees) when the opponent is locked on and not far
    // above; the aim flag says whether the close-range fire chases.
    auto closeTurn = [&] {
        if (lockOnFrames != 0 && view.relative.y < 1.0f) {
            facingAngles.y += std::clamp(stick.dirAngle, -kCloseTurnLimit, kCloseTurnLimit);
            aimFlag = 1;
        } else {
            aimFlag = 0;
        }
    };
    // A gauge-checked fire: the motion on success; on failure `fallback` when given, else the
    // outcome of the current motion stands.
    auto fireIf = [&](int s, float cost, std::uint32_t next, std::uint32_t fadeFrames, int fallback = -1) {
        if (CheckGauge(s, cost))
            start(next, fadeFrames);
        else if (fallback >= 0)
            start(static_cast<std::uint32_t>(fallback), 5);
    };
    auto dashFireE = [&]() -> std::uint32_t {
        if (m >= 48 && m <= 55) return m - 48;
        if (m >= 67 && m <= 74) return m - 67;
        return m - 11;  // wraps above 7 for motions below 11
    };
    auto closeRange = [&](int s) { return view.dist <= ParamElement(kKeyCloseRange[s], 0); };

    if ((mask & kAllowDash) != 0 && dashPress) {
        start(11 + dir, 5);
        dashLatch = 1;
    } else if ((mask & kAllowJump) != 0 && jumpPress) {
        start(28, 5);
        jumpWeapon = -1;
    } else if ((mask & kAllowStance) != 0 && closeInput) {
        start(27, 8);
    } else if ((mask & kAllowStance) != 0 && inRange && m == 30 && guard) {
        start(27, 8);
    } else if ((mask & kAllowJumpFire[2]) != 0 && cw) {
        fireIf(2, ParamFloat(kKeyJumpCost[2]), kJumpFire[2], 10);
    } else if ((mask & kAllowJumpFire[0]) != 0 && rw) {
        fireIf(0, ParamFloat(kKeyJumpCost[0]), kJumpFire[0], 10);
    } else if ((mask & kAllowJumpFire[1]) != 0 && lw) {
        fireIf(1, ParamFloat(kKeyJumpCost[1]), kJumpFire[1], 10);
    } else {
        // Rules of the RW, then the LW side, then the CW side's.
        bool decided = false;
        for (int s = 0; s < 3 && !decided; ++s) {
            decided = true;
            if (fireFree[s] && (mask & kAllowStanceFire[s]) != 0 && closeRange(s)) {
                if (s < 2 || (m != 56 && m != 75)) aimFlag = 1;
                start(kStanceFire[s], 5);
            } else if (fireFree[s] && (mask & kAllowClose[s]) != 0 && closeRange(s)) {
                start(kCloseFire[s], 5);
                if (s < 2 || (m != 56 && m != 75)) closeTurn();
            } else if (fire[s] && (mask & kAllowSide[s]) != 0 && stick.sideRight) {
                fireIf(s, ParamFloat(kKeySideCost[s]), kSideFireRight[s], 5, s == 2 ? 6 : -1);
            } else if (fire[s] && (mask & kAllowSide[s]) != 0 && stick.sideLeft) {
                fireIf(s, ParamFloat(kKeySideCost[s]), kSideFireRight[s] + 1, 5, s == 2 ? 7 : -1);
            } else if (fire[s] && (mask & kAllowGuard[s]) != 0 && guard) {
                fireIf(s, ParamFloat(kKeyGuardCost[s]), kGuardFire[s], 5, s == 2 ? 0 : -1);
            } else if (fire[s] && !fireGuard[s] && (mask & kAllowStand[s]) != 0 && !hasDir) {
                fireIf(s, ParamFloat(kKeyFireCost[s]), kStandFire[s], 5, s == 2 ? 0 : -1);
            } else if (fire[s] && !fireGuard[s] && (mask & kAllowWalk[s]) != 0 && hasDir) {
                fireIf(s, ParamFloat(kKeyFireCost[s]), kWalkFire[s] + dir, 5,
                       s == 2 ? static_cast<int>(3 + dir) : -1);
            } else if (fireHeld3[s] && (mask & kAllowDashFire[s]) != 0 &&
                       (s == 2 ? dashFireE() < 8 : (m >= 11 && m <= 18))) {
                const std::uint32_t e = s == 2 ? dashFireE() : m - 11;
                fireIf(s, ParamFloat(kKeyDashFireCost[s][DashGroup(e)]), kDashFire[s] + e, 5);
            } else {
                decided = false;
            }
        }
        if (!decided) {
            if ((mask & kAllowTurn) != 0 && stick.rotLeft && !hasDir) {
                start(2, 5);
            } else if ((mask & kAllowTurn) != 0 && stick.rotRight && !hasDir) {
                start(1, 5);
            } else if ((mask & kAllowBack) != 0) {
                const std::uint32_t next = hasDir ? 3 + dir : 0;
                if (next == m) {
                    newMotion = m;
                    newTime = t + step;
                } else {
                    start(next, 5);
                }
            }
        }
    }

    // Apply, then pose the figure from a root that carries the model scale.
    PlayerFigure* figure_ = GetFigure();
    if (figure_ != nullptr && figure_->GetFrameCount() != 0) figure_->ResetPose();
    if (newMotion == m && newTime == t + step)
        AdvanceMotion(static_cast<int>(step));
    else
        SetMotion(newMotion, newTime, fade);
    if (figure_ != nullptr && figure_->GetFrameCount() != 0) {
        dxlib::Matrix scale;
        dxlib::MatrixScaling(&scale, modelScale, modelScale, modelScale);
        figure_->UpdateCombinedMatrices(&scale);
    }
}

}  // namespace game
