// The scrambled archive file format (ArchiveFile), shared by the loader and the packing tool.
//
// Layout, all integers unsigned 32-bit little-endian:
//   D; the directory (D bytes, scrambled with the directory stream); the entries' data back to back
//   in directory order, each scrambled with its own stream.
// Directory, unscrambled: root length, root (8-bit ANSI text), entry count N, N times (name
// length, name), then N sizes. Bytes after the last size are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gmlib {

// The program's archive key K.
constexpr std::uint32_t kArchiveKey = 0x3A7;

// Seed of the directory stream, and of entry `index`'s stream ((index + 2) * K mod 2^32).
constexpr std::uint64_t ArchiveDirectorySeed() {
    return kArchiveKey;
}
constexpr std::uint64_t ArchiveEntrySeed(std::uint32_t index) {
    return (index + 2u) * kArchiveKey;
}

// XORs `size` bytes, from the first byte of a stream on, with the MT19937 stream of `seed`: each
// 32-bit little-endian word with one output, a 1-3 byte tail with the low bytes of one more.
// Scrambling and unscrambling are the same operation.
void ScrambleArchiveBytes(std::uint64_t seed, std::uint8_t* data, std::size_t size);

// The directory as stored: 8-bit names in the ANSI code page, sizes in directory order.
struct ArchiveDirectory {
    struct Entry {
        std::string name;
        std::uint32_t size = 0;
    };
    std::string root;
    std::vector<Entry> entries;
};

// Parses an unscrambled directory of an archive file of `fileSize` bytes. Every length and count
// is checked against the directory's bytes, and the entries' extent (4 + D + sum of sizes) against
// the file size. Returns an empty string on success, else what is wrong (English, no file name).
std::string ParseArchiveDirectory(const std::uint8_t* directory, std::size_t size, std::uint64_t fileSize,
                                  ArchiveDirectory& out);

// The unscrambled directory bytes of `directory`, the inverse of ParseArchiveDirectory.
std::vector<std::uint8_t> SerializeArchiveDirectory(const ArchiveDirectory& directory);

}  // namespace gmlib
