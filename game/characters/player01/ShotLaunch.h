// How character 01's creators hand their shots to the running battle: one shot, a fan of clones, or
// one shot of a volley turned by its place in the volley.
#pragma once

#include "framework/SmartPtr.h"
#include "game/characters/NormalShot.h"

namespace game::player01 {

// Sets `shot` up at (side, at, yaw) with the mesh and fire sound slots; the caller's shot, now held.
gmlib::smart_ptr<IWeapon> SetUpShot(NormalShot* shot, int side, const dxlib::Vector3& at, float yaw,
                                    int meshSlot, int soundSlot);

// AddWeapon on the running battle (without one the shot is dropped).
void HandOver(const gmlib::smart_ptr<IWeapon>& shot);

// The shot and its clones, one per angle of its struct's fan list, turned by them (LaunchFan).
void HandOverFan(const gmlib::smart_ptr<IWeapon>& shot);

// Hands the shot over, then turns its launch yaw and yaw by element `index` of its fan list (a
// missing element or a negative index turns by 0).
void HandOverTurned(const gmlib::smart_ptr<IWeapon>& shot, int index);

}  // namespace game::player01
