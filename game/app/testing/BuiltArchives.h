// The archives that the content build made (its game folder), mounted as the game mounts its own,
// with the game's resource loaders installed: one loader for the content tests, and the battle's
// files (IBattleFiles) while `InstallAsBattleFiles` is on.
#pragma once

#include <memory>
#include <string>

#include "game/app/BattleLifecycleLoaders.h"
#include "game/app/FileLoader.h"
#include "game/app/testing/GameResourcesForTests.h"

namespace game::testing {

class BuiltArchives {
public:
    // `folder`: the folder holding "data.arc" and the patch archives.
    explicit BuiltArchives(const std::string& folder);
    ~BuiltArchives();
    BuiltArchives(const BuiltArchives&) = delete;
    BuiltArchives& operator=(const BuiltArchives&) = delete;

    // Whether "data.arc" was there.
    bool Found() const { return files.HasDataArchive(); }
    // Reads through the mounted archives; the path stack starts at the top.
    IGameFileLoader& Loader() { return loader; }
    // The battle's loading thread reads these archives (through its own loaders) until destruction.
    void InstallAsBattleFiles();

private:
    ScopedGameResources resources;
    std::wstring folder;
    FileLoader files;
    GameFieldFileLoader loader{files};
    std::unique_ptr<GameBattleFiles> battleFiles;
};

}  // namespace game::testing
