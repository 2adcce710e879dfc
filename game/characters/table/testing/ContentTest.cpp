/*
 * Implements the content fixtures. BuiltContent::Install and Remove put up and take down what
 * every content test shares: null sound, an error-box hook that collects messages, a cleared
 * body-model cache, the archives as the battle's files, and the character table. ContentTest runs
 * Install after the null device is set up and Remove before it is torn down. ContentFrameTest
 * installs only once OpenFrame has made the game device, and its TearDown lets go of the match,
 * the running battle, the content, the standard effect and the device, in that order.
 */
#include "game/characters/table/testing/ContentTest.h"

#include "game/battle/Battle.h"
#include "game/battle/PlayerFactory.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/table/CharacterTable.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/ErrorBox.h"
#include "graphics/StandardEffect.h"
#include "graphics/tests/SoundDevice.h"

namespace game::testing {

BuiltContent::BuiltContent() : archives(CONTENT_GAME_DIR) {}

void BuiltContent::Install() {
    soundtest::NullSound();
    // Each box is kept as "caption: text". A box counts as a weapon-table box when its text
    // contains "/weapon/" or its caption contains "WeaponID", and such boxes are dropped only
    // while the test character plays.
    dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
        const bool weaponTable =
            text.find("/weapon/") != std::string::npos || caption.find("WeaponID") != std::string::npos;
        if (!weaponTable || !testCharacterPlays) boxes.push_back(caption + ": " + text);
    });
    // Body models are kept per process, on the device that made them: this test's are made anew.
    GetCharacterMeshCache().clear();
    // The ASSERT ends only this call, so on a missing archive nothing below is installed.
    ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
    archives.InstallAsBattleFiles();
    InstallCharacterTable();
}

void BuiltContent::Remove() {
    // An empty creator clears the test creator set by TestCharacterOn.
    SetPlayerCreatorForTests({});
    dxlib::SetErrorBoxHook(nullptr);
    GetCharacterMeshCache().clear();
}

void BuiltContent::TestCharacterOn(bool side0, bool side1) {
    const bool test[2] = {side0, side1};
    testCharacterPlays = side0 || side1;
    // The marks are copied into the lambda so it outlives this call. A side outside 0 and 1, or
    // one not marked, gets null rather than a TestPlayer.
    SetPlayerCreatorForTests([test](int, int side) -> IPlayer* {
        return side >= 0 && side < 2 && test[side] ? new TestPlayer(side) : nullptr;
    });
}

void ContentTest::SetUp() {
    GraphicsDeviceTest::SetUp();
    Install();
}

void ContentTest::TearDown() {
    Remove();
    GraphicsDeviceTest::TearDown();
}

void ContentFrameTest::OpenFrame(UINT width, UINT height, D3DMULTISAMPLE_TYPE multiSample) {
    CreateGameDevice(width, height, multiSample);
    Install();
}

void ContentFrameTest::TearDown() {
    match.reset();
    SetRunningBattle(nullptr);
    Remove();
    // After the body models: they let go of the effect's parameters as they go.
    dxlib::StandardEffect::GetInstance()->ReleaseEffect();
    GameFrameTest::TearDown();
}

void ContentFrameTest::Steps(int n) {
    for (int i = 0; i < n; ++i) match->battle->Step(0, 0);
}

// Returns false before Begin when either side did not load; the match is still held and is
// released in TearDown.
bool ContentFrameTest::StartPastIntro(int left, int right) {
    BattleInfo info = HeadlessMatch::Description(1);
    info.characterId[0] = left;
    info.characterId[1] = right;
    match = std::make_unique<HeadlessMatch>(LoadBattle(info));
    if (match->battle->GetPlayer(0) == nullptr || match->battle->GetPlayer(1) == nullptr) return false;
    SetRunningBattle(match->battle.get());
    match->Begin();
    // Stops at the first step that leaves the intro, and returns true after at most 1000 steps
    // even if the intro is still playing.
    for (int i = 0; i < 1000 && match->battle->GetState() == CBattle::kIntro; ++i) Steps(1);
    return true;
}

}  // namespace game::testing
