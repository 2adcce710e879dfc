// The frame's contacts: the two bodies pushed apart, weapons against weapons, weapons against
// characters, and the removal of what vanished.
#include <cmath>

#include "game/battle/BattleObject.h"
#include "game/battle/Extra.h"
#include "game/battle/HitTest.h"
#include "game/characters/Player.h"
#include "game/characters/Weapon.h"

namespace game {

// Both characters must exist; neither pointer is checked. Up to 8 passes each split the remaining
// horizontal overlap equally, plus a 0.01 margin. For example, a reach of 1.0 and a distance of
// 0.6 give s = (0.4 + 0.01) × 0.5 = 0.205 per body. The loop stops early once they no longer
// overlap, and the negated test also stops it on a NaN distance.
void CBattle::PushApart() {
    IPlayer* bodies[2] = {players[0].get(), players[1].get()};
    const bool dashing = bodies[0]->IsDashMotion() || bodies[1]->IsDashMotion();
    const float reach = bodies[0]->GetRadius() + bodies[1]->GetRadius();
    for (int pass = 0; pass < 8; ++pass) {
        float dx = bodies[0]->position.x - bodies[1]->position.x;
        float dz = bodies[0]->position.z - bodies[1]->position.z;
        const float d2 = dx * dx + dz * dz;
        if (!(d2 < reach * reach)) break;
        float d = std::sqrt(d2);
        // A zero distance would divide by zero, so the push direction is forced to +x.
        if (d == 0.0f) {
            // Bodies on the same spot: part them along x.
            dx = 1.0f;
            dz = 0.0f;
            d = 1.0f;
        }
        const float s = ((reach - d) + 0.01f) * 0.5f;
        dxlib::Vector3 push[2];
        push[0] = dxlib::Vector3(dx * s / d, 0.0f, dz * s / d);
        push[1] = dxlib::Vector3(-push[0].x, -push[0].y, -push[0].z);
        for (int side = 0; side < 2; ++side) {
            IPlayer* body = bodies[side];
            // A body that is not above the stage height gets a downward push of 0.1 in place of
            // none.
            if (!(GetStageHeight(&body->position, body->GetRadius()) < body->position.y))
                push[side].y = -0.1f;
        }
        // While either body dashes, both pushes are turned about the vertical axis by π/36 (5°),
        // so the bodies slide past each other rather than straight apart.
        if (dashing) {
            constexpr float kAngle = 0.0872665f;
            const float c = std::cos(kAngle);
            const float sn = std::sin(kAngle);
            for (dxlib::Vector3& v : push) v = dxlib::Vector3(v.x * c + v.z * sn, v.y, -v.x * sn + v.z * c);
        }
        for (int side = 0; side < 2; ++side) {
            IPlayer* body = bodies[side];
            const dxlib::Vector3 from = body->position;
            // The push goes through MoveWithinStage, which can shorten it, so a pass may leave
            // overlap for the next one.
            MoveWithinStage(&body->position, &from, &push[side], body->GetRadius(), body->IsAirborne());
        }
    }
}

// Only weapon list 0 is tested here, side 0 against side 1. Without a vanish table nothing is
// tested. Each lookup decides for one side whether its weapon reacts; a pair is tested only when
// at least one answer is 1, and only the sides answering 1 get OnHit(1, t).
void CBattle::TestWeaponsAgainstWeapons() {
    if (vanishWeaponList.IsEmpty()) return;
    const VanishWeaponList& table = *vanishWeaponList;
    for (gmlib::smart_ptr<IWeapon>& w0 : weapons[0][0]) {
        for (gmlib::smart_ptr<IWeapon>& w1 : weapons[0][1]) {
            const int id0 = w0->GetWeaponId();
            const int id1 = w1->GetWeaponId();
            const int a = LookupVanishWeapon(table, 0, id0, id1);
            const int b = LookupVanishWeapon(table, 1, id1, id0);
            if (a != 1 && b != 1) continue;
            float t = 0.0f;
            if (!IntersectCollisions(w0->GetCollision(1), w1->GetCollision(1), &t)) continue;
            if (a == 1) w0->OnHit(1, t);
            if (b == 1) w1->OnHit(1, t);
        }
    }
}

// A weapon's collision set 0 is tested against the opponent's set 1. The list chooses TakeHit or
// TakeHit2. Damage is dealt only in the fight state, but OnHit(0, t) is called in every state, so
// weapons still react to contact outside the fight.
void CBattle::TestWeaponsAgainstCharacters(int list) {
    for (int side = 0; side < 2; ++side) {
        IPlayer* target = players[1 - side].get();
        if (target == nullptr) continue;
        for (gmlib::smart_ptr<IWeapon>& weapon : weapons[list][side]) {
            float t = 0.0f;
            if (!IntersectCollisions(weapon->GetCollision(0), target->GetCollision(1), &t)) continue;
            HitInfo hit;
            dxlib::Vector3 direction(0.0f, 0.0f, 0.0f);
            weapon->GetHitInfo(&hit);
            weapon->GetDirection(&direction);
            if (state == kFight) {
                if (list == 0)
                    target->TakeHit(&hit, &direction);
                else
                    target->TakeHit2(&hit, &direction);
            }
            weapon->OnHit(0, t);
        }
    }
}

// Weapons are compacted in place, keeping their order, which the battle hash depends on. Each dead
// weapon gets OnVanish before it is dropped. Effects are erased without any callback.
void CBattle::RemoveVanished() {
    for (int list = 0; list < 2; ++list) {
        for (int side = 0; side < 2; ++side) {
            std::vector<gmlib::smart_ptr<IWeapon>>& live = weapons[list][side];
            std::size_t kept = 0;
            for (std::size_t i = 0; i < live.size(); ++i) {
                if (live[i]->dead != 0) {
                    live[i]->OnVanish();
                    continue;
                }
                if (kept != i) live[kept] = live[i];
                ++kept;
            }
            live.resize(kept);
        }
    }
    for (std::vector<gmlib::smart_ptr<IExtra>>& live : extras)
        std::erase_if(live, [](const gmlib::smart_ptr<IExtra>& extra) { return extra->dead; });
}

}  // namespace game
