// Hit reception: damage, stun and the knock-down reactions.
#include <algorithm>
#include <cmath>
#include <utility>

#include "game/battle/Battle.h"
#include "game/battle/Billboard.h"
#include "game/characters/PlayerBase.h"

namespace game {

namespace {

// Stun and damage multipliers (float params) by what the player was doing.
struct Multipliers {
    std::uint32_t stun;
    std::uint32_t damage;
};
constexpr Multipliers kStanding{0xB090F298, 0x4AB01529};
constexpr Multipliers kWalking{0x1F4BB636, 0x30916428};
constexpr Multipliers kDashing{0x09B41163, 0x266EC37D};
constexpr Multipliers kAirborne{0x3569CA75, 0x1AB3186B};
constexpr Multipliers kGuardFire{0x5C74D73D, 0xE0E874C0};
constexpr Multipliers kSideFire{0xA6C6044C, 0x5CE6E3FD};
constexpr Multipliers kCloseRange{0x4123993F, 0x6EF94B21};
constexpr std::uint32_t kKeyCloseFireImmune = 0xCA7B7989;

constexpr std::uint32_t kKnockBack = 500;
constexpr std::uint32_t kKnockDown = 1000;
constexpr std::uint32_t kHeavyDamage = 100;
constexpr std::uint32_t kHitFlag = 4;
constexpr std::uint32_t kHitDecayDelay = 20;
constexpr std::uint32_t kStaggerImmunity = 50;

bool In(std::uint32_t m, std::uint32_t low, std::uint32_t high) {
    return m >= low && m <= high;
}

// Damage that truncates toward zero; none below zero.
std::uint32_t Scaled(std::int32_t units, float factor) {
    const float product = static_cast<float>(units) * factor;
    return product > 0.0f ? static_cast<std::uint32_t>(product) : 0u;
}

}  // namespace

void CPlayerBase::KnockTo(std::uint32_t next) {
    PlayerFigure* body = GetFigure();
    if (body != nullptr && body->GetFrameCount() != 0) body->ResetPose();
    SetMotion(next, 0, 0);
}

void CPlayerBase::Push(const dxlib::Vector3* direction) {
    const float x = direction->x, z = direction->z;
    const float length = std::sqrt(x * x + z * z);
    if (length < 0.1f) {
        velocity.x = velocity.z = 0.0f;
        return;
    }
    velocity.x = 0.05f * x / length;
    velocity.z = 0.05f * z / length;
}

dxlib::ISoundBuffer* CPlayerBase::HitSound(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= sounds.size()) return nullptr;
    return sounds[static_cast<std::size_t>(index)].get();
}

void CPlayerBase::TakeHit(const HitInfo* hit, const dxlib::Vector3* direction) {
    if (getUpTimer != 0) return;
    const std::uint32_t m = motion;
    float sm = 1.0f, dm = 1.0f;
    auto use = [&](const Multipliers& keys) {
        sm = ParamFloat(keys.stun);
        dm = ParamFloat(keys.damage);
    };
    if (m == 32 || m == 33 || m == 34 || m == 36 || m == 37) return;
    if (m == 94 && aimFlag != 0 && ParamFloat(kKeyCloseFireImmune) != 0.0f) return;
    if (m == 0 || m == 39 || m == 58 || m == 77)
        use(kStanding);
    else if (In(m, 3, 10) || In(m, 40, 47) || In(m, 59, 66) || In(m, 78, 85))
        use(kWalking);
    else if (In(m, 11, 26) || In(m, 48, 55) || In(m, 67, 74) || In(m, 86, 93))
        use(kDashing);
    else if (In(m, 28, 30) || m == 57 || m == 76 || m == 95 || m == 108 || m == 109)
        use(kAirborne);
    else if (m == 96 || m == 99 || m == 102)
        use(kGuardFire);
    else if (In(m, 97, 104))
        use(kSideFire);
    else if (m == 27 || m == 56 || m == 75 || m == 94 || In(m, 105, 107))
        use(kCloseRange);

    const std::int32_t d0 = static_cast<std::int32_t>(std::max(hit->damage * 10.0f, 0.0f));
    const std::int32_t s0 = std::max(static_cast<std::int32_t>(hit->stun) * 10, 0);
    if (static_cast<std::uint32_t>(d0) >= kHeavyDamage) hitFlag = kHitFlag;
    const std::uint32_t damage = Scaled(d0, dm);
    const std::uint32_t stun = Scaled(s0, sm);
    if (damage == 0 && stun == 0) return;

    hitAccumulation += stun;
    decayDelay = kHitDecayDelay;
    hitFreeCounter = 0;
    if (damage < life) {
        life -= damage;
    } else {
        life = 0;
        hitAccumulation = kKnockDown;
    }

    const bool airborne = IsAirborne();
    if (hitAccumulation >= kKnockBack && hitAccumulation < kKnockDown && !airborne) {
        decayDelay += 50;
        getUpTimer = kStaggerImmunity;
        KnockTo(31);
        Push(direction);
    } else if (hitAccumulation >= kKnockBack) {
        if (!airborne) {
            KnockTo(32);
            Push(direction);
            velocity.y = 0.04f;
        } else {
            KnockTo(36);
            velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        }
    }
    if (IBattle* battle = GetRunningBattle()) battle->PlaySound(HitSound(GetConstant47()));
}

void CPlayerBase::TakeHit2(const HitInfo* hit, const dxlib::Vector3* direction) {
    const std::uint32_t m = motion;
    if (getUpTimer != 0 || m == 32 || m == 33 || m == 34 || m == 36 || m == 37 || m == 108) return;
    if (m == 30 && motionTime == 0) return;
    IBattle* battle = GetRunningBattle();

    std::uint32_t damage =
        static_cast<std::uint32_t>(std::max(static_cast<std::int32_t>(hit->damage * 10.0f), 0));
    std::uint32_t stun =
        static_cast<std::uint32_t>(std::max(static_cast<std::int32_t>(hit->stun * 10.0f), 0));
    if (damage >= kHeavyDamage) hitFlag = kHitFlag;

    // The close-range stance guards: a tenth of the damage, no stun, no spark.
    const bool guarded = m == 27;
    if (guarded) {
        damage /= 10;
        stun = 0;
    } else {
        if (battle != nullptr) {
            const std::size_t texture = static_cast<std::size_t>(GetConstant49());
            IDirect3DTexture9* picture = texture < textures.size() && !textures[texture].IsEmpty()
                                             ? textures[texture]->texture
                                             : nullptr;
            const dxlib::Vector3 at(position.x, position.y + 1.0f, position.z);
            battle->AddExtra(CBillboard::Create(side, at, picture, 5.0f, 5.0f, 0.0f));
        }
        hitFreeCounter = 0;
    }

    hitAccumulation += stun;
    decayDelay = kHitDecayDelay;
    if (damage < life) {
        life -= damage;
        if (guarded) {
            getUpTimer = kStaggerImmunity;
            Push(direction);
            if (battle != nullptr) battle->PlaySound(HitSound(GetConstant47()));
            return;
        }
    } else {
        life = 0;
        hitAccumulation = kKnockDown;
    }

    const bool airborne = IsAirborne();
    if (hitAccumulation >= kKnockBack && hitAccumulation < kKnockDown && !airborne) {
        getUpTimer = kStaggerImmunity;
        KnockTo(31);
        Push(direction);
    } else if (hitAccumulation >= kKnockBack) {
        KnockTo(airborne ? 36 : 32);
        Push(direction);
        velocity.y = airborne ? 0.0f : 0.02f;
    }
    if (battle != nullptr) {
        battle->PlaySound(HitSound(GetConstant47()));
        battle->PlaySound(HitSound(GetConstant48()));
    }
}

}  // namespace game
