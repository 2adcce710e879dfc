// The mixer on the null back end: what comes out for known samples, frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/dsound/tests/SoundTestSupport.h"

namespace {

using dsoundtest::MakeBuffer;
using dsoundtest::NullDevice;
using dsoundtest::Pcm;
using dsoundtest::Pcm16;
using Samples = std::vector<std::int16_t>;

DWORD PlayCursor(IDirectSoundBuffer* buffer) {
    DWORD play = 0xFFFFFFFF;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
}

bool Playing(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return (status & DSBSTATUS_PLAYING) != 0;
}

TEST(Mixer, TwoVoices_AreResampledScaledSummedAndClipped) {
    NullDevice sound;
    // 44.1 kHz mono at full volume, and 22.05 kHz stereo at -6.02 dB (gain 32770/65536).
    IDirectSoundBuffer* a =
        MakeBuffer(sound.device, Pcm(44100, 16, 1), Pcm16({100, 200, 300, 400, 500, 600, 30000, 30000}));
    IDirectSoundBuffer* b =
        MakeBuffer(sound.device, Pcm(22050, 16, 2), Pcm16({4000, -4000, 8000, 0, 2000, 6000, 6000, 6000}));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->SetVolume(-602), DS_OK);

    ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
    sound.backend->MixFrames(2);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    sound.backend->MixFrames(10);

    // b's odd frames lie halfway between two source frames; its last one holds the final frame.
    // Products are rounded down, so -4000 becomes -2001; the sums in frames 4 and 5 clip.
    const Samples expected = {100,   100,   200,   200,   2300, -1701, 3400, -601, 4500, 500, 3100, 2100,
                              31000, 32767, 32000, 32767, 3000, 3000,  3000, 3000, 0,    0,   0,    0};
    EXPECT_EQ(sound.backend->Output(), expected);
    EXPECT_FALSE(Playing(a));
    EXPECT_FALSE(Playing(b));
    EXPECT_EQ(PlayCursor(a), 0u);  // a finished one-shot sound is back at its start
    a->Release();
    b->Release();
}

TEST(Mixer, Loop_WrapsToTheStart) {
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        std::vector<BYTE> bytes;
        DWORD frames;
        Samples left;  // the right channel is the same (mono)
        DWORD cursor;  // afterwards
    };
    const Case cases[] = {
        {"8-bit, same rate",
         Pcm(44100, 8, 1),
         {138, 148, 158, 168},
         7,
         {2560, 5120, 7680, 10240, 2560, 5120, 7680},
         3},
        // Interpolation past the last frame reaches back to the first.
        {"16-bit, half rate",
         Pcm(22050, 16, 1),
         Pcm16({1000, 3000}),
         6,
         {1000, 2000, 3000, 2000, 1000, 2000},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NullDevice sound;
        IDirectSoundBuffer* buffer = MakeBuffer(sound.device, c.format, c.bytes);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        sound.backend->MixFrames(c.frames);
        Samples expected;
        for (std::int16_t s : c.left) expected.insert(expected.end(), {s, s});
        EXPECT_EQ(sound.backend->Output(), expected);
        DWORD status = 0;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
        EXPECT_EQ(PlayCursor(buffer), c.cursor);
        buffer->Release();
    }
}

TEST(Mixer, Stop_KeepsThePositionAndPlayContinuesFromIt) {
    NullDevice sound;
    IDirectSoundBuffer* buffer = MakeBuffer(sound.device, Pcm(44100, 16, 1), Pcm16({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    sound.backend->MixFrames(3);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(PlayCursor(buffer), 6u);
    sound.backend->MixFrames(2);
    EXPECT_EQ(PlayCursor(buffer), 6u);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    sound.backend->MixFrames(2);
    ASSERT_EQ(buffer->SetCurrentPosition(2), DS_OK);  // moves while playing
    sound.backend->MixFrames(1);
    EXPECT_EQ(sound.backend->Output(), (Samples{1, 1, 2, 2, 3, 3, 0, 0, 0, 0, 4, 4, 5, 5, 2, 2}));
    buffer->Release();
}

TEST(Mixer, VolumeAndSilence) {
    NullDevice sound;
    IDirectSoundBuffer* buffer = MakeBuffer(sound.device, Pcm(44100, 16, 1), Pcm16({20000, -20000}));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    struct Step {
        LONG volume;
        Samples out;  // two frames
    };
    // -2000 is a tenth; DSBVOLUME_MIN is silence itself, not a gain of 1/100000.
    const Step steps[] = {{0, {20000, 20000, -20000, -20000}},
                          {-2000, {2000, 2000, -2001, -2001}},  // rounded down
                          {DSBVOLUME_MIN, {0, 0, 0, 0}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.volume);
        ASSERT_EQ(buffer->SetVolume(step.volume), DS_OK);
        sound.backend->ClearOutput();
        sound.backend->MixFrames(2);
        EXPECT_EQ(sound.backend->Output(), step.out);
    }
    // A fresh 8-bit buffer holds silence (0x80), which mixes to zero.
    IDirectSoundBuffer* fresh = nullptr;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 4;
    WAVEFORMATEX format = Pcm(8000, 8, 1);
    desc.lpwfxFormat = &format;
    ASSERT_EQ(sound.device->CreateSoundBuffer(&desc, &fresh, nullptr), DS_OK);
    ASSERT_EQ(buffer->SetVolume(0), DS_OK);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    ASSERT_EQ(fresh->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    sound.backend->ClearOutput();
    sound.backend->MixFrames(3);
    EXPECT_EQ(sound.backend->Output(), (Samples(6, 0)));
    fresh->Release();
    buffer->Release();
}

TEST(Mixer, PrimaryVolume_ScalesTheWholeMix) {
    NullDevice sound;
    IDirectSoundBuffer* buffer = MakeBuffer(sound.device, Pcm(44100, 16, 2), Pcm16({30000, 10000}));
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(sound.device->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    ASSERT_EQ(primary->SetVolume(-2000), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    sound.backend->MixFrames(1);
    primary->Release();  // the last reference: the mix is back at full volume
    sound.backend->MixFrames(1);
    EXPECT_EQ(sound.backend->Output(), (Samples{3000, 1000, 30000, 10000}));
    buffer->Release();
}

TEST(Mixer, Duplicate_SharesSamplesWithItsOwnPositionAndVolume) {
    NullDevice sound;
    IDirectSoundBuffer* original =
        MakeBuffer(sound.device, Pcm(44100, 16, 1), Pcm16({1000, 2000, 3000, 4000}));
    ASSERT_EQ(original->SetVolume(-2000), DS_OK);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(sound.device->DuplicateSoundBuffer(original, &copy), DS_OK);
    LONG volume = 0;
    ASSERT_EQ(copy->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -2000);
    ASSERT_EQ(copy->SetVolume(0), DS_OK);

    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    sound.backend->MixFrames(2);
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    // A write through the original reaches the copy: the samples are shared.
    LPVOID p1 = nullptr;
    LPVOID p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    ASSERT_EQ(original->Lock(6, 2, &p1, &n1, &p2, &n2, 0), DS_OK);
    const std::int16_t loud = 8000;
    std::memcpy(p1, &loud, 2);
    ASSERT_EQ(original->Unlock(p1, n1, p2, n2), DS_OK);
    sound.backend->MixFrames(4);
    // original: frames 2, 3 at a tenth; copy: frames 0..3 at full volume.
    EXPECT_EQ(sound.backend->Output(),
              (Samples{100, 100, 200, 200, 1300, 1300, 2800, 2800, 3000, 3000, 8000, 8000}));
    original->Release();  // the copy keeps the samples
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    sound.backend->MixFrames(1);
    EXPECT_EQ(sound.backend->Output().back(), 1000);
    copy->Release();
}

}  // namespace
