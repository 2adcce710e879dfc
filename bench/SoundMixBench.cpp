// The cost of the sound layer's mixer per second of audio, as a fraction of real time: 32 looping
// voices of the game's usual formats, and the lone silent keep-alive voice, pulled in the 1024-frame
// periods of the SDL back end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/null/NullBackend.h"

namespace {

WAVEFORMATEX Pcm(DWORD rate, WORD bits, WORD channels) {
    const WORD align = static_cast<WORD>(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// A looping voice of two seconds of noise in `format`.
IDirectSoundBuffer* MakeVoice(IDirectSound8* device, WAVEFORMATEX format, LONG volume, std::uint32_t seed) {
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;
    desc.dwBufferBytes = format.nAvgBytesPerSec * 2;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return nullptr;
    LPVOID p1 = nullptr;
    LPVOID p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0);
    auto* bytes = static_cast<BYTE*>(p1);
    for (DWORD i = 0; i < n1; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<BYTE>(seed >> 24);
    }
    buffer->Unlock(p1, n1, p2, n2);
    buffer->SetVolume(volume);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    return buffer;
}

// Each iteration mixes one second of output, so the time per iteration is the fraction of real
// time the mixer takes; the counter reports it directly.
void MixOneSecond(benchmark::State& state, dsoundnull::NullBackend* backend) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (DWORD done = 0; done < 44100; done += 1024)
            backend->MixFrames(done + 1024 <= 44100 ? 1024 : 44100 - done);
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.counters["fraction_of_real_time"] = spent.count() / static_cast<double>(state.iterations());
}

void BM_Mix32Voices(benchmark::State& state) {
    auto owned = std::make_unique<dsoundnull::NullBackend>();
    owned->keepOutput = false;
    dsoundnull::NullBackend* backend = owned.get();
    IDirectSound8* device = new IDirectSound8(std::move(owned));
    device->Initialize(nullptr);
    const WAVEFORMATEX formats[] = {Pcm(44100, 16, 2), Pcm(22050, 16, 1), Pcm(11025, 8, 1),
                                    Pcm(32000, 16, 2)};
    std::vector<IDirectSoundBuffer*> voices;
    for (std::uint32_t i = 0; i < 32; ++i)
        voices.push_back(MakeVoice(device, formats[i % 4], -static_cast<LONG>(i * 100), i + 1));
    MixOneSecond(state, backend);
    for (IDirectSoundBuffer* voice : voices) voice->Release();
    device->Release();
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond);

void BM_MixKeepAliveOnly(benchmark::State& state) {
    auto owned = std::make_unique<dsoundnull::NullBackend>();
    owned->keepOutput = false;
    dsoundnull::NullBackend* backend = owned.get();
    IDirectSound8* device = new IDirectSound8(std::move(owned));
    device->Initialize(nullptr);
    // One silent 16-bit stereo frame, looping, as the device object keeps for the whole run.
    WAVEFORMATEX format = Pcm(44100, 16, 2);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;
    desc.dwBufferBytes = 4;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* silent = nullptr;
    device->CreateSoundBuffer(&desc, &silent, nullptr);
    silent->Play(0, 0, DSBPLAY_LOOPING);
    MixOneSecond(state, backend);
    silent->Release();
    device->Release();
}
BENCHMARK(BM_MixKeepAliveOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
