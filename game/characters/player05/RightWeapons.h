// Character 05's right weapon: seven gatling states. A burst plays on sound 4 or 5 by the
// program-wide alternator and fires its struct's count of bullets, at least one.
#pragma once

#include <cstdint>

#include "game/characters/player05/Gatling.h"
#include "game/characters/player05/Identity.h"

namespace game::player05 {

inline constexpr std::uint32_t kKeyCount = 0xDC43AF6E;

// The program-wide burst counter (both sides and the mirror battle; it picks sounds only).
std::uint32_t& GatlingAlternator();

class WalkRW final : public Identity<Gatling, WalkRW, 0, 0x7366910C> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class SlideRW final : public Identity<Gatling, SlideRW, 1, 0xF0D271C3> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class CrouchRW final : public Identity<Gatling, CrouchRW, 2, 0xDF0BDB4B> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
    // A CrouchExplodeRW wherever it ends.
    void OnVanish() override;
};
class JumpRW final : public Identity<Gatling, JumpRW, 3, 0x5750D5A1> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class Dash8RW final : public Identity<Gatling, Dash8RW, 4, 0xB9A133B2> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class Dash6RW final : public Identity<Gatling, Dash6RW, 5, 0x597E4481> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class Dash2RW final : public Identity<Gatling, Dash2RW, 6, 0xD61CD3D6> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};

}  // namespace game::player05
