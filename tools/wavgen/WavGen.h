// wavgen: placeholder sounds for the game's data, synthesized and written as 16-bit mono PCM WAV at
// 22050 Hz. Each sound is one command:
//   tone FREQ MS [VOLUME]            a sine tone with a short fade in and out
//   chirp FROM TO MS [VOLUME]        a sine sweeping from FROM to TO Hz
//   noise MS [VOLUME] [SEED]         a noise burst that decays (hits, explosions)
//   music SECONDS [SEED]             a loop of whole bars (bass, arpeggio, hi-hat) that repeats
//                                    without a click; SEED picks the key and the pattern
// VOLUME is 0..1 (0.5 when left out).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavgen {

constexpr int kSampleRate = 22050;

struct Sound {
    std::vector<std::int16_t> samples;  // mono, kSampleRate per second
};

// Synthesizes the command `words`. Returns an empty string on success, else what is wrong.
std::string Generate(const std::vector<std::string>& words, Sound& out);

// The RIFF/WAVE file bytes of `sound` (PCM, 1 channel, 16 bits).
std::vector<std::uint8_t> EncodeWav(const Sound& sound);

// Writes EncodeWav(sound) to `path`; false when the file cannot be written.
bool WriteWav(const Sound& sound, const std::string& path);

}  // namespace wavgen
