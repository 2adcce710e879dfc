// What the command decision and the movement both read each frame: the opponent seen from the
// player, and the stick, Guard and Rotate features of the pad history. Simulation code: single
// precision in a fixed order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "game/services/Angles.h"
#include "game/services/PadBits.h"
#include "graphics/Math.h"

namespace game {

class IPlayer;

// Direction indices relative to the facing: 0 forward, 1 forward-right, 2 forward-left, 3 right,
// 4 left, 5 back-right, 6 back-left, 7 back; 8 none.
inline constexpr int kDirectionRight = 3;
inline constexpr int kDirectionLeft = 4;
inline constexpr int kNoDirection = 8;
inline constexpr float kDirectionAngle[9] = {0.0f,       0.7853982f,  -0.7853982f, 1.5707964f, -1.5707964f,
                                             2.3561945f, -2.3561945f, 3.1415927f,  0.0f};

// The opponent in the player's frame.
struct OpponentView {
    dxlib::Vector3 relative{0.0f, 0.0f, 0.0f};  // its drawn position - own position, turned by -yaw
    float dist = 0.0f;
    float angle = 0.0f;  // bearing: 0 straight ahead, +-pi behind
};

// MatrixRotationY of the last few angles asked, told apart by their bits: a character turns by the
// same few yaws several times a frame and from one frame to the next (its facing, its body's, its
// camera's), and each turn costs a sine and a cosine. The same bits as MatrixRotationY.
class YawTurns {
public:
    const dxlib::Matrix& Of(float angle);

private:
    static constexpr std::size_t kSize = 8;
    std::uint32_t bits[kSize] = {};
    dxlib::Matrix turns[kSize];
    std::size_t filled = 0;
    std::size_t next = 0;  // the entry a new angle takes, round the table
};

// The opponent's drawn position seen from `own` facing `yaw`. A missing opponent stands where the
// player stands. `turns`, when given, makes the turn.
OpponentView ViewOpponent(const dxlib::Vector3& own, float yaw, const IPlayer* opponent,
                          YawTurns* turns = nullptr);

// v turned about the vertical axis by `angle`; `turns`, when given, makes the turn.
dxlib::Vector3 RotateYaw(const dxlib::Vector3& v, float angle, YawTurns* turns = nullptr);

// The stick, Guard and Rotate features of the newest pad history entries.
struct StickInput {
    bool guard = false;
    bool rotRight = false;
    bool rotLeft = false;
    int d = kNoDirection;
    bool sideLeft = false;
    bool sideRight = false;
    float dirAngle = 0.0f;
    bool hasDir = false;
};

// Reads `history` (newest first, this frame's word at the front). Directions and rotations are
// gated by `enabledActions`; `inputFlag` takes the direction from the newest entry without Guard
// while Guard is held, and reads sideways steps from runs of the stick.
StickInput ReadStick(const std::deque<std::uint32_t>& history, std::uint32_t enabledActions, bool inputFlag);

// The direction index of a pad word's direction bits, kNoDirection for none.
int DirectionOf(std::uint32_t pad);

}  // namespace game
