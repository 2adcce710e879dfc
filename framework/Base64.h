// Base64 with the standard alphabet and "=" padding, no line breaks (the replay files use it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gmlib {

// 4 * ceil(length / 3) characters; empty for a length of 0.
std::string Base64Encode(const void* data, std::size_t length);

// Decodes zero-terminated text whose length is a multiple of 4; any other length (and null or
// empty text) gives an empty vector. "=" in the last or second-last place drops one or two bytes;
// "=" elsewhere, and every character outside the alphabet, counts as the value 0.
std::vector<std::uint8_t> Base64Decode(const char* text);

}  // namespace gmlib
