// A checked-in list of per-frame state hashes, one 16-digit hex number a line: the proof that a
// match plays the same in every build. A test compares its run against the list, or rewrites the
// list from its run when the named environment variable is "1".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game::testing {

// The hashes of the list at `path`; empty when it cannot be read.
std::vector<std::uint64_t> ReadHashList(const std::string& path);
// Writes `hashes` to `path`; false when it cannot.
bool WriteHashList(const std::string& path, const std::vector<std::uint64_t>& hashes);
// Whether the environment variable `name` asks for the lists to be rewritten ("1").
bool RewriteHashLists(const char* name);
// Empty when the two agree, else where they first part.
std::string CompareHashes(const std::vector<std::uint64_t>& expected,
                          const std::vector<std::uint64_t>& actual);
// Holds `hashes` to the list at `path`, or rewrites the list from them when the environment variable
// `rewrite` asks for it: empty when they agree (or the list was written), else what is wrong.
std::string CheckHashList(const std::string& path, const std::vector<std::uint64_t>& hashes,
                          const char* rewrite);

}  // namespace game::testing
