// The address lists "NGIP.txt" (refused addresses) and "MirrorIP.txt" (addresses allowed to log in
// as mirror clients): one "a.b.c.d" per line, kept in memory as ordered keys a << 24 | b << 16 |
// c << 8 | d.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace game {

using IpSet = std::set<std::uint32_t>;

constexpr std::uint32_t MakeIpKey(int a, int b, int c, int d) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
           static_cast<std::uint32_t>(c) << 8 | static_cast<std::uint32_t>(d);
}

// "a.b.c.d" of a key.
std::string FormatIpKey(std::uint32_t key);

// Parses "%d.%d.%d.%d" at the start of `text` (text after the fourth number is ignored); false
// unless four numbers are read and each lies in 0..255.
bool ParseIpKey(const char* text, std::uint32_t& key);

// Empties the set and fills it from the file; a file that cannot be opened leaves it empty. Lines
// are read 255 bytes at a time; lines that do not parse are skipped.
void LoadIPList(const char* fileName, IpSet& set);

// Writes the set to "NGIP.txt" in ascending order through a temporary file that then replaces the
// old one, so a failed write leaves the old file whole. Returns false when the file could not be
// written.
[[nodiscard]] bool SaveNGIPList(const IpSet& set);

}  // namespace game
