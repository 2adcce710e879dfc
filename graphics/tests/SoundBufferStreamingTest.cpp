// The streaming sound on the null back end. Its refill thread's waits advance the audio clock by
// the time waited, so the thread drives playback and the tests watch its results.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "graphics/SoundBufferStreaming.h"
#include "graphics/tests/SoundDevice.h"
#include "platform/win32/tests/TestTime.h"

namespace {

using dxlib::DirectSound;
using dxlib::ISoundBuffer;
using dxlib::SoundBufferStreaming;
using soundtest::NullSound;
using soundtest::TakeLeft;

std::atomic<dsoundnull::NullBackend*> clockBackend{nullptr};
// A Stop that the refill thread makes itself once the clock reaches `stopAt`: a stop from the test
// thread could land while the refill thread's wait is mixing, and cut silence into the output.
std::atomic<ISoundBuffer*> stopTarget{nullptr};
std::atomic<std::uint64_t> stopAt{0};

void AdvanceAudioClock(DWORD milliseconds) {
    dsoundnull::NullBackend* backend = clockBackend.load();
    backend->Advance(milliseconds);
    ISoundBuffer* target = stopTarget.load();
    if (target != nullptr && backend->Elapsed() >= stopAt.load()) {
        target->Stop();
        stopTarget = nullptr;
    }
}

// Installs AdvanceAudioClock as the refill threads' wait for the test's lifetime.
class StreamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = NullSound();
        clockBackend = backend;
        previous = SoundBufferStreaming::SetRefillSleep(&AdvanceAudioClock);
        TakeLeft(backend);
    }
    void TearDown() override { SoundBufferStreaming::SetRefillSleep(previous); }

    // Waits (without sleeping) until `done` holds; false after 20 s of real time in the Release build.
    template <class Condition>
    static bool WaitUntil(Condition done) {
        const auto deadline =
            std::chrono::steady_clock::now() + platform::test::Scaled(std::chrono::seconds(20));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    // Plays `music` until the clock has advanced `milliseconds` more, then stops it.
    bool PlayFor(ISoundBuffer* music, std::uint64_t milliseconds, bool resume) {
        stopAt = backend->Elapsed() + milliseconds;
        stopTarget = music;
        if (resume) {
            music->Resume();
        } else {
            music->PlayLoop(0);
        }
        return WaitUntil([&] { return stopTarget.load() == nullptr; });
    }

    dsoundnull::NullBackend* backend = nullptr;
    SoundBufferStreaming::RefillSleepFunction previous = nullptr;
};

// Left channel of frame i of the test music; the right channel is its negation.
std::int16_t Music(std::size_t i) {
    return static_cast<std::int16_t>(static_cast<int>(i * 7 % 20000) - 10000);
}

// Stereo 16-bit 44.1 kHz music of `frames` frames (the ring holds 2.97 s of it).
std::unique_ptr<ISoundBuffer> MakeStream(std::size_t frames) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i)
        samples.insert(samples.end(), {Music(i), static_cast<std::int16_t>(-Music(i))});
    const auto wav = soundtest::Wave(44100, 16, 2, soundtest::Pcm16(samples));
    return std::unique_ptr<ISoundBuffer>(
        DirectSound::GetInstance()->CreateStreamingFromMemory(wav.data(), static_cast<DWORD>(wav.size())));
}

TEST_F(StreamingTest, Play_RefillsAndStopsByItselfSoonAfterTheData) {
    struct Case {
        const char* name;
        std::size_t frames;
        DWORD startMs;
    };
    const Case cases[] = {
        {"1 s", 44100, 0},
        {"4 s, longer than the ring", 4 * 44100, 0},
        {"1 s from 0.5 s", 44100, 500},
        {"offset beyond the end", 44100, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ISoundBuffer> music = MakeStream(c.frames);
        ASSERT_NE(music, nullptr);
        EXPECT_FALSE(music->IsPlaying());
        const std::uint64_t start = backend->Elapsed();
        music->Play(music->MsecToBytes(c.startMs));
        ASSERT_TRUE(WaitUntil([&] { return !music->IsPlaying(); }));
        const std::size_t first = c.startMs * 441 / 10;
        const std::size_t frames = c.frames > first ? c.frames - first : 0;
        // The refill thread looks every 100 ms: the stop comes within one look of the data's end.
        const std::uint64_t played = backend->Elapsed() - start;
        EXPECT_GE(played * 441 / 10, frames);
        EXPECT_LE(played * 441 / 10, frames + 4410);
        const std::vector<std::int16_t> left = TakeLeft(backend);
        ASSERT_GE(left.size(), frames);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < left.size(); ++i) wrong += left[i] != (i < frames ? Music(first + i) : 0);
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(music->Duplicate(), nullptr);
    }
}

TEST_F(StreamingTest, PlayLoop_RepeatsWithoutAGapUntilStopped) {
    // A quarter second: the first fill puts almost five copies into the ring.
    const std::size_t frames = 11025;
    std::unique_ptr<ISoundBuffer> music = MakeStream(frames);
    ASSERT_TRUE(PlayFor(music.get(), 4000, false));
    EXPECT_FALSE(music->IsPlaying());
    ASSERT_TRUE(PlayFor(music.get(), 2000, true));  // continues where it stopped, still looping
    const std::vector<std::int16_t> left = TakeLeft(backend);
    ASSERT_GE(left.size(), 6u * 44100);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < left.size(); ++i) wrong += left[i] != Music(i % frames);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(StreamingTest, Play_AgainStartsOverFromTheNewOffset) {
    std::unique_ptr<ISoundBuffer> music = MakeStream(44100);
    ASSERT_TRUE(PlayFor(music.get(), 500, false));
    TakeLeft(backend);
    music->Play(music->MsecToBytes(900));  // once, the last 0.1 s
    ASSERT_TRUE(WaitUntil([&] { return !music->IsPlaying(); }));
    const std::vector<std::int16_t> left = TakeLeft(backend);
    ASSERT_GE(left.size(), 4410u);
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], i < 4410 ? Music(39690 + i) : 0) << i;
}

TEST_F(StreamingTest, Destroy_WhilePlayingEndsTheThreadFirst) {
    std::unique_ptr<ISoundBuffer> music = MakeStream(44100);
    const std::uint64_t start = backend->Elapsed();
    music->PlayLoop(0);
    ASSERT_TRUE(WaitUntil([&] { return backend->Elapsed() >= start + 300; }));
    music.reset();  // joins the refill thread: nothing advances the clock any more
    const std::uint64_t after = backend->Elapsed();
    backend->MixFrames(441);
    EXPECT_EQ(backend->Elapsed(), after);
    const std::vector<std::int16_t> left = TakeLeft(backend);
    EXPECT_EQ(std::vector<std::int16_t>(left.end() - 441, left.end()), std::vector<std::int16_t>(441, 0));
}

TEST_F(StreamingTest, Volume_IsOwnPlusTheGlobalVolumeOfItsMaking) {
    std::unique_ptr<ISoundBuffer> music = MakeStream(44100);
    music->SetVolume(-2000);
    EXPECT_EQ(music->GetVolume(), -2000);
    const std::uint64_t start = backend->Elapsed();
    music->PlayLoop(0);
    ASSERT_TRUE(WaitUntil([&] { return backend->Elapsed() >= start + 100; }));
    music->Stop();
    const std::vector<std::int16_t> left = TakeLeft(backend);
    ASSERT_GE(left.size(), 4410u);
    EXPECT_EQ(left[1000], static_cast<std::int16_t>(Music(1000) * dsound::VolumeGain(-2000) >> 16));
}

}  // namespace
