// The bench of character 05's weapon tests: the shared-body bench (null device, fake battle, two
// bare test characters) with counting sounds in the ten sound slots and what the battle was handed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/battle/testing/CountingSound.h"
#include "game/characters/testing/SharedBodyTest.h"

namespace game::player05::testing {

class WeaponTest : public game::testing::SharedBodyTest {
protected:
    void SetUp() override {
        SharedBodyTest::SetUp();
        for (auto& player : players) {
            player->sounds.clear();
            for (int i = 0; i < 10; ++i) {
                auto* sound = new game::testing::CountingSound();
                player->sounds.emplace_back(sound);
            }
            player->skinMeshes.resize(3);
        }
    }
    // Side's weapons handed to the battle, of class T.
    template <class T>
    std::vector<T*> Weapons(int side = 0) {
        std::vector<T*> found;
        for (auto& weapon : battle.weapons[side])
            if (auto* w = dynamic_cast<T*>(weapon.get())) found.push_back(w);
        return found;
    }
    template <class T>
    std::vector<T*> Extras(int side = 0) {
        std::vector<T*> found;
        for (auto& extra : battle.extras[side])
            if (auto* e = dynamic_cast<T*>(extra.get())) found.push_back(e);
        return found;
    }
    dxlib::ISoundBuffer* Sound(int slot, int side = 0) { return players[side]->sounds[slot].get(); }
};

}  // namespace game::player05::testing
