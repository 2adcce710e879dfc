// The two checksums of the system: the standard CRC-32 (reflected 0xEDB88320, init and final XOR
// 0xFFFFFFFF) turns param names into key ids; CRC-32/MPEG-2 (0x04C11DB7 MSB-first, init 0xFFFFFFFF,
// no final XOR) guards server messages and replay headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gmlib {

// Standard CRC-32 of `size` bytes.
std::uint32_t Crc32(const void* data, std::size_t size);
inline std::uint32_t Crc32(std::string_view text) {
    return Crc32(text.data(), text.size());
}

// CRC-32/MPEG-2 of `size` bytes; `crc` continues an earlier run over preceding bytes.
std::uint32_t Crc32Mpeg2(const void* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu);

}  // namespace gmlib
