// The SDL back end on SDL's dummy driver, which consumes sound in real time and plays nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/dsound/sdl/SdlBackend.h"
#include "platform/dsound/tests/SoundTestSupport.h"
#include "platform/win32/tests/TestTime.h"

namespace {

TEST(SdlBackend, DummyDriver_PlaysASoundToItsEnd) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    IDirectSound8* device = new IDirectSound8(dsoundsdl::MakeSdlBackend());
    ASSERT_EQ(device->Initialize(nullptr), DS_OK);
    EXPECT_EQ(std::string(dsoundsdl::CurrentDriver()), "dummy");
    // 50 ms of a tone.
    std::vector<std::int16_t> samples(2205);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);
    IDirectSoundBuffer* buffer =
        dsoundtest::MakeBuffer(device, dsoundtest::Pcm(44100, 16, 1), dsoundtest::Pcm16(samples));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    DWORD status = DSBSTATUS_PLAYING;
    const auto deadline = std::chrono::steady_clock::now() + platform::test::Scaled(std::chrono::seconds(10));
    while ((status & DSBSTATUS_PLAYING) != 0 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
        std::this_thread::yield();
    }
    EXPECT_EQ(status, 0u);
    buffer->Release();
    device->Release();
    unsetenv("SDL_AUDIODRIVER");
}

// Where SDL cannot open any output (here: a driver that does not exist), the back end still opens,
// on the dummy driver, so the game runs and keeps time without sound.
TEST(SdlBackend, NoUsableOutput_FallsBackToTheDummyDriver) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    IDirectSound8* device = new IDirectSound8(dsoundsdl::MakeSdlBackend());
    EXPECT_EQ(device->Initialize(nullptr), DS_OK);
    EXPECT_EQ(std::string(dsoundsdl::CurrentDriver()), "dummy");
    device->Release();
    unsetenv("SDL_AUDIODRIVER");
}

// No sound card: ALSA asked for a card that no machine has. The audio library's own messages stay off
// standard error; one line says that the game runs without sound. SDL's error text stays off the
// caller's thread, where nothing would release it (a leak once the game thread ends).
TEST(SdlBackend, NoSoundCard_SaysSoInOneLine) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "alsa", 1), 0);
    ASSERT_EQ(setenv("AUDIODEV", "hw:99", 1), 0);
    IDirectSound8* device = new IDirectSound8(dsoundsdl::MakeSdlBackend());
    SDL_ClearError();
    ::testing::internal::CaptureStderr();
    const HRESULT result = device->Initialize(nullptr);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_STREQ("", SDL_GetError());
    EXPECT_EQ(result, DS_OK);
    EXPECT_EQ(std::string(dsoundsdl::CurrentDriver()), "dummy");
    EXPECT_EQ(0u, errors.find("sound: no audio device could be opened (")) << errors;
    EXPECT_EQ(errors.size() - 1, errors.find('\n')) << errors;
    EXPECT_NE(std::string::npos, errors.find("); running without sound\n")) << errors;
    device->Release();
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
