// Battles on a stage loaded from the checked-in content, with the test character on the player
// framework (its files in memory, a stand-in figure) when a test wants real characters' cameras and
// ground. Needs a device in Direct3D and the standard effect loaded.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/battle/BattleObject.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/testing/PathStackLoader.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"

namespace game::testing {

class StageBattle {
public:
    StageBattle() {
        files.Add(L"player/99/param.txt", "life 1000\nscale 1.0\nbody_r 0.5\n");
        files.Add(L"player/99/script.txt", "0: setOrigin(0, 0, 0);\n");
        files.Add(L"player/99/animation.txt", "stand_pfxgzgg 30\n");
        static_cast<void>(loader.Push(L"player/99/"));
        model.reset(TestFigure::Create({"root", "spine", "head"}, 1, 2));
    }

    static gmlib::smart_ptr<IField> LoadStage(int number) {
        gmlib::smart_ptr<IField> field = CreateField(number);
        EXPECT_FALSE(field.IsEmpty());
        fieldtest::DiskLoader files(fieldtest::ContentResource());
        EXPECT_EQ(0, field->Load(&files));
        return field;
    }
    // A battle on stage `number`, seen from `localSide`, with two characters made by `make`.
    template <class Maker>
    static std::unique_ptr<CBattle> Make(int number, Maker make, int localSide = 0) {
        BattleInfo info = HeadlessMatch::Description();
        info.stageId = number;
        info.localSide = localSide;
        std::unique_ptr<CBattle> battle(CreateBattle(info));
        SetRunningBattle(battle.get());
        battle->SetField(LoadStage(number));
        for (int side = 0; side < 2; ++side) battle->SetCharacter(side, make(side));
        return battle;
    }
    // The test character on `side`, loaded from the files above.
    gmlib::smart_ptr<IPlayer> TestCharacter(int side) {
        auto* player = new TestPlayer(side);
        player->model = model.get();
        EXPECT_TRUE(player->LoadResources(&loader));
        return gmlib::smart_ptr<IPlayer>(player);
    }

private:
    MemoryFiles files;
    PathStackLoader loader{&files};
    std::unique_ptr<TestFigure> model;
};

}  // namespace game::testing
