#include "framework/ArchiveFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "framework/Random.h"

namespace gmlib {

namespace {

// Reads the directory front to back; every read is checked against what is left.
class DirectoryReader {
public:
    DirectoryReader(const std::uint8_t* data, std::size_t size) : data(data), left(size) {}

    bool ReadU32(std::uint32_t& value) {
        if (left < 4) return false;
        value = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
        Skip(4);
        return true;
    }
    bool ReadText(std::string& text) {
        std::uint32_t length = 0;
        if (!ReadU32(length) || length > left) return false;
        text.assign(reinterpret_cast<const char*>(data), length);
        Skip(length);
        return true;
    }
    std::size_t Left() const { return left; }

private:
    void Skip(std::size_t n) {
        data += n;
        left -= n;
    }
    const std::uint8_t* data;
    std::size_t left;
};

// Appends little-endian words and raw text at `pos`; the buffer is sized in advance.
class DirectoryWriter {
public:
    explicit DirectoryWriter(std::size_t size) : bytes(size) {}
    void PutU32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes[pos++] = static_cast<std::uint8_t>(value >> shift);
    }
    void PutText(const std::string& text) {
        PutU32(static_cast<std::uint32_t>(text.size()));
        if (!text.empty()) std::memcpy(bytes.data() + pos, text.data(), text.size());
        pos += text.size();
    }
    std::vector<std::uint8_t> bytes;

private:
    std::size_t pos = 0;
};

}  // namespace

void ScrambleArchiveBytes(std::uint64_t seed, std::uint8_t* data, std::size_t size) {
    CRandomMT stream(seed);
    // One generator state's worth of outputs at a time; an even count, so that they pair into 64-bit words.
    constexpr std::size_t kBlockWords = CRandomMT::N;
    static_assert(kBlockWords % 2 == 0);
    std::uint32_t keys[kBlockWords];
    std::size_t i = 0;
    while (size - i >= 4) {
        const std::size_t words = std::min(kBlockWords, (size - i) / 4);
        stream.Fill(keys, words);
        std::size_t w = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Two stream words per 64-bit word: the first in the low half, as the bytes lie.
            for (; w + 2 <= words; w += 2, i += 8) {
                std::uint64_t word;
                std::memcpy(&word, data + i, 8);
                word ^= keys[w] | static_cast<std::uint64_t>(keys[w + 1]) << 32;
                std::memcpy(data + i, &word, 8);
            }
        }
        for (; w < words; ++w, i += 4)
            for (int b = 0; b < 4; ++b) data[i + b] ^= static_cast<std::uint8_t>(keys[w] >> (8 * b));
    }
    if (i < size) {
        const std::uint32_t key = stream.Next(32);
        for (int b = 0; i < size; ++i, ++b) data[i] ^= static_cast<std::uint8_t>(key >> (8 * b));
    }
}

std::string ParseArchiveDirectory(const std::uint8_t* directory, std::size_t size, std::uint64_t fileSize,
                                  ArchiveDirectory& out) {
    DirectoryReader reader(directory, size);
    ArchiveDirectory parsed;
    if (!reader.ReadText(parsed.root)) return "the root name runs past the directory";
    std::uint32_t count = 0;
    if (!reader.ReadU32(count)) return "the entry count runs past the directory";
    // Each entry needs at least a name length and a size: this bounds the allocation below by
    // the directory's own size, whatever the count says.
    if (count > reader.Left() / 8) return "the entry count does not fit in the directory";
    parsed.entries.resize(count);
    for (auto& entry : parsed.entries) {
        if (!reader.ReadText(entry.name)) return "an entry name runs past the directory";
    }
    std::uint64_t end = 4 + static_cast<std::uint64_t>(size);
    for (auto& entry : parsed.entries) {
        if (!reader.ReadU32(entry.size)) return "the entry sizes run past the directory";
        end += entry.size;
    }
    if (end > fileSize) return "the entries run past the end of the file";
    out = std::move(parsed);
    return {};
}

std::vector<std::uint8_t> SerializeArchiveDirectory(const ArchiveDirectory& directory) {
    std::size_t size = 8 + directory.root.size();
    for (const auto& entry : directory.entries) size += 8 + entry.name.size();
    DirectoryWriter writer(size);
    writer.PutText(directory.root);
    writer.PutU32(static_cast<std::uint32_t>(directory.entries.size()));
    for (const auto& entry : directory.entries) writer.PutText(entry.name);
    for (const auto& entry : directory.entries) writer.PutU32(entry.size);
    return std::move(writer.bytes);
}

}  // namespace gmlib
