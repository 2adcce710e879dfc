// Character 04 in a battle frame on the OpenGL back end, loaded from the built archives: the device,
// the archives as the battle's files, the standard effect and the error boxes a load raises.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/Battle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/CharacterMesh.h"
#include "graphics/ErrorBox.h"
#include "graphics/StandardEffect.h"
#include "graphics/testing/GameFrameTest.h"
#include "graphics/tests/SoundDevice.h"

namespace player04test {

class BattleFrameFixture : public dxlib::testing::GameFrameTest {
protected:
    void SetUpFrame(UINT width, UINT height) {
        CreateGameDevice(width, height);
        soundtest::NullSound();
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        });
        ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
        archives.InstallAsBattleFiles();
        game::GameEffectLoader effects;
        ASSERT_EQ(0, standard->Load(effects, &archives.Loader()));
        // Body models are kept per process: these must be made on this device.
        game::GetCharacterMeshCache().clear();
    }
    void TearDown() override {
        match.reset();
        game::SetRunningBattle(nullptr);
        game::GetCharacterMeshCache().clear();
        standard->ReleaseEffect();
        dxlib::SetErrorBoxHook(nullptr);
        GameFrameTest::TearDown();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) match->battle->Step(0, 0);
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    std::unique_ptr<game::testing::HeadlessMatch> match;
    std::vector<std::string> boxes;
};

}  // namespace player04test
