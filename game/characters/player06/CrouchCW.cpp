/*
 * Moves each scythe of the crouching ring around the line it runs along. Update turns the orbit
 * angle before the base scythe frame, then pushes the sphere points that frame just wrote out by
 * the orbit offset. DrawAlpha draws at the same offset. Fire sets up one scythe and clones it, so
 * every member of the ring shares its parameters and differs only in its starting angle.
 */
#include <cmath>

#include "game/characters/player06/WeaponStates.h"

namespace game::player06 {

void CrouchCW::Update(IBattle* battle) {
    // The angle turns before the base frame, so the offset added below belongs to this frame, and
    // the base frame's from = to copies last frame's offset point.
    orbitAngle += orbitSpeed;
    Scythe::Update(battle);
    const dxlib::Vector3 offset = OrbitOffset();
    for (CollisionRecord& record : records)
        record.to = dxlib::Vector3(record.to.x + offset.x, record.to.y + offset.y, record.to.z + offset.z);
}

void CrouchCW::DrawAlpha() {
    const dxlib::Vector3 offset = OrbitOffset();
    DrawAt(dxlib::Vector3(position.x + offset.x, position.y + offset.y, position.z + offset.z));
}

dxlib::Vector3 CrouchCW::OrbitOffset() const {
    return dxlib::Vector3(orbitRadius * std::sin(orbitAngle), 0.0f, orbitRadius * std::cos(orbitAngle));
}

void CrouchCW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* first = new CrouchCW;
    const gmlib::smart_ptr<IWeapon> held(first);
    first->Initialize(side, &at, yaw);
    // Without a running battle no scythe is added, not even the first.
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    const gmlib::IParam* section = first->GetSection();
    // Fewer than one scythe (or no number) still makes one.
    const float n = GetParamFloat(section, kKeyCount);
    // A count of 3.7 truncates to 3; any value under 2 gives a ring of one.
    const int count = n >= 2.0f ? static_cast<int>(n) : 1;
    const float step = 6.2831855f / static_cast<float>(count);
    first->orbitRadius = GetParamFloat(section, kKeyOrbitRadius);
    first->orbitSpeed = GetParamFloat(section, kKeyOrbitSpeed) * 0.017453292f;
    int i = 0;
    for (; i < count - 1; ++i) {
        // Clones are taken after the radius and speed are set, so each copy carries them.
        gmlib::smart_ptr<IWeapon> clone(first->Clone());
        static_cast<CrouchCW*>(clone.get())->orbitAngle = static_cast<float>(i) * step;
        battle->AddWeapon(clone);
    }
    // With count 3 the step is 2π/3: the clones get angles 0 and 2π/3, and the loop leaves i at 2,
    // so the first takes 4π/3.
    first->orbitAngle = static_cast<float>(i) * step;
    battle->AddWeapon(held);
}

}  // namespace game::player06
