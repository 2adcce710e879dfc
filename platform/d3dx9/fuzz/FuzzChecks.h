// What the image and effect fuzzers check for one input; the corpus tests run the same checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx9/EffectData.h"
#include "platform/d3dx9/ImageDecoder.h"

namespace d3dx9::fuzz {

// A decoded image is within bounds and whole; anything else is refused. 0, or traps.
inline int CheckImage(const std::uint8_t* data, std::size_t size) {
    DecodedImage image;
    if (SUCCEEDED(DecodeImage(data, size, &image)) &&
        (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
         image.height > kMaxImageSide || image.pixels.size() != std::size_t{image.width} * image.height))
        __builtin_trap();
    return 0;
}

// An effect parses, or is refused with a message and leaves the pool as it was. 0, or traps.
inline int CheckEffect(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<fx::Macro> macros = {{"VS_VERSION", "vs_2_0"}};
    fx::PoolData pool;
    fx::EffectData effect;
    const bool parsed = fx::ParseEffect(text, macros, nullptr, &pool, &effect);
    if (parsed != effect.errors.empty()) __builtin_trap();
    if (!parsed && !pool.shared.empty()) __builtin_trap();
    return 0;
}

}  // namespace d3dx9::fuzz
