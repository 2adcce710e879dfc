// The byte-level pieces of the replay binary part: little-endian words, the 108-byte header layout,
// the key stream that scrambles everything after the eighth byte, and the run-length pad logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/Random.h"
#include "game/battle/ReplayFile.h"

namespace game {

std::uint32_t ReadReplayWord(const std::uint8_t* bytes);
void WriteReplayWord(std::uint8_t* bytes, std::uint32_t value);
void AppendReplayWord(std::vector<std::uint8_t>& bytes, std::uint32_t value);

// The 108 header bytes as stored (before scrambling) and back.
void StoreReplayHeader(const ReplayHeader& header, std::uint8_t* bytes);
ReplayHeader LoadReplayHeader(const std::uint8_t* bytes);

// Key bytes for the scrambling: the low 8 bits of Next(32) of a gmlib::CRandom seeded with the file's
// seed (high word 0), one step per byte.
class ReplayKeyStream {
public:
    explicit ReplayKeyStream(std::uint32_t seed) : random(seed) {}
    std::uint8_t Next() { return static_cast<std::uint8_t>(random.Next32()); }
    // XORs `count` bytes with the next key bytes; applying it twice with the same stream position
    // restores them.
    void Apply(std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) bytes[i] ^= Next();
    }

private:
    gmlib::CRandom random;
};

// Scrambles (or descrambles) a whole binary part from offset 8 to its end with `seed`'s stream.
void ScrambleReplay(std::vector<std::uint8_t>& binary, std::uint32_t seed);

// A live pad log (newest word first) as (value, count) pairs in frame order, flattened: maximal runs,
// counts at least 1. An empty log gives no pairs.
std::vector<std::uint32_t> EncodePadLog(const std::deque<std::uint32_t>& newestFirst);

// Expands `length` bytes of (value, count) pairs into `log`, which is sized to `frameCount` words
// first (frames the runs do not reach stay 0). Returns false, leaving `log` empty, when the length
// is not a multiple of 8 or the counts add up to more than `frameCount`; nothing is allocated
// before the runs are known to fit.
bool DecodePadLog(const std::uint8_t* bytes, std::size_t length, std::uint32_t frameCount,
                  std::deque<std::uint32_t>& log);

}  // namespace game
