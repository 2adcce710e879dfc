// The headless DirectSound back end: nothing is played; the mixer runs only when a test advances
// this back end's clock, and every mixed frame is kept for the test to read.
//
//     IDirectSound8* sound = new IDirectSound8(std::make_unique<dsoundnull::NullBackend>());
//     sound->Initialize(nullptr);
//     dsoundnull::Of(sound)->Advance(100);  // mixes 4410 frames
//
// The clock may be advanced from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/dsound/Backend.h"

class IDirectSound8;

namespace dsoundnull {

class NullBackend : public dsound::Backend {
public:
    // Makes Open fail, as when no output device exists.
    bool failOpen = false;
    // Whether mixed frames are kept (a benchmark turns it off).
    bool keepOutput = true;

    bool Open(std::shared_ptr<dsound::Mixer> mixer) override;
    void Close() override;

    // Mixes the output of the next `milliseconds` (44.1 frames each, the fraction carried over).
    // Nothing happens while the back end is closed.
    void Advance(DWORD milliseconds);
    // Mixes exactly `frames` output frames.
    void MixFrames(DWORD frames);

    // Every frame mixed since the back end was opened (or cleared), left and right interleaved.
    std::vector<std::int16_t> Output() const;
    void ClearOutput();
    // Milliseconds the clock has advanced since the back end was opened.
    std::uint64_t Elapsed() const;

private:
    mutable std::mutex mutex;
    std::shared_ptr<dsound::Mixer> mixer;
    std::vector<std::int16_t> output;
    std::vector<std::int16_t> scratch;
    std::uint64_t elapsedMs = 0;
    std::uint64_t framesMixed = 0;
};

// The null back end of a device, or null when the device runs on another back end.
NullBackend* Of(IDirectSound8* device);

}  // namespace dsoundnull
