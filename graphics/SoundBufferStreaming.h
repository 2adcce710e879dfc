// A streaming sound (music): a ring of DirectSound::RingSize bytes that its own thread refills ten
// times a second from the PCM data in memory, looping seamlessly or ending with a clean stop once
// the play cursor reaches the silence after the data.
//
// Threads: the interface may be called from the game or the loading thread while the refill thread
// runs; both take the object's (re-entrant) lock around the ring and every field. The refill thread
// never holds it while it sleeps or waits, and blocks on its event while the sound does not play.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "graphics/SoundBuffer.h"
#include "platform/win32/Sync.h"

namespace dxlib {

class SoundBufferStreaming : public ISoundBuffer {
public:
    // How the refill thread waits between refills: Sleep unless a test installs another function
    // (for every streaming sound). Returns the function that was in place.
    using RefillSleepFunction = void (*)(DWORD milliseconds);
    static RefillSleepFunction SetRefillSleep(RefillSleepFunction sleep);

    // Takes over the caller's reference to `ring` (RingSize bytes) and copies `pcm`; the ring's
    // volume becomes the own volume and the global volume of this moment is added once (later global
    // changes do not reach a streaming sound). Starts the refill thread, waiting.
    SoundBufferStreaming(IDirectSoundBuffer* ring, const std::vector<BYTE>& pcm);
    // Stops the sound and ends the refill thread before anything is freed.
    ~SoundBufferStreaming() override;
    SoundBufferStreaming(const SoundBufferStreaming&) = delete;
    SoundBufferStreaming& operator=(const SoundBufferStreaming&) = delete;

    // Play from a byte offset of the PCM data (beyond its end: silence, and a stop at once).
    void Play(DWORD offset) override;
    void PlayLoop(DWORD offset) override;
    // Always null: a stream has one voice.
    ISoundBuffer* Duplicate() override { return nullptr; }
    void Resume() override;
    void Stop() override;
    void SetVolume(int volume) override;
    int GetVolume() override { return ownVolume; }
    bool IsPlaying() override;
    DWORD MsecToBytes(DWORD milliseconds) override { return MsecToBytesOf(buffer, milliseconds); }

private:
    static constexpr DWORD kNoMark = 0xFFFFFFFF;

    void Start(DWORD offset, bool loop);
    // Copies the next `count` bytes of the sound into the ring from `position`; returns `count`, or 0
    // when the ring cannot be locked.
    DWORD Fill(DWORD position, DWORD count);
    bool EnteredSilence(DWORD cursor) const;
    static unsigned ThreadMain(void* self);
    void Run();

    IDirectSoundBuffer* buffer;
    int ownVolume = 0;
    bool loopFlag = false;
    std::vector<BYTE> data;
    DWORD readPos = 0;
    DWORD writePos = 0;
    DWORD endMark = kNoMark;
    DWORD silenceBytes = 0;
    std::atomic<bool> stopRequested{false};
    HANDLE thread = nullptr;
    HANDLE wakeEvent = nullptr;
    CRITICAL_SECTION lock;
};

}  // namespace dxlib
