// The game program.
#include <string>
#include <vector>

#include "game/app/GameProgram.h"
#include "game/characters/table/CharacterTable.h"
#include "game/scenes/SceneFactory.h"

int main(int argc, char** argv) {
    game::InstallCharacterTable();
    game::GameProgramParts parts;
    parts.sceneFactory = gmlib::smart_ptr<gmlib::ISceneFactory>(new game::CSceneFactory);
    return game::RunGameProgram(std::vector<std::string>(argv + 1, argv + argc), parts);
}
