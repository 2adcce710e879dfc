#include "game/app/testing/FirstStartSettings.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/app/BattleLifecycleLoaders.h"
#include "platform/win32/HostPath.h"

namespace game::testing {

FirstStartSettings::FirstStartSettings()
    : savedField(GetFieldSettings()),
      savedDrawing(GetBattleDrawSettings()),
      savedCharacters(GetCharacterSettings()) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("first_start_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    config.Load(platform::FromHostPath((folder / "config.ini").string()), 0, 0);
    std::filesystem::remove_all(folder);
    SetFieldSettings(FieldSettingsFrom(config));
    SetBattleDrawSettings(BattleDrawSettingsFrom(config));
    SetCharacterSettings(CharacterSettingsFrom(config));
}

FirstStartSettings::~FirstStartSettings() {
    SetFieldSettings(savedField);
    SetBattleDrawSettings(savedDrawing);
    SetCharacterSettings(savedCharacters);
}

}  // namespace game::testing
