// The game's single sound device: the DirectSound device and primary buffer (44.1 kHz 16-bit
// stereo), WAV parsing from memory, the making of static and streaming sounds, a global volume added
// to every static sound, and one silent sound looping for the whole run.
//
// Threads: Initialize and the global volume on the game thread; sounds are made and destroyed on the
// game thread and on the battle's loading thread. The list of live static sounds has its own lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Window.h"

namespace dxlib {

class ISoundBuffer;

class DirectSound {
public:
    // Bytes of a streaming sound's ring buffer.
    static constexpr DWORD RingSize = 0x80000;

    // The singleton, made on first use (no device, empty list) and destroyed at program exit.
    static DirectSound* GetInstance();

    // Makes the device for `window` (COM must be initialised on the calling thread). 0 on success
    // and when already initialised; 1 when the device cannot be made or opened; 2 when the
    // cooperative level is refused; 3 when the primary buffer cannot be made; 4 when its format
    // cannot be set. On failure nothing is kept, so a later call tries again.
    int Initialize(HWND window);

    // Reads a RIFF "WAVE" image: the first 18 bytes of its "fmt " chunk (fewer when the chunk is
    // shorter; the rest stays 0) and a copy of its "data" chunk. 0 on success; 1 not a "WAVE" RIFF;
    // 2 no "fmt " chunk; 3 the format cannot be read (a "fmt " chunk under 16 bytes, or a block
    // align or byte rate of 0); 4 no "data" chunk, or one that runs past the end of the image;
    // 5 an empty "data" chunk. Whether the format can be played is the device's decision.
    static int ParseWave(WAVEFORMATEX& format, const std::uint8_t* bytes, DWORD count,
                         std::vector<BYTE>& pcm);

    // A secondary buffer of `bytes` in `format` with volume control, or null (also without a device).
    IDirectSoundBuffer* CreateBuffer(const WAVEFORMATEX& format, DWORD bytes);

    // A static sound holding every sample of the WAV image, or null. The caller owns it.
    ISoundBuffer* CreateSoundFromMemory(const std::uint8_t* bytes, DWORD count);
    // A streaming sound over a ring of RingSize bytes, its refill thread started, silent until
    // played; or null. The caller owns it.
    ISoundBuffer* CreateStreamingFromMemory(const std::uint8_t* bytes, DWORD count);

    // Reads the whole file through `loader`, or from disk when `loader` is null, and makes the
    // matching sound; null when the file is missing, empty or not a playable WAV. An empty file or
    // one ParseWave refuses is named for its author on standard error (its path in the archives and
    // what is wrong with it).
    ISoundBuffer* LoadSound(common::IFileLoader* loader, const std::wstring& name);
    ISoundBuffer* LoadStreamingSound(common::IFileLoader* loader, const std::wstring& name);

    // Adds (volume - the global volume) to the volume of every live static sound; a sum outside
    // DSBVOLUME_MIN..DSBVOLUME_MAX is refused by the device for that sound, which keeps its volume.
    virtual void SetGlobalVolume(int volume);
    virtual int GetGlobalVolume();

    // For the static sound: sets `buffer`'s volume to `ownVolume` + the global volume and appends it
    // to the live list, as one step against SetGlobalVolume.
    void AddBuffer(IDirectSoundBuffer* buffer, int ownVolume);
    // Removes the first entry equal to `buffer` from the live list.
    void RemoveBuffer(IDirectSoundBuffer* buffer);

    // The device (no reference of its own), null before Initialize.
    IDirectSound8* GetDevice() const { return device; }
    // The number of live static sounds (for tests and diagnostics).
    std::size_t LiveBufferCount();

    DirectSound(const DirectSound&) = delete;
    DirectSound& operator=(const DirectSound&) = delete;

private:
    DirectSound();
    ~DirectSound();
    ISoundBuffer* LoadAndCreate(common::IFileLoader* loader, const std::wstring& name, bool streaming);
    // The sounds of ParseWave's results.
    ISoundBuffer* CreateStatic(const WAVEFORMATEX& format, const std::vector<BYTE>& pcm);
    ISoundBuffer* CreateStreaming(const WAVEFORMATEX& format, const std::vector<BYTE>& pcm);

    HWND window = nullptr;
    IDirectSound8* device = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    int globalVolume = 0;
    std::vector<IDirectSoundBuffer*> liveBuffers;
    ISoundBuffer* keepAliveSound = nullptr;
    CRITICAL_SECTION lock;  // guards globalVolume and liveBuffers
};

}  // namespace dxlib
