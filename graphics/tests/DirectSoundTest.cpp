// The device object: initialisation, the silent keep-alive sound and the global volume.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/SoundBufferStreaming.h"
#include "graphics/tests/SoundDevice.h"

namespace {

using dxlib::DirectSound;
using dxlib::ISoundBuffer;
using soundtest::MakeSound;
using soundtest::NullSound;
using soundtest::Pcm16;
using soundtest::TakeLeft;
using soundtest::Wave;

// A fresh process, so that the singleton has no device yet.
TEST(DirectSoundDeathTest, Initialize_ReportsAFailedStepAndKeepsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("TORNELIX_DSOUND", "null", 1);
            DirectSound* sound = DirectSound::GetInstance();
            if (sound->Initialize(nullptr) != 1) std::exit(10);  // COM not initialised
            CoInitialize(nullptr);
            if (sound->Initialize(nullptr) != 2) std::exit(11);  // no window
            if (sound->GetDevice() != nullptr || sound->LiveBufferCount() != 0) std::exit(12);
            dsoundtest::TestWindow window;
            if (sound->Initialize(window.handle) != 0 || sound->GetDevice() == nullptr) std::exit(13);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DirectSound, Initialize_SetsUpOnceWithALoopingSilentSound) {
    dsoundnull::NullBackend* backend = NullSound();
    ASSERT_NE(backend, nullptr);
    DirectSound* sound = DirectSound::GetInstance();
    IDirectSound8* device = sound->GetDevice();
    EXPECT_EQ(sound->Initialize(nullptr), 0);  // already initialised: nothing is checked or changed
    EXPECT_EQ(sound->GetDevice(), device);

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEX format{};
    ASSERT_EQ(primary->GetFormat(&format, sizeof format, nullptr), DS_OK);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nChannels, 2);
    primary->Release();

    // Only the keep-alive sound lives between tests, and it mixes to silence.
    EXPECT_EQ(sound->LiveBufferCount(), 1u);
    backend->ClearOutput();
    backend->Advance(10);
    EXPECT_EQ(backend->Output(), std::vector<std::int16_t>(2 * 441, 0));
    EXPECT_EQ(sound->GetGlobalVolume(), 0);
}

TEST(DirectSound, GlobalVolume_IsAddedToEveryStaticSound) {
    dsoundnull::NullBackend* backend = NullSound();
    DirectSound* sound = DirectSound::GetInstance();
    const auto wav = Wave(44100, 16, 1, Pcm16({10000, 10000}));
    std::unique_ptr<ISoundBuffer> a(MakeSound(wav));
    std::unique_ptr<ISoundBuffer> b(MakeSound(wav));
    std::unique_ptr<ISoundBuffer> quiet(MakeSound(wav));
    std::unique_ptr<ISoundBuffer> stream(
        sound->CreateStreamingFromMemory(wav.data(), static_cast<DWORD>(wav.size())));
    quiet->SetVolume(-9500);
    // Each sound alone: its output level tells its device volume (10000 at 0, 1000 at -2000).
    auto level = [&](ISoundBuffer* s) {
        s->PlayLoop(0);
        TakeLeft(backend);
        backend->MixFrames(1);
        s->Stop();
        return TakeLeft(backend).at(0);
    };
    sound->SetGlobalVolume(-2000);
    EXPECT_EQ(sound->GetGlobalVolume(), -2000);
    EXPECT_EQ(level(a.get()), 1000);
    EXPECT_EQ(level(stream.get()), 10000);  // made before the change, which does not reach it
    b->SetVolume(-500);                     // own volume changed while the global one is down
    EXPECT_EQ(b->GetVolume(), -500);
    // -11500 is outside the device's range: that sound keeps -9500.
    EXPECT_EQ(level(quiet.get()), 10000 * dsound::VolumeGain(-9500) >> 16);
    std::unique_ptr<ISoundBuffer> late(MakeSound(wav));  // made while the global volume is down
    std::unique_ptr<ISoundBuffer> lateStream(
        sound->CreateStreamingFromMemory(wav.data(), static_cast<DWORD>(wav.size())));
    EXPECT_EQ(level(late.get()), 1000);
    EXPECT_EQ(level(lateStream.get()), 1000);

    sound->SetGlobalVolume(0);
    EXPECT_EQ(level(a.get()), 10000);
    EXPECT_EQ(level(b.get()), 10000 * dsound::VolumeGain(-500) >> 16);
    EXPECT_EQ(level(late.get()), 10000);
    EXPECT_EQ(level(lateStream.get()), 1000);  // keeps the global volume it was made with
    // The refused sum left the quiet sound 2000 louder than its own volume, as on the platform.
    EXPECT_EQ(level(quiet.get()), 10000 * dsound::VolumeGain(-7500) >> 16);
    EXPECT_EQ(quiet->GetVolume(), -9500);
}

}  // namespace
