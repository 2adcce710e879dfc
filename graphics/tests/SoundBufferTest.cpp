// The static sound: play, loop, stop and resume, duplicates and time-to-bytes.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/tests/SoundDevice.h"

namespace {

using dxlib::DirectSound;
using dxlib::ISoundBuffer;
using soundtest::MakeSound;
using soundtest::NullSound;
using soundtest::Pcm16;
using soundtest::TakeLeft;
using soundtest::Wave;
using Samples = std::vector<std::int16_t>;

TEST(SoundBuffer, PlayLoopStopResume_FollowTheLastPlay) {
    dsoundnull::NullBackend* backend = NullSound();
    // Mono 16-bit, so each frame is 2 bytes and byte offsets divide by 2.
    std::unique_ptr<ISoundBuffer> sound(MakeSound(Wave(44100, 16, 1, Pcm16({1, 2, 3, 4}))));
    ASSERT_NE(sound, nullptr);
    TakeLeft(backend);
    // Byte offset 4 is frame 2 (value 3), so five looping frames mix 3, 4, 1, 2, 3.
    sound->PlayLoop(4);  // from frame 2
    backend->MixFrames(5);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    // A stopped sound mixes silence: the 0 in the expected output.
    backend->MixFrames(1);
    // Resume carries on from frame 3, giving 4, 1, 2.
    sound->Resume();  // loops again, from frame 3
    backend->MixFrames(3);
    sound->Play(2);  // once, from frame 1
    // Byte offset 2 plays 2, 3, 4 and then one silent frame past the end, after which the sound is
    // no longer playing.
    backend->MixFrames(4);
    EXPECT_FALSE(sound->IsPlaying());
    sound->Resume();  // once again, from the start where the last play ended
    backend->MixFrames(2);
    EXPECT_EQ(TakeLeft(backend), (Samples{3, 4, 1, 2, 3, 0, 4, 1, 2, 2, 3, 4, 0, 1, 2}));
}

TEST(SoundBuffer, Duplicate_IsAVoiceOfItsOwnWithTheSameOwnVolume) {
    dsoundnull::NullBackend* backend = NullSound();
    DirectSound* device = DirectSound::GetInstance();
    // The device outlives each test, so the count is measured against the buffers already live.
    const std::size_t live = device->LiveBufferCount();
    std::unique_ptr<ISoundBuffer> sound(MakeSound(Wave(44100, 16, 1, Pcm16({10000, 20000, 30000}))));
    sound->SetVolume(-2000);
    std::unique_ptr<ISoundBuffer> copy(sound->Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetVolume(), -2000);
    EXPECT_EQ(device->LiveBufferCount(), live + 2);
    TakeLeft(backend);
    sound->Play(0);
    backend->MixFrames(1);
    copy->Play(0);  // plays over the first
    backend->MixFrames(3);
    // At -2000 each sample comes out at a tenth, so 10000 gives 1000. The copy starts one frame
    // late and adds to the original shifted by one frame, as in 2000 + 1000.
    EXPECT_EQ(TakeLeft(backend), (Samples{1000, 2000 + 1000, 3000 + 2000, 3000}));
    copy.reset();
    sound.reset();
    EXPECT_EQ(device->LiveBufferCount(), live);
}

TEST(SoundBuffer, MsecToBytes_RoundsDownToAWholeFrame) {
    NullSound();
    struct Case {
        DWORD rate;
        WORD bits;
        WORD channels;
        DWORD ms;
        DWORD bytes;
    };
    // At 44100 Hz, stereo 16-bit is 176400 bytes a second, so 1 ms is 176.4, cut to 176. For 11025
    // Hz, 33 ms is 1455.3, cut to 1452. 4000000 ms times 176400 exceeds 32 bits before the
    // division.
    const Case cases[] = {
        {44100, 16, 2, 1000, 176400}, {22050, 8, 1, 1000, 22050},
        {44100, 16, 2, 1, 176},       {11025, 16, 2, 33, 1452},  // 1455.3 bytes: down to a 4-byte frame
        {44100, 16, 2, 0, 0},         {44100, 16, 2, 4000000, 705600000},  // the product needs 64 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // Four silent frames in the case's format, enough to make a valid sound.
        std::unique_ptr<ISoundBuffer> sound(MakeSound(
            Wave(c.rate, c.bits, c.channels, std::vector<std::uint8_t>(4 * c.bits / 8 * c.channels))));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->MsecToBytes(c.ms), c.bytes);
    }
}

}  // namespace
