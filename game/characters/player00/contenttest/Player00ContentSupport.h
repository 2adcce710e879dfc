// A bench for character 00 as the archives hold it: the null device, silent sound, the built
// archives, two characters loaded from "player/00/" (side 0 and side 1) fighting on the fake
// running battle, and the error boxes that loading showed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/Extra.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/Weapon.h"
#include "game/characters/player00/Player.h"
#include "game/characters/table/testing/ContentTest.h"

namespace game::player00::testing {

class LoadedPlayerTest : public game::testing::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        for (int side = 0; side < 2; ++side) {
            players[side] = std::make_unique<CPlayer>(side);
            static_cast<void>(files.Push(L"player/00/"));
            ASSERT_TRUE(players[side]->LoadResources(&files));
            static_cast<void>(files.Pop());
            battle.players[side] = players[side].get();
        }
        for (int side = 0; side < 2; ++side) players[side]->ResetRound(100, 100);
        players[1]->position = dxlib::Vector3(0, 0, 10);
    }
    void TearDown() override {
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
        for (auto& list : battle.extras) list.clear();
        for (auto& player : players) player.reset();
        ContentTest::TearDown();
    }

    game::testing::FakeBattle battle;
    std::unique_ptr<CPlayer> players[2];
};

}  // namespace game::player00::testing
