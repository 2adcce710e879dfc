/*
 * Produces the output. Mix, under the mixer's mutex, zeroes a 32-bit accumulator. Each playing
 * voice then either only advances, when its gain is zero or its samples are silent, or adds its
 * resampled, gain-scaled frames. Finally the master gain is applied and each value is clamped to
 * 16 bits. Position and step are 32.32 fixed point: the integer part picks a frame, and the top 16
 * fraction bits weight the next one. At the end, a one-shot voice stops and rewinds to 0, and a
 * looping voice wraps by modulo.
 */
#include "platform/dsound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dsound {

namespace {

// One frame of the samples as 16-bit left and right values.
struct Frame {
    std::int32_t left;
    std::int32_t right;
};

Frame ReadFrame(const SampleStore& store, DWORD index) {
    const BYTE* p = store.bytes.data() + static_cast<std::size_t>(index) * store.format.nBlockAlign;
    auto sample = [&](int channel) -> std::int32_t {
        // Unsigned 8-bit samples are centred on 128 and scaled to 16 bits: 0x80 gives 0, 0x00
        // gives -32768, and 0xFF gives 32512.
        if (store.format.wBitsPerSample == 8) return (static_cast<std::int32_t>(p[channel]) - 128) * 256;
        std::int16_t v;
        // memcpy reads a possibly unaligned sample in host byte order.
        std::memcpy(&v, p + 2 * channel, 2);
        return v;
    };
    const std::int32_t left = sample(0);
    // A mono frame is sent to both sides.
    return {left, store.format.nChannels == 2 ? sample(1) : left};
}

// Moves a voice on by `frames` output frames without producing sound.
void Skip(Voice& voice, DWORD frames) {
    const std::uint64_t length = std::uint64_t{voice.Frames()} << 32;
    // Example: step 1 << 31 over 100 output frames moves the position on by 50 source frames.
    voice.position += voice.step * frames;
    if (voice.position < length) return;
    if (voice.looping) {
        // The modulo keeps the fractional part, so the loop stays in phase.
        voice.position %= length;
    } else {
        voice.playing = false;
        voice.position = 0;
    }
}

}  // namespace

bool IsMixableFormat(const WAVEFORMATEX& f) {
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

std::int32_t VolumeGain(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0;
    // Example: volume -2000 is 10^-1, and 65536 × 0.1 = 6553.6 rounds to 6554.
    return static_cast<std::int32_t>(std::lround(65536.0 * std::pow(10.0, volume / 2000.0)));
}

DWORD Voice::Frames() const {
    // A partial trailing frame is ignored: 10 bytes at 4 bytes a frame give 2 frames.
    return static_cast<DWORD>(samples->bytes.size() / samples->format.nBlockAlign);
}

void Mixer::Add(Voice* voice) {
    voices.push_back(voice);
}

void Mixer::Remove(Voice* voice) {
    // Removes every entry for this voice.
    voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
}

void Mixer::Mix(std::int16_t* out, DWORD frames) {
    std::lock_guard lock(mutex);
    accumulator.assign(std::size_t{frames} * kMixChannels, 0);
    for (Voice* voice : voices) {
        // A voice with no frames is left alone and does not advance.
        if (!voice->playing || voice->Frames() == 0) continue;
        // Nothing is added, but the position still moves on, so a silent one-shot still stops at
        // its end.
        if (voice->gain == 0 || voice->samples->silent) {
            Skip(*voice, frames);
        } else {
            MixVoice(*voice, frames);
        }
    }
    for (std::size_t i = 0; i < accumulator.size(); ++i) {
        std::int64_t v = accumulator[i];
        // 65536 is unity and skips the multiply; 32768 would halve the sum.
        if (masterGain != 65536) v = (v * masterGain) >> 16;
        // Summed voices can exceed 16 bits, so each value is clipped.
        out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
    }
}

void Mixer::MixVoice(Voice& voice, DWORD frames) {
    const SampleStore& store = *voice.samples;
    const DWORD length = voice.Frames();
    std::int32_t* acc = accumulator.data();
    const std::int64_t gain = voice.gain;
    for (DWORD i = 0; i < frames; ++i) {
        const DWORD index = static_cast<DWORD>(voice.position >> 32);
        // Only the top 16 of the 32 fraction bits are used as the interpolation weight.
        const std::int32_t fraction = static_cast<std::int32_t>((voice.position >> 16) & 0xFFFF);
        Frame a = ReadFrame(store, index);
        if (fraction != 0) {
            // The frame after the last is the first of a loop; a one-shot sound holds its last frame.
            const DWORD nextIndex = index + 1 < length ? index + 1 : (voice.looping ? 0 : index);
            const Frame b = ReadFrame(store, nextIndex);
            // Example: with a = 1000, b = 2000 and fraction 32768, the result is 1000 + (1000 ×
            // 32768 >> 16) = 1500.
            a.left += static_cast<std::int32_t>((std::int64_t{b.left - a.left} * fraction) >> 16);
            a.right += static_cast<std::int32_t>((std::int64_t{b.right - a.right} * fraction) >> 16);
        }
        acc[2 * i] += static_cast<std::int32_t>((a.left * gain) >> 16);
        acc[2 * i + 1] += static_cast<std::int32_t>((a.right * gain) >> 16);
        voice.position += voice.step;
        // Checked after stepping, so the last frame is still heard before the voice ends.
        if ((voice.position >> 32) >= length) {
            if (!voice.looping) {
                voice.playing = false;
                voice.position = 0;
                // The remaining output frames get nothing from this voice.
                return;
            }
            voice.position %= std::uint64_t{length} << 32;  // a step may pass a short loop more than once
        }
    }
}

}  // namespace dsound
