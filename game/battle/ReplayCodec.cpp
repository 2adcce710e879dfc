/*
 * Converts replay values to and from bytes: 32-bit little-endian words, the fixed header walked
 * field by field, the XOR scrambling of the binary part after its first 8 bytes, and the
 * run-length encoding of pad logs.
 */
#include "game/battle/ReplayCodec.h"

#include <cstring>
#include <type_traits>

namespace game {

std::uint32_t ReadReplayWord(const std::uint8_t* bytes) {
    // Byte 0 is the lowest: the bytes 01 02 03 04 read as 0x04030201.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteReplayWord(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendReplayWord(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + 4);
    WriteReplayWord(bytes.data() + at, value);
}

namespace {

// Walks the header fields in file order; the same walk stores and loads, so the two cannot disagree.
template <class Header, class Word, class Name>
void VisitHeader(Header& h, Word word, Name name) {
    // The header is 21 words of 4 bytes and 2 names of 12 bytes: 84 + 24 = 108 bytes, the header
    // size.
    word(h.magic);
    word(h.seed);
    word(h.version);
    word(h.headerSize);
    word(h.mode);
    name(h.playerName[0]);
    name(h.playerName[1]);
    word(h.characterId[0]);
    word(h.characterId[1]);
    word(h.inputFlag[0]);
    word(h.inputFlag[1]);
    word(h.stageId);
    word(h.roundCount);
    word(h.roundWins[0]);
    word(h.roundWins[1]);
    word(h.roundsToWin);
    word(h.gameSpeed);
    word(h.lifePercent[0]);
    word(h.lifePercent[1]);
    word(h.secondPercent[0]);
    word(h.secondPercent[1]);
    word(h.sideFlag[0]);
    word(h.sideFlag[1]);
}

}  // namespace

void StoreReplayHeader(const ReplayHeader& header, std::uint8_t* bytes) {
    std::size_t at = 0;
    VisitHeader(
        header,
        [&](auto value) {
            // Signed fields are stored by their bits: -1 becomes FF FF FF FF.
            WriteReplayWord(bytes + at, static_cast<std::uint32_t>(value));
            at += 4;
        },
        [&](const char(&name)[12]) {
            std::memcpy(bytes + at, name, 12);
            at += 12;
        });
}

ReplayHeader LoadReplayHeader(const std::uint8_t* bytes) {
    ReplayHeader header;
    std::size_t at = 0;
    VisitHeader(
        header,
        [&](auto& value) {
            // Converting the word back to the field's type restores those signed values.
            value = static_cast<std::remove_reference_t<decltype(value)>>(ReadReplayWord(bytes + at));
            at += 4;
        },
        [&](char(&name)[12]) {
            std::memcpy(name, bytes + at, 12);
            at += 12;
        });
    return header;
}

void ScrambleReplay(std::vector<std::uint8_t>& binary, std::uint32_t seed) {
    // The first 8 bytes, magic and seed, stay plain so that the seed can be read before
    // descrambling.
    if (binary.size() <= 8) return;
    ReplayKeyStream(seed).Apply(binary.data() + 8, binary.size() - 8);
}

std::vector<std::uint32_t> EncodePadLog(const std::deque<std::uint32_t>& newestFirst) {
    std::vector<std::uint32_t> pairs;
    if (newestFirst.empty()) return pairs;
    // Walks from the back, the oldest word, so pairs come out in frame order: newest first 5, 5, 3
    // gives the pairs (3, 1) and (5, 2).
    std::uint32_t value = newestFirst.back();
    std::uint32_t count = 0;
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        if (*it == value) {
            ++count;
        } else {
            pairs.push_back(value);
            pairs.push_back(count);
            value = *it;
            count = 1;
        }
    }
    pairs.push_back(value);
    pairs.push_back(count);
    return pairs;
}

bool DecodePadLog(const std::uint8_t* bytes, std::size_t length, std::uint32_t frameCount,
                  std::deque<std::uint32_t>& log) {
    log.clear();
    if (length % 8 != 0) return false;
    // A 64-bit sum cannot overflow over 32-bit counts. Because the check runs before resize, a
    // file cannot make this allocate more than frameCount words.
    std::uint64_t total = 0;
    for (std::size_t at = 0; at < length; at += 8) {
        total += ReadReplayWord(bytes + at + 4);
        if (total > frameCount) return false;
    }
    log.resize(frameCount);
    std::size_t frame = 0;
    for (std::size_t at = 0; at < length; at += 8) {
        const std::uint32_t value = ReadReplayWord(bytes + at);
        // The first pass bounds the counts by frameCount, so frame stays inside log.
        for (std::uint32_t n = ReadReplayWord(bytes + at + 4); n > 0; --n) log[frame++] = value;
    }
    return true;
}

}  // namespace game
