// Character 04 in a battle frame on the OpenGL back end, loaded from the built archives: the device,
// the archives as the battle's files, the standard effect and the error boxes a load raises.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/battle/Battle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/table/testing/ContentTest.h"
#include "graphics/StandardEffect.h"

namespace player04test {

class BattleFrameFixture : public game::testing::ContentFrameTest {
protected:
    void SetUpFrame(UINT width, UINT height) {
        OpenFrame(width, height);
        game::GameEffectLoader effects;
        ASSERT_EQ(0, standard->Load(effects, &archives.Loader()));
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
};

}  // namespace player04test
