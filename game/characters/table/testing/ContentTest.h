// The content tests' fixture: real characters from the archives that the content build made. Each
// test gets the null device (GraphicsDeviceTest), null sound, the archives (CONTENT_GAME_DIR of this
// library) read as the battle's files and through `files`, the character table installed, and the
// message boxes collected in `boxes` instead of shown. TearDown leaves the process as it found it:
// no box hook, no test creator, no body model cached on this test's device.
#pragma once

#include <string>
#include <vector>

#include "game/app/testing/BuiltArchives.h"
#include "graphics/tests/NullDevice.h"

namespace game::testing {

class ContentTest : public GraphicsDeviceTest {
protected:
    ContentTest();
    void SetUp() override;
    void TearDown() override;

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

}  // namespace game::testing
