#include "game/characters/player02/ReturnLW.h"

#include "game/battle/Battle.h"
#include "game/characters/player02/Player.h"
#include "game/characters/weapons/LaserBeam.h"

namespace game::player02 {

void ReturnLW::Create(int owner, const dxlib::Vector3& position, float yaw, bool hit) {
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    auto* hammer = new ReturnLW();
    const gmlib::smart_ptr<IWeapon> owned(hammer);
    hammer->hit = hit;
    hammer->Initialize(owner, &position, 4, -1, yaw);
    battle->AddWeapon(owned);
}

const CollisionRecord* ReturnLW::GetCollision(int query) {
    return weapons::BeamCollision(&record, hit, query);
}

void ReturnLW::Update(IBattle*) {
    previousPosition = position;
    ++age;
    if (age >= kCourseFrames) Vanish();
    spin += spinRate;
    // The hand of an owner that is not this character stands still where the hammer is.
    auto* owner = dynamic_cast<CPlayer*>(GetOwner());
    const dxlib::Vector3 h = owner != nullptr ? owner->HammerPoint() : position;
    const int n = static_cast<int>(kCourseFrames) - static_cast<int>(age);
    if (n > 0) {
        const float left = static_cast<float>(n - 1);
        const float share = static_cast<float>(n);
        position.x = (h.x + left * position.x) / share;
        position.z = (h.z + left * position.z) / share;
        if (age < kRiseFrames) {
            position.y = position.y + 0.01f * static_cast<float>(kRiseFrames - age);
        } else {
            const int m = static_cast<int>(age - kRiseFrames);
            const int d = n * static_cast<int>(age) / 2;
            position.y = (h.y * static_cast<float>(m) + position.y * static_cast<float>(d - m)) /
                         static_cast<float>(d);
        }
    } else {
        position = h;
    }
    record.from = previousPosition;
    record.to = position;
}

void ReturnLW::OnHit(int kind, float) {
    if (kind == 0) hit = true;
}

void ReturnLW::OnVanish() {
    if (auto* owner = dynamic_cast<CPlayer*>(GetOwner())) owner->hammerInHand = true;
}

}  // namespace game::player02
