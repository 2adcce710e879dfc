// What the characters read from the game's settings, installed by the game (game/app) like the
// stages' settings; the game's resource loaders are game/services/GameResources.h.
#pragma once

namespace game {

// The defaults are those of a fresh settings object.
struct CharacterSettings {
    bool drawProfileLine = true;  // "DrawPlayerProfileLine": the characters' outlines are drawn
};
void SetCharacterSettings(const CharacterSettings& settings);
const CharacterSettings& GetCharacterSettings();

}  // namespace game
