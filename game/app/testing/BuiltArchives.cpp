#include "game/app/testing/BuiltArchives.h"

#include <filesystem>

#include "platform/win32/HostPath.h"

namespace game::testing {

namespace {
std::wstring GameFolder(const std::string& folder) {
    return platform::FromHostPath(std::filesystem::absolute(folder).string());
}
}  // namespace

BuiltArchives::BuiltArchives(const std::string& hostFolder) : folder(GameFolder(hostFolder)), files(folder) {
    files.Mount(folder, false);
}

BuiltArchives::~BuiltArchives() {
    if (battleFiles != nullptr) SetBattleFiles(nullptr);
}

void BuiltArchives::InstallAsBattleFiles() {
    battleFiles = std::make_unique<GameBattleFiles>(folder, false);
    SetBattleFiles(battleFiles.get());
}

}  // namespace game::testing
