// Readable names for param key ids: a key id is the standard CRC-32 of a value's name, and content
// that must answer to a fixed key needs some name with that CRC. Words from a list are tried first;
// failing that, a hint is followed by a few letters solved for the key. CRC-32 is affine over GF(2)
// in the message bits for a fixed length, so the letters come from a small linear system instead of
// a search.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace crcname {

// The `length` lowercase letters s for which Crc32(prefix + s) == key, or nothing when no such
// letters exist. Among several answers the first in a fixed enumeration order is given, so the
// result depends only on the arguments.
std::optional<std::string> SolveSuffix(std::string_view prefix, std::uint32_t key, int length);

// For each key of `keys`, the first name made of 1 to `maxWords` words of `words` joined with "_"
// whose CRC-32 is that key. Fewer words win, then the earlier words of the list. Keys without a
// name are absent from the result.
std::map<std::uint32_t, std::string> FindWordNames(const std::vector<std::string>& words,
                                                   const std::set<std::uint32_t>& keys, int maxWords);

// A name for `key`: `wordName` when there is one, else hint + "_" + solved letters (7, or 8 when no
// 7 letters fit; the hint "key" when `hint` is empty). Empty only when nothing fits, which does not
// happen for 8 letters in practice.
std::string NameForKey(std::uint32_t key, std::string_view hint, const std::optional<std::string>& wordName);

}  // namespace crcname
