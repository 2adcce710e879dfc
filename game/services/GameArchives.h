// The game's data archives, "<name>.arc" in the program's folder, in mount order: a later one
// replaces the files of an earlier one. The game mounts them; the content build writes them.
#pragma once

#include <array>

namespace game {

inline constexpr std::array<const char*, 9> kArchiveNames = {
    "data", "patch00", "patch01", "patch02", "patch03", "patch04", "patch05", "patch06", "patch07"};
inline constexpr const char* kArchiveExtension = ".arc";

}  // namespace game
