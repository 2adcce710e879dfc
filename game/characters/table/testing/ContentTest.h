// The content tests' fixtures: real characters from the archives that the content build made. A
// test gets null sound, the archives (CONTENT_GAME_DIR of this library) read as the battle's files
// and through `files`, the character table installed, and the message boxes collected in `boxes`
// instead of shown; ContentTest on the null device (GraphicsDeviceTest), ContentFrameTest on the
// game's OpenGL device (OpenFrame). TearDown leaves the process as it found it: no box hook, no
// test creator, no body model cached on this test's device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/app/testing/BuiltArchives.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "graphics/testing/GameFrameTest.h"
#include "graphics/tests/NullDevice.h"

namespace game::testing {

// What both fixtures install around a test and take away after it.
class BuiltContent {
protected:
    BuiltContent();
    // Fails the test fatally (in this call) when the archives are missing.
    void Install();
    void Remove();

    // The test character plays the sides marked (through the table's test seam, under whatever
    // number the match names); the others are the numbers' own. While it plays, boxes about weapon
    // tables are not collected: it stands in under a number whose weapon-ID tables are that number's.
    void TestCharacterOn(bool side0, bool side1);

    BuiltArchives archives;
    IGameFileLoader& files = archives.Loader();
    std::vector<std::string> boxes;

private:
    bool testCharacterPlays = false;
};

class ContentTest : public GraphicsDeviceTest, protected BuiltContent {
protected:
    void SetUp() override;
    void TearDown() override;
};

class ContentFrameTest : public dxlib::testing::GameFrameTest, protected BuiltContent {
protected:
    // The game's device of width x height, then the content installed.
    void OpenFrame(UINT width, UINT height, D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE);
    // Lets go of the match, with no battle left running, then the content, the standard effect and
    // the device.
    void TearDown() override;
    // `n` steps of the match with no pads.
    void Steps(int n);
    // `match` made of characters `left` and `right` on the first stage, made the running battle and
    // stepped with no pads past its intro; false, with nothing begun, when a side did not load.
    bool StartPastIntro(int left, int right);

    std::unique_ptr<HeadlessMatch> match;
};

}  // namespace game::testing
