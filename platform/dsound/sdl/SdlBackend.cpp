#include "platform/dsound/sdl/SdlBackend.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <thread>

#include "platform/dsound/sdl/QuietAlsa.h"

namespace dsoundsdl {

namespace {

std::string driverName;

class SdlBackend : public dsound::Backend {
public:
    ~SdlBackend() override { Close(); }

    bool Open(std::shared_ptr<dsound::Mixer> mixerToPull) override {
        if (device != 0) return false;
        mixer = std::move(mixerToPull);
        // SDL keeps its error text per thread and releases it only for threads it made itself; a
        // failed open would leave it on the caller's thread for good. The start-up runs on a thread
        // of its own that releases it on the way out.
        bool opened = false;
        std::thread([&] {
            opened = Start();
            SDL_TLSCleanup();
        }).join();
        if (!opened) return false;
        const char* driver = SDL_GetCurrentAudioDriver();
        driverName = driver != nullptr ? driver : "";
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void Close() override {
        if (device == 0) return;
        SDL_CloseAudioDevice(device);  // waits for the audio thread to leave the callback
        device = 0;
        Quit();
    }

private:
    // Opens the first usable device, else the dummy driver's; false (and all released) when neither.
    bool Start() {
        std::string failure;
        {
            const QuietAlsa quiet;
            subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            if (subsystem) device = OpenDevice();
            if (device == 0) failure = SDL_GetError();
        }
        if (device == 0) {
            // No usable device: play into SDL's dummy driver so the game still runs and times sound.
            if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystem = false;
            dummy = SDL_AudioInit("dummy") == 0;
            if (dummy) device = OpenDevice();
            if (device != 0)
                std::fprintf(stderr, "sound: no audio device could be opened (%s); running without sound\n",
                             failure.c_str());
        }
        if (device == 0) {
            std::fprintf(stderr, "sound: no audio output: %s\n", SDL_GetError());
            Quit();
            return false;
        }
        return true;
    }

    SDL_AudioDeviceID OpenDevice() {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(dsound::kMixRate);
        wanted.format = AUDIO_S16SYS;
        wanted.channels = static_cast<Uint8>(dsound::kMixChannels);
        wanted.samples = 1024;
        wanted.callback = &SdlBackend::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts whatever the device wants from the mixer's format.
        return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }

    static void Callback(void* self, Uint8* stream, int length) {
        static_cast<SdlBackend*>(self)->mixer->Mix(reinterpret_cast<std::int16_t*>(stream),
                                                   static_cast<DWORD>(length) / (2 * dsound::kMixChannels));
    }

    void Quit() {
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (dummy) SDL_AudioQuit();
        subsystem = dummy = false;
        mixer.reset();
    }

    SDL_AudioDeviceID device = 0;
    bool subsystem = false;  // the audio subsystem was started for this back end
    bool dummy = false;      // the dummy driver was started on its own
    std::shared_ptr<dsound::Mixer> mixer;
};

}  // namespace

std::unique_ptr<dsound::Backend> MakeSdlBackend() {
    return std::make_unique<SdlBackend>();
}

const char* CurrentDriver() {
    return driverName.c_str();
}

}  // namespace dsoundsdl
