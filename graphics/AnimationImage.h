// The program's binary animation format (".xa" files), little-endian:
//   0   8  unused (written as a magic)        8  4  track count of the controller
//   12  4  unused (written as a version)      16 4  signed set count S (none when 0 or less)
//   20  S sets: name with its 0 byte, signed animation count A, then A animations:
//       frame name with its 0 byte; u32 R, R rotation keys (time, x, y, z, w);
//       u32 K, K scale keys (time, x, y, z); u32 T, T translation keys (time, x, y, z).
// Key times are ticks at 4800 per second. Images come from archives that patches replace, so the
// reader checks every count and name against the bytes before it uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/AnimationSet.h"

namespace dxlib {

struct AnimationImage {
    // The ticks per second of every set made from an image.
    static constexpr double kTicksPerSecond = 4800.0;
    // The most tracks an image may ask for; the count is not backed by data, and a controller
    // allocates every track.
    static constexpr std::uint32_t kMaxTracks = 256;
    // What the writer puts into the unused bytes 0-7 and 12-15; the reader ignores them.
    static constexpr char kMagic[8] = {'T', 'X', 'A', 'N', 'I', 'M', '\0', '\0'};
    static constexpr std::uint32_t kVersion = 1;

    struct Animation {
        std::string name;  // Shift-JIS bytes, without the 0
        std::vector<d3dx::KeyQuaternion> rotationKeys;
        std::vector<d3dx::KeyVector3> scaleKeys;
        std::vector<d3dx::KeyVector3> translationKeys;
    };
    struct Set {
        std::string name;
        std::vector<Animation> animations;
    };

    std::uint32_t trackCount = 0;
    std::vector<Set> sets;

    // Parses `size` bytes. False, with `out` unspecified and what is wrong in words in `error`
    // (when given; sets and animations counted from 0), when a count, name or key array runs past
    // the end or the track count is above kMaxTracks. Bytes after the last set are ignored.
    [[nodiscard]] static bool Read(const std::uint8_t* bytes, std::size_t size, AnimationImage* out,
                                   std::string* error = nullptr);
    // The image's bytes, with the magic and version in the unused fields. Names must not hold a
    // 0 byte (it would end them), and counts must fit the format's fields.
    std::vector<std::uint8_t> Write() const;
};

}  // namespace dxlib
