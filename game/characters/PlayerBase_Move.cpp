// The movement: the motion chosen by the command decision into this frame's velocity and facing.
// The battle applies the velocity against the stage afterwards.
#include <cmath>

#include "game/battle/Battle.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/PlayerInput.h"

namespace game {

namespace {

// Speed pairs (float arrays: target speed, keep factor) and single speeds, by key.
constexpr std::uint32_t kKeyWalk[2] = {0x83F946E1, 0xD739818F};  // motions 3..7, 8..10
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
constexpr float kQuarterTurn = 1.5707964f;
constexpr std::uint32_t kRiseFrames = 20;

// The speed group of direction index d: forward, forward diagonals, sideways, back diagonals,
// back, none.
int DirectionGroup(int d) {
    static constexpr int kGroup[9] = {0, 1, 1, 2, 2, 3, 3, 4, 5};
    return kGroup[d];
}

}  // namespace

void CPlayerBase::Move(IBattle* battle, bool inputFlag) {
    const std::uint32_t m = motion;
    const std::uint32_t t = motionTime;
    const float tf = static_cast<float>(t);
    const int length = GetAnimationSet();
    IPlayer* opponent = battle->GetPlayer(1 - side);
    const dxlib::Vector3 target = opponent != nullptr ? opponent->drawnPosition : position;
    const OpponentView view = ViewOpponent(position, facingAngles.y, opponent, &yawTurns);
    const StickInput stick = ReadStick(padHistory, enabledActions, inputFlag);
    const bool near = view.angle >= -kNearAngle && view.angle <= kNearAngle;
    float& yaw = facingAngles.y;
    float turnMarker = 0.0f;

    auto keep = [this](float k) {
        velocity.x *= k;
        velocity.z *= k;
    };
    auto stopHorizontal = [this] { velocity.x = velocity.z = 0.0f; };
    // Adds the (1 - k) share of speed s in direction a: with keep(k) first it closes that share of
    // the gap to s each frame.
    auto approach = [this](float s, float k, float a) {
        velocity.x += std::sin(a) * (1.0f - k) * s;
        velocity.z += std::cos(a) * (1.0f - k) * s;
    };
    auto turn = [&](float degrees) {
        const float r = degrees * kDegreesToRadians;
        if (stick.rotLeft) {
            yaw -= r;
            turnMarker = -kTurnMarker;
        } else if (stick.rotRight) {
            yaw += r;
            turnMarker = kTurnMarker;
        }
    };
    auto turnToward = [&](float limitRadians) { yaw += CalcTurnAngle(target, position, yaw, limitRadians); };
    // keep, [turn], then approach in the stick's direction when it is held.
    auto steer = [&](std::uint32_t pairKey, bool onlyWithStick) {
        const float s = ParamElement(pairKey, 0), k = ParamElement(pairKey, 1);
        keep(k);
        return [=, &yaw] {
            if (!onlyWithStick || stick.hasDir) approach(s, k, yaw + stick.dirAngle);
        };
    };
    auto fireSide = [](std::uint32_t motion_, std::uint32_t rw, std::uint32_t lw) {
        return motion_ < lw ? 0 : motion_ < lw + (lw - rw) ? 1 : 2;
    };

    if (m <= 2) {
        turn(ParamFloat(near ? kKeyTurnNear[0] : kKeyTurnFar[0]));
        stopHorizontal();
    } else if (m <= 10) {
        auto go = steer(kKeyWalk[m <= 7 ? 0 : 1], false);
        turn(ParamFloat(near ? kKeyTurnNear[0] : kKeyTurnFar[0]));
        go();
    } else if (m <= 18) {
        if (t == 0) {
            const std::uint32_t e = m - 11;
            const float a = yaw + kDirectionAngle[e];
            const float speed = ParamFloat(kKeyDashStart[DirectionGroup(static_cast<int>(e))]);
            velocity.x = std::sin(a) * speed;
            velocity.z = std::cos(a) * speed;
        }
    } else if (m <= 26) {
        steer(kKeyDash[DirectionGroup(static_cast<int>(m - 19))], true)();
    } else if (m == 27) {
        if (t == 0) {
            stopHorizontal();
        } else {
            velocity.x *= 0.95f;
            velocity.z *= 0.95f;
        }
    } else if (m == 28) {
        const float apex = ParamFloat(kKeyApexFrame);
        if (t == 0) {
            velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        } else if (tf == apex) {
            velocity.y = 0.0f;
        } else {
            auto go = steer(kKeyRise[DirectionGroup(stick.d)], true);
            if (t < kRiseFrames) {
                velocity.y = ParamFloat(kKeyRiseSpeed);
            } else {
                // Frames left to the apex; none left (an apex at or before the rise) stops rising.
                const int n = static_cast<int>(std::lround(apex)) - static_cast<int>(t);
                velocity.y = n <= 0 ? 0.0f : velocity.y * static_cast<float>(n - 1) / static_cast<float>(n);
            }
            turnToward(ParamFloat(kKeyJumpTurn) * kDegreesToRadians);
            go();
        }
    } else if (m == 29 || m == 108 || m == 109) {
        const float stage = battle->GetStageHeight(&position, GetRadius());
        if (stage >= position.y) position.y = stage;
        if (m == 109) {
            auto go = steer(kKeyAir[DirectionGroup(stick.d)], true);
            turn(ParamFloat(kKeyAirTurn));
            go();
        }
        velocity.y -= ParamFloat(kKeyGravity);
    } else if (m == 30) {
        velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    } else if (m == 32 || m == 36 || m == 33 || m == 37) {
        const bool bounce = m == 33 || m == 37;
        const float stage = battle->GetStageHeight(&position, GetRadius());
        if (t > 0 && stage > position.y) {
            position.y = stage;
            if (bounce)
                velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
            else
                velocity.y = 0.0f;
        } else {
            velocity.y -= bounce ? 0.003f : 0.0018f;
        }
    } else if (m == 34) {
        if (t >= 60 && life > 0) {
            getUpTimer = 100;
            hitAccumulation = 0;
        }
    } else if (m == 35) {
        if (t < 10) turnToward(kGetUpTurn);
        velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    } else if (m == 39 || m == 58 || m == 77) {
        stopHorizontal();
    } else if ((m >= 40 && m <= 47) || (m >= 59 && m <= 66) || (m >= 78 && m <= 85)) {
        const int s = fireSide(m, 40, 59);
        const std::uint32_t first = s == 0 ? 40 : s == 1 ? 59 : 78;
        auto go = steer(kKeyFireWalk[s][m - first <= 4 ? 0 : 1], true);
        turn(ParamFloat(near ? kKeyTurnNear[s + 1] : kKeyTurnFar[s + 1]));
        go();
    } else if ((m >= 48 && m <= 55) || (m >= 67 && m <= 74) || (m >= 86 && m <= 93)) {
        const int s = fireSide(m, 48, 67);
        const std::uint32_t e = m - (s == 0 ? 48 : s == 1 ? 67 : 86);
        if (t == 0) {
            const float speed = ParamFloat(kKeyDashFire[s][DirectionGroup(static_cast<int>(e))]);
            const float h = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
            if (h > 0.0f) {
                velocity.x = velocity.x / h * speed;
                velocity.z = velocity.z / h * speed;
            }
        }
        // The stop frame counts back from the clip's end in whole frames.
        if (tf == static_cast<float>(length) - ParamFloat(kKeyDashFireStop)) stopHorizontal();
        turnToward(ParamFloat(kKeyDashFireTurn[s]) * kDegreesToRadians);
    } else if (m == 56 || m == 75 || m == 94) {
        const int s = m == 56 ? 0 : m == 75 ? 1 : 2;
        const float opponentRadius = opponent != nullptr ? opponent->GetRadius() : 0.0f;
        const float stop = GetRadius() + opponentRadius + ParamElement(kKeyCloseRange[s], 1);
        if (aimFlag == 0 || tf > ParamFloat(kKeyCloseTime[s])) {
            aimFlag = 0;
            stopHorizontal();
        } else if (view.dist > stop || view.angle < -kArriveAngle || view.angle > kArriveAngle) {
            turnToward(ParamFloat(kKeyCloseTurn[s]) * kDegreesToRadians);
            const float speed = ParamFloat(kKeyCloseSpeed[s]);
            velocity.x = std::sin(yaw) * speed;
            velocity.z = std::cos(yaw) * speed;
        } else {
            aimFlag = 0;
            stopHorizontal();
        }
    } else if (m == 57 || m == 76 || m == 95) {
        if (t == 0) velocity.y = 0.0f;
        auto go = steer(kKeyAir[DirectionGroup(stick.d)], true);
        turn(ParamFloat(kKeyAirTurn));
        go();
    } else if (m == 96 || m == 99 || m == 102) {
        if (t == 0) velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    } else if (m >= 97 && m <= 104) {
        const int s = m <= 98 ? 0 : m <= 101 ? 1 : 2;
        const bool rightHand = m == 97 || m == 100 || m == 103;
        const std::uint32_t key = kKeySideFire[s];
        const float sp = ParamElement(key, 0), k = ParamElement(key, 1);
        keep(k);
        if (stick.hasDir)
            approach(sp, k, yaw + stick.dirAngle);
        else if (stick.guard)
            approach(sp, k, yaw + (rightHand ? kQuarterTurn : -kQuarterTurn));
        else
            stopHorizontal();
    } else if (m >= 105 && m <= 107) {
        const int s = static_cast<int>(m - 105);
        turnToward(ParamFloat(kKeyCloseTurn[s]) * kDegreesToRadians);
        const float speed = ParamFloat(kKeyCloseSpeed[s]);
        velocity.x = std::sin(yaw) * speed / 5.0f;
        velocity.z = std::cos(yaw) * speed / 5.0f;
    }

    facingAngles.z = turnMarker;
}

}  // namespace game
