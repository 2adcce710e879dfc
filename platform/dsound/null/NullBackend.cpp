/*
 * A back end with no device. Open stores the mixer and resets its counters. Tests then drive
 * mixing with Advance, a millisecond clock, or MixFrames, an exact frame count, and the output is
 * kept when keepOutput is set. Close drops the mixer, after which both calls do nothing. Its own
 * mutex is held while Mix takes the mixer's.
 */
#include "platform/dsound/null/NullBackend.h"

#include "platform/dsound/DirectSound8.h"

namespace dsoundnull {

bool NullBackend::Open(std::shared_ptr<dsound::Mixer> mixerToPull) {
    // With failOpen set, Open refuses, which Initialize reports as DSERR_NODRIVER.
    if (failOpen) return false;
    std::lock_guard lock(mutex);
    mixer = std::move(mixerToPull);
    output.clear();
    elapsedMs = framesMixed = 0;
    return true;
}

void NullBackend::Close() {
    std::lock_guard lock(mutex);
    mixer.reset();
}

void NullBackend::Advance(DWORD milliseconds) {
    std::lock_guard lock(mutex);
    if (mixer == nullptr) return;
    elapsedMs += milliseconds;
    // Frames due are computed from the total elapsed time, so rounding does not drift: three 1 ms
    // calls give 44, 44 and 44 frames (totals 44, 88, 132), and a 7 ms call brings the total at 10
    // ms to 441.
    const std::uint64_t due = elapsedMs * dsound::kMixRate / 1000;
    const DWORD frames = static_cast<DWORD>(due - framesMixed);
    framesMixed = due;
    scratch.resize(std::size_t{frames} * dsound::kMixChannels);
    mixer->Mix(scratch.data(), frames);
    if (keepOutput) output.insert(output.end(), scratch.begin(), scratch.end());
}

void NullBackend::MixFrames(DWORD frames) {
    std::lock_guard lock(mutex);
    if (mixer == nullptr) return;
    scratch.resize(std::size_t{frames} * dsound::kMixChannels);
    mixer->Mix(scratch.data(), frames);
    if (keepOutput) output.insert(output.end(), scratch.begin(), scratch.end());
}

std::vector<std::int16_t> NullBackend::Output() const {
    std::lock_guard lock(mutex);
    return output;
}

void NullBackend::ClearOutput() {
    std::lock_guard lock(mutex);
    output.clear();
}

std::uint64_t NullBackend::Elapsed() const {
    std::lock_guard lock(mutex);
    return elapsedMs;
}

// Returns null for a null device or any back end of another kind.
NullBackend* Of(IDirectSound8* device) {
    return device != nullptr ? dynamic_cast<NullBackend*>(device->GetBackend()) : nullptr;
}

}  // namespace dsoundnull
