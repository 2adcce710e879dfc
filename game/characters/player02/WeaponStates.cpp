#include "game/characters/player02/WeaponStates.h"

#include <algorithm>

#include "game/characters/weapons/WeaponSteps.h"

namespace game::player02 {

void CrouchRW::Create(int owner, const dxlib::Vector3& position, float yaw) {
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    auto* spark = new CrouchRW();
    const gmlib::smart_ptr<IWeapon> owned(spark);
    spark->Initialize(owner, &position, Spark::kMeshSlot, Spark::kSoundSlot, yaw);
    spark->growth = spark->SectionFloat(kKeySparkGrowth);
    spark->maxSize = spark->SectionFloat(kKeySparkMaxSize);
    battle->AddWeapon(owned);
}

void CrouchRW::Update(IBattle* battle) {
    size = std::min(size + growth, maxSize);
    ThrowShot::Update(battle);
}

void CrouchRW::DrawAlpha() {
    DrawSparkQuad(*this, GetOwner(), size * kSparkQuadScale);
}

void CrouchCW::Update(IBattle* battle) {
    ThrowShot::Update(battle);
    if (weapons::WithinFuse(*this, SectionFloat(weapons::kKeyFuseDistance))) Vanish();
}

}  // namespace game::player02
