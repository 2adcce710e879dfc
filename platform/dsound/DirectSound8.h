// IDirectSound8: the device. Made by CoCreateInstance(CLSID_DirectSound8, ..., IID_IDirectSound8)
// and opened by Initialize on the back end that the environment chooses (see Backend.h), or made
// directly on a given back end (tests). Calls may come from any thread.
#pragma once

#include <memory>

#include "platform/dsound/Backend.h"
#include "platform/dsound/DSoundTypes.h"
#include "platform/win32/Unknown.h"
#include "platform/win32/Window.h"

class IDirectSoundBuffer;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

class IDirectSound8 : public IUnknown {
public:
    // A device that is not yet initialised; `backend` null means the one the environment chooses.
    explicit IDirectSound8(std::unique_ptr<dsound::Backend> backend = nullptr);

    // Opens the default output (`device` must be null): DS_OK, DSERR_ALREADYINITIALIZED,
    // DSERR_NODRIVER for another device or when the back end cannot open (or the program has none).
    HRESULT Initialize(LPCGUID device);
    // `level` is one of DSSCL_*: DS_OK, DSERR_INVALIDPARAM for a bad level or a handle that is not
    // a window, DSERR_UNINITIALIZED before Initialize.
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    // The primary buffer (DSBCAPS_PRIMARYBUFFER, no bytes, no format; the same object each time while
    // it lives) or a secondary buffer of a mixable PCM format (see Mixer.h) and DSBSIZE_MIN to
    // DSBSIZE_MAX bytes, silent, stopped at position 0, volume 0. Results: DS_OK;
    // DSERR_INVALIDPARAM for null pointers, a wrong dwSize, a reserved field or a size out of range;
    // DSERR_BADFORMAT for a format the mixer does not take; DSERR_UNSUPPORTED for 3D, pan,
    // frequency, notification and effect controls; DSERR_NOAGGREGATION; DSERR_UNINITIALIZED.
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer);
    // A secondary buffer sharing `original`'s samples, with its flags, format and volume, stopped at
    // position 0. DSERR_INVALIDPARAM for null pointers or a buffer of another device,
    // DSERR_INVALIDCALL for the primary buffer, DSERR_UNINITIALIZED.
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate);

    // Layer-internal: the back end (null before Initialize when none was given).
    dsound::Backend* GetBackend() { return backend.get(); }

protected:
    ~IDirectSound8() override;

private:
    std::unique_ptr<dsound::Backend> backend;
    std::shared_ptr<dsound::Mixer> mixer;
    bool initialized = false;
};
using LPDIRECTSOUND8 = IDirectSound8*;
