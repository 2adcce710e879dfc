#include <iostream>

#include "game/characters/table/CharacterTable.h"
#include "tools/replaytool/ReplayTool.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    game::InstallCharacterTable();
    const int result = replaytool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    std::cout.flush();
    return result;
}
