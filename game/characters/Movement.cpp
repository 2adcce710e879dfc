#include "game/characters/Movement.h"

#include <cmath>

#include "game/battle/Battle.h"
#include "game/characters/Motions.h"
#include "game/characters/PlayerBase.h"
#include "game/services/Angles.h"

namespace game {

namespace {

// Speed pairs (float arrays: target speed, keep factor) and single speeds, by key.
constexpr std::uint32_t kKeyWalk[2] = {0x83F946E1, 0xD739818F};  // directions 0..4, 5..7
// By direction group: forward, forward diagonals, sideways, back diagonals, back (and none).
constexpr std::uint32_t kKeyDashStart[5] = {0x36992667, 0x419E16F1, 0xD1210B60, 0xA14BFFEF, 0xD64CCF79};
constexpr std::uint32_t kKeyDash[5] = {0x2FBA36D5, 0x58BD0643, 0xC8021BD2, 0xB868EF5D, 0xCF6FDFCB};
constexpr std::uint32_t kKeyRise[6] = {0xC2714EED, 0xB5767E7B, 0x25C963EA,
                                       0x55A39765, 0x22A4A7F3, 0xBCC03250};
constexpr std::uint32_t kKeyAir[6] = {0x3F4F544E, 0x484864D8, 0xD8F77949, 0xA89D8DC6, 0xDF9ABD50, 0x41FE28F3};
constexpr std::uint32_t kKeyRiseSpeed = 0x0C21ACDD;
constexpr std::uint32_t kKeyApexFrame = 0xADC260A0;
constexpr std::uint32_t kKeyJumpTurn = 0x9B36AC1E;
constexpr std::uint32_t kKeyAirTurn = 0x83062F6C;
constexpr std::uint32_t kKeyGravity = 0x8BE5A90A;
// Turn rates (degrees a frame) with the opponent within 30 degrees of the facing / outside: on
// foot, then the walking fire of RW, LW, CW.
constexpr std::uint32_t kKeyTurnNear[4] = {0x292466DC, 0x5B08AC66, 0x0D7DCD8D, 0xCBFFFE58};
constexpr std::uint32_t kKeyTurnFar[4] = {0xCEC7B493, 0xAB5CAB23, 0x2C6386BF, 0x6FFC1071};
// Walking fire speed pairs by side: directions 0..4, 5..7.
constexpr std::uint32_t kKeyFireWalk[3][2] = {
    {0x81AB575B, 0xDC3D321C}, {0x55EA6884, 0x087C0DC3}, {0xD272744B, 0x8FE4110C}};
constexpr std::uint32_t kKeyDashFire[3][5] = {{0x4C5C3A23, 0xF4E05D46, 0xAC834D10, 0x9B5DBD22, 0x23E1DA47},
                                              {0x981D05FC, 0x20A16299, 0x78C272CF, 0x4F1C82FD, 0xF7A0E598},
                                              {0x1F851933, 0xA7397E56, 0xFF5A6E00, 0xC8849E32, 0x7038F957}};
constexpr std::uint32_t kKeyDashFireStop = 0x1CD1012B;
constexpr std::uint32_t kKeyDashFireTurn[3] = {0x4D659AB9, 0x2967035A, 0xF6DECC8B};
constexpr std::uint32_t kKeyCloseTurn[3] = {0xCCDF239B, 0xA8DDBA78, 0x776475A9};
constexpr std::uint32_t kKeyCloseSpeed[3] = {0x8D1B0CA9, 0xE42A2FB0, 0x3D0A3D1C};
constexpr std::uint32_t kKeySideFire[3] = {0x052F7852, 0xD16E478D, 0x56F65B42};

constexpr float kNearAngle = 0.5235988f;     // 30 degrees
constexpr float kArriveAngle = 0.05235988f;  // 3 degrees
constexpr float kTurnMarker = 0.17453294f;   // 10 degrees
constexpr float kGetUpTurn = 0.31415927f;    // 18 degrees
constexpr std::uint32_t kRiseFrames = 20;
// The last direction of the walks' first speed pair (forward to sideways).
constexpr std::uint32_t kLastFrontDirection = 4;

// The speed group of direction index d: forward, forward diagonals, sideways, back diagonals,
// back, none.
int DirectionGroup(int d) {
    static constexpr int kGroup[9] = {0, 1, 1, 2, 2, 3, 3, 4, 5};
    return kGroup[d];
}

int DirectionGroup(std::uint32_t d) {
    return DirectionGroup(static_cast<int>(d));
}

}  // namespace

Movement::Movement(CPlayerBase& player_, IBattle* battle_, bool inputFlag, YawTurns* turns)
    : player(player_),
      battle(battle_),
      motion(player_.motion),
      time(player_.motionTime),
      timeF(static_cast<float>(time)),
      length(player_.GetAnimationSet()),
      opponent(battle_->GetPlayer(1 - player_.side)),
      target(opponent != nullptr ? opponent->drawnPosition : player_.position),
      view(ViewOpponent(player_.position, player_.facingAngles.y, opponent, turns)),
      stick(ReadStick(player_.padHistory, player_.enabledActions, inputFlag)),
      near(view.angle >= -kNearAngle && view.angle <= kNearAngle),
      yaw(player_.facingAngles.y) {}

void Movement::Step() {
    MotionStep();
    player.facingAngles.z = turnMarker;
}

void Movement::MotionStep() {
    const std::uint32_t m = motion;
    if (m <= kMotionTurnLeft) {
        Turn();
    } else if (m < kMotionDash) {
        Walk();
    } else if (m < kMotionDashRun) {
        DashStart();
    } else if (m < kMotionStance) {
        DashRun();
    } else if (m == kMotionStance) {
        Stance();
    } else if (m == kMotionJump) {
        Jump();
    } else if (m == kMotionFall || m == kMotionFastFall || m == kMotionJumpFall) {
        Fall();
    } else if (m == kMotionLand) {
        player.velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    } else if (m == kMotionKnockedUp || m == kMotionKnockedUpInAir || m == kMotionBounce ||
               m == kMotionBounceFromAir) {
        Knocked();
    } else if (m == kMotionLying) {
        Lying();
    } else if (m == kMotionGetUp) {
        GetUp();
    } else if (SideOfFamily(m, kMotionStandFire, 1) >= 0) {
        StopHorizontal();
    } else if (SideOfFamily(m, kMotionWalkFire, kDirections) >= 0) {
        WalkFire();
    } else if (SideOfFamily(m, kMotionDashFire, kDirections) >= 0) {
        DashFire();
    } else if (SideOfFamily(m, kMotionCloseFire, 1) >= 0) {
        CloseFire();
    } else if (SideOfFamily(m, kMotionJumpFire, 1) >= 0) {
        JumpFire();
    } else if (SideOfFamily(m, kMotionGuardFire, 1) >= 0) {
        if (time == 0) player.velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    } else if (SideOfFamily(m, kMotionSideFire, 2) >= 0) {
        SideFire();
    } else if (SideOfFamily(m, kMotionStanceFire, 1) >= 0) {
        StanceFire();
    }
}

// --- The motion families.

void Movement::Turn() {
    TurnByButtons(TurnRate(0));
    StopHorizontal();
}

void Movement::Walk() {
    const SpeedPair pair = SteerKeep(kKeyWalk[motion - kMotionWalk <= kLastFrontDirection ? 0 : 1]);
    TurnByButtons(TurnRate(0));
    SteerGo(pair, false);
}

void Movement::DashStart() {
    if (time != 0) return;
    const std::uint32_t e = motion - kMotionDash;
    const float a = yaw + kDirectionAngle[e];
    const float speed = player.ParamFloat(kKeyDashStart[DirectionGroup(e)]);
    player.velocity.x = std::sin(a) * speed;
    player.velocity.z = std::cos(a) * speed;
}

void Movement::DashRun() {
    SteerGo(SteerKeep(kKeyDash[DirectionGroup(motion - kMotionDashRun)]), true);
}

void Movement::Stance() {
    if (time == 0) {
        StopHorizontal();
    } else {
        player.velocity.x *= 0.95f;
        player.velocity.z *= 0.95f;
    }
}

void Movement::Jump() {
    dxlib::Vector3& velocity = player.velocity;
    const float apex = player.ParamFloat(kKeyApexFrame);
    if (time == 0) {
        velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    } else if (timeF == apex) {
        velocity.y = 0.0f;
    } else {
        const SpeedPair pair = SteerKeep(kKeyRise[DirectionGroup(stick.d)]);
        if (time < kRiseFrames) {
            velocity.y = player.ParamFloat(kKeyRiseSpeed);
        } else {
            // Frames left to the apex; none left (an apex at or before the rise) stops rising.
            const int n = static_cast<int>(std::lround(apex)) - static_cast<int>(time);
            velocity.y = n <= 0 ? 0.0f : velocity.y * static_cast<float>(n - 1) / static_cast<float>(n);
        }
        TurnToward(player.ParamFloat(kKeyJumpTurn) * kDegreesToRadians);
        SteerGo(pair, true);
    }
}

void Movement::Fall() {
    const float stage = battle->GetStageHeight(&player.position, player.GetRadius());
    if (stage >= player.position.y) player.position.y = stage;
    if (motion == kMotionJumpFall) {
        const SpeedPair pair = SteerKeep(kKeyAir[DirectionGroup(stick.d)]);
        TurnByButtons(player.ParamFloat(kKeyAirTurn));
        SteerGo(pair, true);
    }
    player.velocity.y -= player.ParamFloat(kKeyGravity);
}

void Movement::Knocked() {
    const bool bounce = motion == kMotionBounce || motion == kMotionBounceFromAir;
    const float stage = battle->GetStageHeight(&player.position, player.GetRadius());
    if (time > 0 && stage > player.position.y) {
        player.position.y = stage;
        if (bounce)
            player.velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        else
            player.velocity.y = 0.0f;
    } else {
        player.velocity.y -= bounce ? 0.003f : 0.0018f;
    }
}

void Movement::Lying() {
    if (time >= 60 && player.life > 0) {
        player.getUpTimer = 100;
        player.hitAccumulation = 0;
    }
}

void Movement::GetUp() {
    if (time < 10) TurnToward(kGetUpTurn);
    player.velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
}

void Movement::WalkFire() {
    const int s = SideOfFamily(motion, kMotionWalkFire, kDirections);
    const SpeedPair pair =
        SteerKeep(kKeyFireWalk[s][motion - kMotionWalkFire[s] <= kLastFrontDirection ? 0 : 1]);
    TurnByButtons(TurnRate(s + 1));
    SteerGo(pair, true);
}

void Movement::DashFire() {
    const int s = SideOfFamily(motion, kMotionDashFire, kDirections);
    const std::uint32_t e = motion - kMotionDashFire[s];
    dxlib::Vector3& velocity = player.velocity;
    if (time == 0) {
        const float speed = player.ParamFloat(kKeyDashFire[s][DirectionGroup(e)]);
        const float h = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        if (h > 0.0f) {
            velocity.x = velocity.x / h * speed;
            velocity.z = velocity.z / h * speed;
        }
    }
    // The stop frame counts back from the clip's end in whole frames.
    if (timeF == static_cast<float>(length) - player.ParamFloat(kKeyDashFireStop)) StopHorizontal();
    TurnToward(player.ParamFloat(kKeyDashFireTurn[s]) * kDegreesToRadians);
}

void Movement::CloseFire() {
    const int s = SideOfFamily(motion, kMotionCloseFire, 1);
    const float opponentRadius = opponent != nullptr ? opponent->GetRadius() : 0.0f;
    const float stop = player.GetRadius() + opponentRadius + player.ParamElement(kKeyCloseRange[s], 1);
    if (player.aimFlag == 0 || timeF > player.ParamFloat(kKeyCloseTime[s])) {
        player.aimFlag = 0;
        StopHorizontal();
    } else if (view.dist > stop || view.angle < -kArriveAngle || view.angle > kArriveAngle) {
        TurnToward(player.ParamFloat(kKeyCloseTurn[s]) * kDegreesToRadians);
        const float speed = player.ParamFloat(kKeyCloseSpeed[s]);
        player.velocity.x = std::sin(yaw) * speed;
        player.velocity.z = std::cos(yaw) * speed;
    } else {
        player.aimFlag = 0;
        StopHorizontal();
    }
}

void Movement::JumpFire() {
    if (time == 0) player.velocity.y = 0.0f;
    const SpeedPair pair = SteerKeep(kKeyAir[DirectionGroup(stick.d)]);
    TurnByButtons(player.ParamFloat(kKeyAirTurn));
    SteerGo(pair, true);
}

void Movement::SideFire() {
    const int s = SideOfFamily(motion, kMotionSideFire, 2);
    const bool rightHand = motion == kMotionSideFire[s];
    const SpeedPair pair = SteerKeep(kKeySideFire[s]);
    if (stick.hasDir)
        Approach(pair.speed, pair.keep, yaw + stick.dirAngle);
    else if (stick.guard)
        Approach(pair.speed, pair.keep, yaw + (rightHand ? kQuarterTurn : -kQuarterTurn));
    else
        StopHorizontal();
}

void Movement::StanceFire() {
    const int s = SideOfFamily(motion, kMotionStanceFire, 1);
    TurnToward(player.ParamFloat(kKeyCloseTurn[s]) * kDegreesToRadians);
    const float speed = player.ParamFloat(kKeyCloseSpeed[s]);
    player.velocity.x = std::sin(yaw) * speed / 5.0f;
    player.velocity.z = std::cos(yaw) * speed / 5.0f;
}

// --- The helpers.

void Movement::Keep(float k) {
    player.velocity.x *= k;
    player.velocity.z *= k;
}

void Movement::StopHorizontal() {
    player.velocity.x = player.velocity.z = 0.0f;
}

void Movement::Approach(float s, float k, float a) {
    player.velocity.x += std::sin(a) * (1.0f - k) * s;
    player.velocity.z += std::cos(a) * (1.0f - k) * s;
}

void Movement::TurnByButtons(float degrees) {
    const float r = degrees * kDegreesToRadians;
    if (stick.rotLeft) {
        yaw -= r;
        turnMarker = -kTurnMarker;
    } else if (stick.rotRight) {
        yaw += r;
        turnMarker = kTurnMarker;
    }
}

void Movement::TurnToward(float limitRadians) {
    yaw += CalcTurnAngle(target, player.position, yaw, limitRadians);
}

Movement::SpeedPair Movement::SteerKeep(std::uint32_t pairKey) {
    const SpeedPair pair{player.ParamElement(pairKey, 0), player.ParamElement(pairKey, 1)};
    Keep(pair.keep);
    return pair;
}

void Movement::SteerGo(const SpeedPair& pair, bool onlyWithStick) {
    if (!onlyWithStick || stick.hasDir) Approach(pair.speed, pair.keep, yaw + stick.dirAngle);
}

float Movement::TurnRate(int which) const {
    return player.ParamFloat(near ? kKeyTurnNear[which] : kKeyTurnFar[which]);
}

}  // namespace game
