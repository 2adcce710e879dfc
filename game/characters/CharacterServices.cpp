#include "game/characters/CharacterServices.h"

namespace game {

namespace {
CharacterSettings characterSettings;
}  // namespace

void SetCharacterSettings(const CharacterSettings& settings) {
    characterSettings = settings;
}

const CharacterSettings& GetCharacterSettings() {
    return characterSettings;
}

}  // namespace game
