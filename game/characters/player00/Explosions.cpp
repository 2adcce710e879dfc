/*
 * Sets off both of character 00's explosions through one helper. The helper builds the state,
 * initializes it with the explosion's skinned mesh and sound at the given place and yaw, and hands
 * it to the battle.
 */
#include "game/characters/player00/Explosions.h"

#include "game/battle/Battle.h"

namespace game::player00 {

namespace {

constexpr int kExplodeSkinMesh = 1;
constexpr int kExplodeSound = 5;

template <class T>
void SetOff(int side, const dxlib::Vector3& position, float yaw) {
    auto* blast = new T();
    blast->Initialize(side, kExplodeSkinMesh, kExplodeSound, &position, yaw);
    HandToBattle(blast);
}

}  // namespace

void ExplodeLW::Create(int side, const dxlib::Vector3& position, float yaw) {
    SetOff<ExplodeLW>(side, position, yaw);
}

void CrouchExplodeLW::Create(int side, const dxlib::Vector3& position, float yaw) {
    SetOff<CrouchExplodeLW>(side, position, yaw);
}

}  // namespace game::player00
