#include "game/characters/PlayerInput.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "game/battle/Geometry.h"
#include "game/characters/CommandBits.h"
#include "game/characters/Player.h"

namespace game {

namespace {

bool Holds(std::uint32_t word, std::uint32_t mask) {
    return (word & mask) == mask;
}

// Whether the `count` entries from `first` on all exist and satisfy `test`.
template <class Test>
bool Run(const std::deque<std::uint32_t>& history, std::size_t first, std::size_t count, Test test) {
    if (first + count > history.size()) return false;
    for (std::size_t i = first; i < first + count; ++i)
        if (!test(history[i])) return false;
    return true;
}

// A sideways step of the stick without inputFlag: within the newest 16 entries that hold `bit`, the
// first that holds exactly `bit` of the direction bits and the 4 older ones exactly the same.
bool SideRun(const std::deque<std::uint32_t>& history, std::uint32_t bit) {
    const std::size_t n = std::min<std::size_t>(history.size(), 16);
    for (std::size_t i = 0; i < n && (history[i] & bit) != 0; ++i) {
        if ((history[i] & kPadDirections) != bit) continue;
        return Run(history, i + 1, 4, [bit](std::uint32_t w) { return (w & kPadDirections) == bit; });
    }
    return false;
}

// A sideways step with inputFlag: within the newest 8 entries up to an empty one, the first that
// holds `bit` and the 4 older ones all hold it.
bool HeldRun(const std::deque<std::uint32_t>& history, std::uint32_t bit) {
    const std::size_t n = std::min<std::size_t>(history.size(), 8);
    for (std::size_t i = 0; i < n && history[i] != 0; ++i) {
        if ((history[i] & bit) == 0) continue;
        return Run(history, i, 5, [bit](std::uint32_t w) { return (w & bit) != 0; });
    }
    return false;
}

}  // namespace

const dxlib::Matrix& YawTurns::Of(float angle) {
    const auto key = std::bit_cast<std::uint32_t>(angle);
    for (std::size_t i = 0; i < filled; ++i)
        if (bits[i] == key) return turns[i];
    const std::size_t i = next;
    next = (next + 1) % kSize;
    if (filled < kSize) ++filled;
    bits[i] = key;
    return *dxlib::MatrixRotationY(&turns[i], angle);
}

dxlib::Vector3 RotateYaw(const dxlib::Vector3& v, float angle, YawTurns* turns) {
    dxlib::Matrix rotation;
    if (turns != nullptr)
        rotation = turns->Of(angle);
    else
        dxlib::MatrixRotationY(&rotation, angle);
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &v, &rotation);
    return out;
}

OpponentView ViewOpponent(const dxlib::Vector3& own, float yaw, const IPlayer* opponent, YawTurns* turns) {
    OpponentView view;
    const dxlib::Vector3 target = opponent != nullptr ? opponent->drawnPosition : own;
    const dxlib::Vector3 d(target.x - own.x, target.y - own.y, target.z - own.z);
    view.relative = RotateYaw(d, -yaw, turns);
    const dxlib::Vector3& r = view.relative;
    view.dist = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    view.angle = CalcYaw(r);
    return view;
}

int DirectionOf(std::uint32_t pad) {
    if (Holds(pad, kPadLeft | kPadUp)) return 2;
    if (Holds(pad, kPadRight | kPadUp)) return 1;
    if (Holds(pad, kPadLeft | kPadDown)) return 6;
    if (Holds(pad, kPadRight | kPadDown)) return 5;
    if ((pad & kPadLeft) != 0) return 4;
    if ((pad & kPadRight) != 0) return 3;
    if ((pad & kPadUp) != 0) return 0;
    if ((pad & kPadDown) != 0) return 7;
    return kNoDirection;
}

StickInput ReadStick(const std::deque<std::uint32_t>& history, std::uint32_t enabledActions, bool inputFlag) {
    StickInput in;
    if (history.empty()) return in;
    const std::uint32_t now = history[0];
    const bool many = history.size() > 1;

    in.guard = many && ((now & kPadGuard) != 0 || Holds(now, kPadRotate));
    in.rotRight = Run(history, 0, 3, [](std::uint32_t w) { return (w & kPadRotate) == kPadRotateRight; });
    in.rotLeft = Run(history, 0, 3, [](std::uint32_t w) { return (w & kPadRotate) == kPadRotateLeft; });
    if (in.rotRight && in.rotLeft) in.rotRight = in.rotLeft = false;

    if ((now & kPadDirections) != 0 && many) {
        in.d = DirectionOf(now);
        if ((enabledActions & kEnableDirection[in.d]) == 0) in.d = kNoDirection;
    }

    if (!inputFlag) {
        in.sideLeft = in.guard && in.d == kDirectionLeft;
        in.sideRight = in.guard && in.d == kDirectionRight;
        if (in.guard && !in.sideLeft) in.sideLeft = SideRun(history, kPadLeft);
        if (in.guard && !in.sideRight) in.sideRight = SideRun(history, kPadRight);
    } else if (in.guard) {
        const std::size_t n = std::min<std::size_t>(history.size(), 180);
        for (std::size_t i = 0; i < n; ++i) {
            if ((history[i] & kPadGuard) != 0) continue;
            in.d = DirectionOf(history[i]);
            in.rotRight = in.rotLeft = false;
            break;
        }
        in.sideLeft = HeldRun(history, kPadLeft);
        in.sideRight = HeldRun(history, kPadRight);
    }

    in.dirAngle = kDirectionAngle[in.d];
    in.hasDir = in.d != kNoDirection;
    if ((enabledActions & kEnableRotRight) == 0) in.rotRight = false;
    if ((enabledActions & kEnableRotLeft) == 0) in.rotLeft = false;
    return in;
}

}  // namespace game
