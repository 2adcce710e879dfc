// Devices on the null back end and buffers filled with known samples, for the sound tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/null/NullBackend.h"

namespace dsoundtest {

inline WAVEFORMATEX Pcm(DWORD rate, WORD bits, WORD channels) {
    const WORD align = static_cast<WORD>(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// A device on a fresh null back end, initialised, with its back end.
struct NullDevice {
    NullDevice() {
        auto owned = std::make_unique<dsoundnull::NullBackend>();
        backend = owned.get();
        device = new IDirectSound8(std::move(owned));
        EXPECT_EQ(device->Initialize(nullptr), DS_OK);
    }
    ~NullDevice() { device->Release(); }
    NullDevice(const NullDevice&) = delete;
    NullDevice& operator=(const NullDevice&) = delete;

    IDirectSound8* device;
    dsoundnull::NullBackend* backend;
};

// A secondary buffer with volume control holding `bytes`, or null.
inline IDirectSoundBuffer* MakeBuffer(IDirectSound8* device, WAVEFORMATEX format,
                                      const std::vector<BYTE>& bytes) {
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_LOCSOFTWARE;
    desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return nullptr;
    LPVOID p1 = nullptr;
    LPVOID p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    EXPECT_EQ(buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memcpy(p1, bytes.data(), n1);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    return buffer;
}

inline std::vector<BYTE> Pcm16(const std::vector<std::int16_t>& samples) {
    std::vector<BYTE> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

}  // namespace dsoundtest
