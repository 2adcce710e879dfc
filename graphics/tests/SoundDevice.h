// The sound device object on the null back end, initialised once per test process, and WAV images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/DirectSound.h"
#include "graphics/SoundBuffer.h"
#include "platform/dsound/null/NullBackend.h"
#include "platform/dsound/tests/TestWindow.h"

namespace soundtest {

// The null back end of the initialised singleton. Call on the test thread.
inline dsoundnull::NullBackend* NullSound() {
    static dsoundnull::NullBackend* backend = [] {
        setenv("TORNELIX_DSOUND", "null", 1);
        CoInitialize(nullptr);
        // Made before the device object, so destroyed after it: its destructor hands the window
        // back its cooperative level at exit.
        static dsoundtest::TestWindow window;
        EXPECT_EQ(dxlib::DirectSound::GetInstance()->Initialize(window.handle), 0);
        return dsoundnull::Of(dxlib::DirectSound::GetInstance()->GetDevice());
    }();
    return backend;
}

inline void PutDword(std::vector<std::uint8_t>& out, DWORD v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A WAV image of `pcm` in the given PCM format.
inline std::vector<std::uint8_t> Wave(DWORD rate, WORD bits, WORD channels,
                                      const std::vector<std::uint8_t>& pcm) {
    const WORD align = static_cast<WORD>(channels * bits / 8);
    const WAVEFORMATEX format = {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F'};
    PutDword(wav, static_cast<DWORD>(4 + 26 + 8 + pcm.size() + pcm.size() % 2));
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutDword(wav, 18);
    const auto* f = reinterpret_cast<const std::uint8_t*>(&format);
    wav.insert(wav.end(), f, f + sizeof format);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutDword(wav, static_cast<DWORD>(pcm.size()));
    wav.insert(wav.end(), pcm.begin(), pcm.end());
    if (pcm.size() % 2 != 0) wav.push_back(0);
    return wav;
}

inline std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

inline dxlib::ISoundBuffer* MakeSound(const std::vector<std::uint8_t>& wav) {
    return dxlib::DirectSound::GetInstance()->CreateSoundFromMemory(wav.data(),
                                                                    static_cast<DWORD>(wav.size()));
}

// The left channel of the output mixed since the last call, which clears it.
inline std::vector<std::int16_t> TakeLeft(dsoundnull::NullBackend* backend) {
    const std::vector<std::int16_t> both = backend->Output();
    backend->ClearOutput();
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < both.size(); i += 2) left.push_back(both[i]);
    return left;
}

}  // namespace soundtest
