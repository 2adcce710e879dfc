// Character 07's weapons: the bomb and sword kinds (character 00's, with this character's slots and
// endings), the proximity shot, the explosion, the 21 weapon states with their fire routines.
#pragma once

#include <cstdint>

#include "game/characters/Explode.h"
#include "game/characters/NormalShot.h"
#include "game/characters/WeaponIdentity.h"
#include "game/characters/player07/FireBall.h"
#include "game/characters/weapons/Bomb.h"
#include "game/characters/weapons/Sword.h"

namespace game::player07 {

// Weapon slots of this character.
inline constexpr int kMeshBomb = 5;
inline constexpr int kMeshSword = 6;
inline constexpr int kMeshParticle = 9;
inline constexpr int kSkinMeshExplode = 1;
inline constexpr int kSoundSword = 7;
inline constexpr int kSoundExplode = 8;

// A thrown bomb that always ends in an explosion.
class Bomb : public weapons::Bomb {
public:
    void Launch(int side, const dxlib::Vector3* at, float launchYaw);
    void OnVanish() override;
};

// A blade that leaves the hit spark where it ends.
class Sword : public weapons::Sword {
public:
    void Launch(int side, const dxlib::Vector3* at, float launchYaw);
    void OnVanish() override;
};

// The weapon code, key and copy of a weapon state of `Kind`.
template <class Kind, int Code, std::uint32_t Key, class Self>
using State = WeaponIdentity<Self, Kind, Code, Key>;

// A straight shot with a fuse that always ends in an explosion (JumpLW's kind).
class ProximityShot : public NormalShot {
public:
    void Launch(int side, const dxlib::Vector3* at, float launchYaw);
    // The straight shot's frame, then the fuse.
    void Update(IBattle* battle) override;
    void OnVanish() override;

    float fuse = 0.0f;
};

// The explosion the bombs and the proximity shot leave (code 21, its own struct).
class ExplodeLW : public State<Explode, 21, 0x67936234u, ExplodeLW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};

// The weapon states. Fire makes the state's weapon at `at` facing `yaw` (JumpRW, Dash6RW, Dash2RW,
// CrouchCW, JumpCW and Dash2CW: one per fan angle of their struct) and hands it to the running
// battle; nothing without one.
class WalkRW : public State<FireBall, 0, 0x7366910Cu, WalkRW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class SlideRW : public State<FireBall, 1, 0xF0D271C3u, SlideRW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class CrouchRW : public State<FireBall, 2, 0xDF0BDB4Bu, CrouchRW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class JumpRW : public State<FireBall, 3, 0x5750D5A1u, JumpRW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash8RW : public State<FireBall, 4, 0xB9A133B2u, Dash8RW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash6RW : public State<FireBall, 5, 0x597E4481u, Dash6RW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash2RW : public State<FireBall, 6, 0xD61CD3D6u, Dash2RW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class WalkLW : public State<Bomb, 7, 0xA727AED3u, WalkLW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class SlideLW : public State<Bomb, 8, 0x24934E1Cu, SlideLW> {
public:
    // One bomb turned by fan entry `fanEntry` (degrees; 0 when the struct lacks it).
    static void Fire(int fanEntry, int side, const dxlib::Vector3* at, float yaw);
};
class CrouchLW : public State<Bomb, 9, 0x0B4AE494u, CrouchLW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class JumpLW : public State<ProximityShot, 10, 0x8311EA7Eu, JumpLW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash8LW : public State<Bomb, 11, 0x6DE00C6Du, Dash8LW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash6LW : public State<Bomb, 12, 0x8D3F7B5Eu, Dash6LW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash2LW : public State<Bomb, 13, 0x025DEC09u, Dash2LW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class WalkCW : public State<Sword, 14, 0x20BFB21Cu, WalkCW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class SlideCW : public State<Sword, 15, 0xA30B52D3u, SlideCW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class CrouchCW : public State<Sword, 16, 0x8CD2F85Bu, CrouchCW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class JumpCW : public State<Sword, 17, 0x0489F6B1u, JumpCW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash8CW : public State<Sword, 18, 0xEA7810A2u, Dash8CW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash6CW : public State<Sword, 19, 0x0AA76791u, Dash6CW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};
class Dash2CW : public State<Sword, 20, 0x85C5F0C6u, Dash2CW> {
public:
    static void Fire(int side, const dxlib::Vector3* at, float yaw);
};

}  // namespace game::player07
