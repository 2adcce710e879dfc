// Character 02's 21 weapon states, one per movement and weapon button: sparks on the right, the
// rocket hammer on the left, missile volleys in the centre. CrouchRW (a growing thrown spark) and
// CrouchCW (a missile with a proximity fuse) add behaviour of their own.
#pragma once

#include <cstdint>

#include "game/characters/player02/Explosions.h"
#include "game/characters/player02/FirePillar.h"
#include "game/characters/player02/Hammer.h"
#include "game/characters/player02/Spark.h"
#include "game/characters/player02/WeaponState.h"

namespace game::player02 {

// Param keys of CrouchRW's section: the size added each frame and the largest size.
inline constexpr std::uint32_t kKeySparkGrowth = 0xE35389AA;
inline constexpr std::uint32_t kKeySparkMaxSize = 0x833FD8C4;

// clang-format off
class WalkRW final : public WeaponState<WalkRW, Spark, 0, 0x7366910C, &MiniSparkRW::Create, Shape::Single> {};
class SlideRW final : public WeaponState<SlideRW, Spark, 1, 0xF0D271C3, &SparkSlideRW::Create, Shape::Single> {};
class JumpRW final : public WeaponState<JumpRW, Spark, 3, 0x5750D5A1, &SparkCrouchRW::Create, Shape::Fan> {};
class Dash8RW final : public WeaponState<Dash8RW, Spark, 4, 0xB9A133B2, &MiniSparkRW::Create, Shape::Single> {};
class Dash6RW final : public WeaponState<Dash6RW, Spark, 5, 0x597E4481, &MiniSparkRW::Create, Shape::Fan> {};
class Dash2RW final : public WeaponState<Dash2RW, Spark, 6, 0xD61CD3D6, &SparkCrouchRW::Create, Shape::Fan> {};
class WalkLW final : public WeaponState<WalkLW, Hammer, 7, 0xA727AED3, nullptr, Shape::Single> {};
class SlideLW final : public WeaponState<SlideLW, Hammer, 8, 0x24934E1C, nullptr, Shape::Single> {};
class CrouchLW final : public WeaponState<CrouchLW, Hammer, 9, 0x0B4AE494, nullptr, Shape::Single> {};
class JumpLW final : public WeaponState<JumpLW, Hammer, 10, 0x8311EA7E, nullptr, Shape::Single> {};
class Dash8LW final : public WeaponState<Dash8LW, Hammer, 11, 0x6DE00C6D, nullptr, Shape::Single> {};
class Dash6LW final : public WeaponState<Dash6LW, Hammer, 12, 0x8D3F7B5E, nullptr, Shape::Single> {};
class Dash2LW final : public WeaponState<Dash2LW, Hammer, 13, 0x025DEC09, nullptr, Shape::Single> {};
class WalkCW final : public WeaponState<WalkCW, ThrowShot, 14, 0x20BFB21C, &FirePillarCW::Create, Shape::Volley> {};
class SlideCW final : public WeaponState<SlideCW, ThrowShot, 15, 0xA30B52D3, &FirePillarCW::Create, Shape::Volley> {};
class JumpCW final : public WeaponState<JumpCW, ThrowShot, 17, 0x0489F6B1, &FirePillarCW::Create, Shape::Volley> {};
class Dash8CW final : public WeaponState<Dash8CW, ThrowShot, 18, 0xEA7810A2, &FirePillarCW::Create, Shape::Volley> {};
class Dash6CW final : public WeaponState<Dash6CW, ThrowShot, 19, 0x0AA76791, &FirePillarCW::Create, Shape::Volley> {};
class Dash2CW final : public WeaponState<Dash2CW, ThrowShot, 20, 0x85C5F0C6, &FirePillarCW::Create, Shape::Volley> {};
// clang-format on

// A thrown spark that grows by its growth every frame up to its largest size; its hit sphere and
// its quad grow with it.
class CrouchRW final
    : public WeaponState<CrouchRW, ThrowShot, 2, 0xDF0BDB4B, &SparkCrouchRW::Create, Shape::Own> {
public:
    static void Create(int owner, const dxlib::Vector3& position, float yaw);
    void Update(IBattle* battle) override;
    // The spark quad of the current size × 1.8.
    void DrawAlpha() override;

    float growth = 0.0f;
    float maxSize = 0.0f;
};

// A volley missile that goes off within its fuse distance of the opponent's aim point.
class CrouchCW final
    : public WeaponState<CrouchCW, ThrowShot, 16, 0x8CD2F85B, &CrouchExplodeCW::Create, Shape::Volley> {
public:
    void Update(IBattle* battle) override;
};

}  // namespace game::player02
