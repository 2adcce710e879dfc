// Replay files are text-mode files: CR LF on disk, LF in memory. These read and write them on the
// host, with program paths (code page 932, "\" or "/", "Z:\..." for an absolute host path).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The whole file; false when it cannot be opened or read.
bool ReadReplayFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

// The in-memory form of text-mode bytes: every CR LF becomes LF; a lone CR stays.
std::string FromTextMode(const std::vector<std::uint8_t>& bytes);

// Replaces the file with `text`, each LF written as CR LF. False, with nothing written, when the
// file cannot be opened (a missing folder, for example).
bool WriteTextModeFile(const std::string& path, const std::string& text);

}  // namespace game
