// The files of character 03's weapons in its numbered lists.
#pragma once

namespace game {
class IPlayer;
}

namespace game::player03 {

// Meshes 4-7 ("card.x", "laser.x", "magic_circle.x", "fire_particle.x"), sounds 4-7
// ("explode.wav", "shot_rw.wav" at -300, "shot_lw.wav", "shot_cw.wav") and skinned mesh 1, the
// break-up model "explode.x"; from the loader's current folder (the character's).
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player03
