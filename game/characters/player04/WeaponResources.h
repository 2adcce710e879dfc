// The meshes, sounds and skinned props of character 04's weapons, by their slots.
#pragma once

namespace game {
class IPlayer;
}

namespace game::player04 {

// The particle buffers; meshes 3-5, sounds 4-8 (sound 4 at -600), skinned meshes 1-2.
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player04
