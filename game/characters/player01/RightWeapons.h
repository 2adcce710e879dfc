// Character 01's right weapon: a gun whose shots fly straight or fan out. Its shots leave nothing
// when they end.
#pragma once

#include "game/characters/NormalShot.h"
#include "game/characters/player01/WeaponState.h"

namespace game::player01 {

// Mesh "smg.x" and sound "shot_rw.wav".
inline constexpr int kGunMeshSlot = 3;
inline constexpr int kGunSoundSlot = 4;

// One shot at (side, at, yaw).
class WalkRW final : public WeaponState<WalkRW, NormalShot, 0, 0x7366910C> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class SlideRW final : public WeaponState<SlideRW, NormalShot, 1, 0xF0D271C3> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class CrouchRW final : public WeaponState<CrouchRW, NormalShot, 2, 0xDF0BDB4B> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class Dash8RW final : public WeaponState<Dash8RW, NormalShot, 4, 0xB9A133B2> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};

// A fan: one shot per angle of the struct's fan list.
class JumpRW final : public WeaponState<JumpRW, NormalShot, 3, 0x5750D5A1> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class Dash6RW final : public WeaponState<Dash6RW, NormalShot, 5, 0x597E4481> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class Dash2RW final : public WeaponState<Dash2RW, NormalShot, 6, 0xD61CD3D6> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};

}  // namespace game::player01
