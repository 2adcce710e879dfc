#include "framework/Crc32.h"

#include <array>

namespace gmlib {

namespace {

constexpr std::array<std::uint32_t, 256> MakeReflectedTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> MakeMsbFirstTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i << 24;
        for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kReflected = MakeReflectedTable();
constexpr auto kMsbFirst = MakeMsbFirstTable();

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ kReflected[(crc ^ p[i]) & 0xFF];
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Crc32Mpeg2(const void* data, std::size_t size, std::uint32_t crc) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ kMsbFirst[((crc >> 24) ^ p[i]) & 0xFF];
    return crc;
}

}  // namespace gmlib
