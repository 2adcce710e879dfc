#include "game/characters/table/testing/ContentTest.h"

#include "game/battle/PlayerFactory.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/table/CharacterTable.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/ErrorBox.h"
#include "graphics/tests/SoundDevice.h"

namespace game::testing {

ContentTest::ContentTest() : archives(CONTENT_GAME_DIR) {}

void ContentTest::SetUp() {
    GraphicsDeviceTest::SetUp();
    soundtest::NullSound();
    dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
        const bool weaponTable =
            text.find("/weapon/") != std::string::npos || caption.find("WeaponID") != std::string::npos;
        if (!weaponTable || !testCharacterPlays) boxes.push_back(caption + ": " + text);
    });
    ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
    archives.InstallAsBattleFiles();
    InstallCharacterTable();
}

void ContentTest::TearDown() {
    SetPlayerCreatorForTests({});
    dxlib::SetErrorBoxHook(nullptr);
    // Body models are kept per process, on the device that made them.
    GetCharacterMeshCache().clear();
    GraphicsDeviceTest::TearDown();
}

void ContentTest::TestCharacterOn(bool side0, bool side1) {
    const bool test[2] = {side0, side1};
    testCharacterPlays = side0 || side1;
    SetPlayerCreatorForTests([test](int, int side) -> IPlayer* {
        return side >= 0 && side < 2 && test[side] ? new TestPlayer(side) : nullptr;
    });
}

}  // namespace game::testing
