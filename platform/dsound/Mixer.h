// The layer's own mixer: every playing secondary buffer, in any PCM format the layer takes (8- or
// 16-bit, mono or stereo, 100 to 200000 frames a second), is resampled by linear interpolation,
// scaled by its volume and summed into 44.1 kHz 16-bit stereo, clipped to 16 bits. The back end pulls
// the output with Mix. Code above the layer never sees this header.
//
// Volumes are in hundredths of a decibel: the gain is 10^(volume / 2000) applied in 1/65536 steps
// (each product rounded down), and DSBVOLUME_MIN is silence. A voice whose samples are all zero, or
// that is silent, only advances its position.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dsound/DSoundTypes.h"

class IDirectSoundBuffer;

namespace dsound {

constexpr DWORD kMixRate = 44100;
constexpr DWORD kMixChannels = 2;

// The PCM formats the mixer takes: PCM, 1 or 2 channels, 8 or 16 bits, a block align and byte rate
// that agree with them, and a rate within DSBFREQUENCY_MIN..DSBFREQUENCY_MAX.
bool IsMixableFormat(const WAVEFORMATEX& format);

// The gain of a volume in 1/65536 steps: 65536 at 0, 0 at DSBVOLUME_MIN.
std::int32_t VolumeGain(LONG volume);

// Samples shared by a buffer and its duplicates. Guarded by the mixer's lock.
struct SampleStore {
    std::vector<BYTE> bytes;
    WAVEFORMATEX format{};
    // Every sample is silence (0x80 for 8 bits, 0 for 16). May stay false after silence overwrote
    // sound: only a hint for speed.
    bool silent = true;
};

// One buffer's playback state. Guarded by the mixer's lock.
struct Voice {
    std::shared_ptr<SampleStore> samples;
    std::uint64_t position = 0;  // in frames of the samples, 32.32 fixed point
    std::uint64_t step = 0;      // per output frame, 32.32 fixed point
    bool playing = false;
    bool looping = false;
    LONG volume = 0;
    std::int32_t gain = 65536;

    DWORD Frames() const;
};

class Mixer {
public:
    // Guards every voice, its samples, the buffers' lock state and the master volume.
    std::mutex mutex;
    // The device's cooperative level (DSSCL_*), 0 until set.
    std::atomic<DWORD> cooperativeLevel{0};
    // The device's primary buffer while it lives. Guarded by `mutex`.
    IDirectSoundBuffer* primary = nullptr;

    // Voices join when their buffer is made and leave when it is destroyed. Call with `mutex` held.
    void Add(Voice* voice);
    void Remove(Voice* voice);
    // Applied to the sum, as the primary buffer's volume. Call with `mutex` held.
    void SetMasterGain(std::int32_t gain) { masterGain = gain; }

    // Fills `out` with `frames` stereo frames (left, right) and moves every playing voice on; a
    // one-shot voice that reaches its end stops at position 0. Takes `mutex`.
    void Mix(std::int16_t* out, DWORD frames);

private:
    void MixVoice(Voice& voice, DWORD frames);

    std::vector<Voice*> voices;
    std::vector<std::int32_t> accumulator;
    std::int32_t masterGain = 65536;
};

}  // namespace dsound
