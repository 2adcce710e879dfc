// Replay files for the browser's tests: a folder of the test's own made the current directory, with
// "replay/" below it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/battle/ReplayFile.h"
#include "platform/win32/CurrentDirectory.h"
#include "platform/win32/tests/TempDir.h"

namespace scenetest {

// A folder of its own as the current directory, with "replay/" below it.
class ReplayFolder {
public:
    ReplayFolder() {
        GetCurrentDirectoryW(MAX_PATH, previous);
        SetCurrentDirectoryW(dir.Win().c_str());
        std::filesystem::create_directories(dir.Host("replay"));
    }
    ~ReplayFolder() { SetCurrentDirectoryW(previous); }

    // A replay of one round at "replay/" + `name` (characters c0 and c1 on stage c0), won by side 0
    // when `roundsToWin` is 1.
    void Write(const std::string& name, int c0 = 1, int c1 = 2, int roundsToWin = 2) const {
        std::filesystem::create_directories(std::filesystem::path(dir.Host("replay/" + name)).parent_path());
        game::BattleInfo info;
        info.mode = game::kArcadeMode;
        info.characterId[0] = c0;
        info.characterId[1] = c1;
        info.stageId = c0;
        info.playerName[0] = "ALICE";
        info.roundsToWin = roundsToWin;
        game::ReplayMatch match;
        match.roundCount = 1;
        game::RoundRecord round;
        round.frameCount = 3;
        for (int side = 0; side < 2; ++side) round.padLog[side] = {0, 0, 0};
        ASSERT_TRUE(game::ReplayFile::Save(("replay/" + name).c_str(), info, match, {round}));
    }
    // Changes one Base64 letter of the file's last data line: the header still loads, the file does
    // not.
    void DamageBody(const std::string& name) const {
        const std::string path = dir.Host("replay/" + name);
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::size_t at = text.find_last_not_of("=\r\n");
        text[at - 4] = text[at - 4] == 'A' ? 'B' : 'A';
        std::ofstream(path, std::ios::binary) << text;
    }
    void Mkdir(const std::string& name) const {
        std::filesystem::create_directories(dir.Host("replay/" + name));
    }

private:
    platform::test::TempDir dir;
    wchar_t previous[MAX_PATH] = {};
};

}  // namespace scenetest
