// IDirectSoundBuffer: the primary buffer (format and master volume only) or a secondary buffer
// that the mixer plays. Calls may come from any thread; the mixer's lock orders them.
//
// Common results: DSERR_INVALIDCALL for a call the primary buffer does not take, DSERR_INVALIDPARAM
// for null outputs or out-of-range values, DSERR_CONTROLUNAVAIL for volume calls on a buffer made
// without DSBCAPS_CTRLVOLUME.
#pragma once

#include <memory>
#include <vector>

#include "platform/dsound/DSoundTypes.h"
#include "platform/dsound/Mixer.h"
#include "platform/win32/Unknown.h"

class IDirectSoundBuffer : public IUnknown {
public:
    // The play cursor (a byte offset) and the write cursor (where writing is safe: 10 ms further on
    // while playing, the play cursor while stopped); either output may be null.
    HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write);
    // Copies the format when `allocated` holds it (DSERR_INVALIDPARAM otherwise); `written`, when
    // given, receives the bytes copied, or the bytes needed for a null `format`.
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD allocated, LPDWORD written);
    HRESULT GetVolume(LPLONG volume);
    // DSBSTATUS_PLAYING, with DSBSTATUS_LOOPING for a looping play.
    HRESULT GetStatus(LPDWORD status);
    // Gives the `bytes` from `offset` on as one region, or two when they pass the end of the buffer
    // (the second from offset 0); flags must be 0. Until Unlock the regions are a copy of the
    // samples that Unlock writes back, so the mixer never reads half-written data. A buffer is
    // locked once at a time: a second Lock is DSERR_INVALIDCALL. DSERR_INVALIDPARAM for an offset
    // outside the buffer, 0 bytes or more than its size, or a missing second output when needed.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* first, LPDWORD firstBytes, LPVOID* second,
                 LPDWORD secondBytes, DWORD flags);
    // Plays from the current position, once or with DSBPLAY_LOOPING until stopped; playing again
    // only changes the looping. Reserved and priority must be 0.
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    // Moves the play cursor to `position` (rounded down to a whole frame), playing or not.
    HRESULT SetCurrentPosition(DWORD position);
    // Primary buffer only: needs DSSCL_PRIORITY or above (DSERR_PRIOLEVELNEEDED); DSERR_BADFORMAT
    // for a format the mixer does not take. The mixer's output stays 44.1 kHz 16-bit stereo.
    HRESULT SetFormat(LPCWAVEFORMATEX format);
    // DSBVOLUME_MIN to DSBVOLUME_MAX (DSERR_INVALIDPARAM outside). On the primary buffer it scales
    // the whole mix.
    HRESULT SetVolume(LONG volume);
    // Stops where the buffer is: the position is kept.
    HRESULT Stop();
    // Ends the lock with the regions Lock gave: writes back `firstBytes` and `secondBytes` of them.
    // DSERR_INVALIDCALL when not locked; DSERR_INVALIDPARAM for other regions or larger counts.
    HRESULT Unlock(LPVOID first, DWORD firstBytes, LPVOID second, DWORD secondBytes);

    // Layer-internal.
    IDirectSoundBuffer(std::shared_ptr<dsound::Mixer> mixer, DWORD flags,
                       std::shared_ptr<dsound::SampleStore> samples, LONG volume);
    bool IsPrimary() const { return (flags & DSBCAPS_PRIMARYBUFFER) != 0; }
    const std::shared_ptr<dsound::Mixer>& GetMixer() const { return mixer; }
    // A new stopped buffer on the same samples, flags and volume.
    IDirectSoundBuffer* Duplicate();

protected:
    ~IDirectSoundBuffer() override;

private:
    std::shared_ptr<dsound::Mixer> mixer;
    const DWORD flags;
    dsound::Voice voice;  // the secondary's playback state; for the primary only format and volume
    bool locked = false;
    DWORD lockOffset = 0;
    std::vector<BYTE> staging;  // the locked bytes, in buffer order from lockOffset on (wrapping)
};
