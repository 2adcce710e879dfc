/*
 * Reads, writes and compares per-frame hash lists; CheckHashList joins them: it rewrites the list
 * from the run when the environment asks, otherwise reads the list and reports the first
 * disagreement.
 */
#include "game/battle/testing/HashList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace game::testing {

std::vector<std::uint64_t> ReadHashList(const std::string& path) {
    std::vector<std::uint64_t> hashes;
    std::ifstream in(path);
    // An unopenable file yields no lines and so an empty vector; a line that is not hex makes
    // std::stoull throw.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) hashes.push_back(std::stoull(line, nullptr, 16));
    return hashes;
}

bool WriteHashList(const std::string& path, const std::vector<std::uint64_t>& hashes) {
    std::error_code ec;
    // Directory errors are swallowed in ec; they surface as a failed stream and a false return.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path);
    for (std::uint64_t hash : hashes) {
        char line[24];
        // Each hash is zero-padded to 16 hex digits plus a newline, 17 characters and the
        // terminator within 24.
        std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(hash));
        out << line;
    }
    return static_cast<bool>(out);
}

bool RewriteHashLists(const char* name) {
    const char* value = std::getenv(name);
    // Only exactly "1" asks for a rewrite; "10", "true" or an unset variable do not.
    return value != nullptr && value[0] == '1' && value[1] == '\0';
}

std::string CompareHashes(const std::vector<std::uint64_t>& expected,
                          const std::vector<std::uint64_t>& actual) {
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t frame = 0; frame < common; ++frame) {
        // With expected {a,b,c}: actual {a,x} gives "first difference at frame 1"; actual {a,b}
        // gives "2 frames, 3 expected".
        if (expected[frame] != actual[frame]) return "first difference at frame " + std::to_string(frame);
    }
    if (expected.size() != actual.size())
        return std::to_string(actual.size()) + " frames, " + std::to_string(expected.size()) + " expected";
    return {};
}

std::string CheckHashList(const std::string& path, const std::vector<std::uint64_t>& hashes,
                          const char* rewrite) {
    if (RewriteHashLists(rewrite)) return WriteHashList(path, hashes) ? "" : path + " cannot be written";
    const std::vector<std::uint64_t> expected = ReadHashList(path);
    // An unreadable file and an empty list are both treated as missing, so an empty list can never
    // pass.
    if (expected.empty()) return path + " is missing: record it with " + rewrite + "=1";
    const std::string difference = CompareHashes(expected, hashes);
    return difference.empty() ? "" : path + ": " + difference;
}

}  // namespace game::testing
