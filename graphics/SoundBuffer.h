// Sounds: the interface every sound of the game is held through, and the static sound that keeps
// all its samples in one DirectSound buffer. Sounds are made by DirectSound (DirectSound.h).
#pragma once

#include "platform/dsound/DSound.h"

namespace dxlib {

class ISoundBuffer {
public:
    virtual ~ISoundBuffer() = default;
    // Plays once from the byte offset.
    virtual void Play(DWORD offset) = 0;
    // Plays looping from the byte offset.
    virtual void PlayLoop(DWORD offset) = 0;
    // A second voice on the same samples, owned by the caller; null when the sound cannot have one.
    virtual ISoundBuffer* Duplicate() = 0;
    // Plays again from where it stopped, looping as the last play did.
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    // The sound's own volume in hundredths of a decibel (0 full, -10000 silent).
    virtual void SetVolume(int volume) = 0;
    virtual int GetVolume() = 0;
    virtual bool IsPlaying() = 0;
    // A playback time as a byte offset in the sound's format, on a whole frame.
    virtual DWORD MsecToBytes(DWORD milliseconds) = 0;
};

// A playback time as a byte offset: nAvgBytesPerSec x ms / 1000, rounded down to a whole frame.
DWORD MsecToBytesOf(IDirectSoundBuffer* buffer, DWORD milliseconds);

// Device failures in play, stop and volume calls are ignored. Not locked: one thread at a time.
class SoundBuffer : public ISoundBuffer {
public:
    // Takes over the caller's reference to `buffer`; its current volume becomes the own volume, and
    // it joins the device object's live list with the global volume added.
    explicit SoundBuffer(IDirectSoundBuffer* buffer);
    // Stops, leaves the live list and releases the buffer.
    ~SoundBuffer() override;
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    void Play(DWORD offset) override;
    void PlayLoop(DWORD offset) override;
    ISoundBuffer* Duplicate() override;
    void Resume() override;
    void Stop() override;
    void SetVolume(int volume) override;
    int GetVolume() override { return ownVolume; }
    bool IsPlaying() override;
    DWORD MsecToBytes(DWORD milliseconds) override { return MsecToBytesOf(buffer, milliseconds); }

private:
    IDirectSoundBuffer* buffer;
    int ownVolume = 0;
    bool loopFlag = false;
};

}  // namespace dxlib
