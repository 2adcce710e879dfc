// The settings of a game's first start, for tests and benchmarks that draw what a new player sees:
// "config.ini" read (and so written with its defaults) in a folder of its own, removed again.
#pragma once

#include "game/app/Config.h"
#include "game/battle/BattleDraw.h"
#include "game/characters/CharacterServices.h"
#include "game/stages/FieldServices.h"

namespace game::testing {

class FirstStartSettings {
public:
    // Installs the stage's, the battle drawing's and the characters' settings of a first start, as
    // the game installs them.
    FirstStartSettings();
    // Installs again the settings that were there before.
    ~FirstStartSettings();
    FirstStartSettings(const FirstStartSettings&) = delete;
    FirstStartSettings& operator=(const FirstStartSettings&) = delete;

    // The whole of them (AntiAliasing: the device's 2x multisampling).
    const CConfig& Config() const { return config; }

private:
    CConfig config;
    FieldSettings savedField;
    BattleDrawSettings savedDrawing;
    CharacterSettings savedCharacters;
};

}  // namespace game::testing
