/*
 * Implements the device object. A COM registration lets CoCreateInstance make a device that has no
 * back end yet. Initialize obtains and opens the back end, which pulls from the device's own
 * mixer. The buffer calls check their arguments before the initialised state, so some bad
 * arguments are reported even before Initialize. The primary buffer is a single object recorded in
 * the mixer under its lock; secondary buffers get a fresh SampleStore filled with silence and join
 * that mixer.
 */
#include "platform/dsound/DirectSound8.h"

#include "platform/dsound/DirectSoundBuffer.h"

const CLSID CLSID_DirectSound8 = {
    0x3901CC3F, 0x84B5, 0x4FA4, {0xBA, 0x35, 0xAA, 0x81, 0x72, 0xB8, 0xA0, 0x9B}};
const IID IID_IDirectSound8 = {0xC50A7E93, 0xF395, 0x4834, {0x9E, 0xF6, 0x7F, 0xA9, 0x9D, 0xE5, 0x09, 0x66}};

namespace {

// Factory given to the COM registry: it serves only IID_IDirectSound8, and builds a device without
// a back end so that Initialize asks the environment for one.
HRESULT MakeDirectSound8(REFIID riid, LPVOID* object) {
    if (riid != IID_IDirectSound8) return E_NOINTERFACE;
    *object = new IDirectSound8();
    return S_OK;
}

// In the file that defines the CLSID, so that whoever names the class links its registration in.
const bool registered = platform::RegisterComClass(CLSID_DirectSound8, MakeDirectSound8);

// The flags a buffer may carry; anything else makes CreateSoundBuffer return DSERR_UNSUPPORTED.
constexpr DWORD kOfferedFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_LOCHARDWARE |
                                DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLVOLUME | DSBCAPS_STICKYFOCUS |
                                DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;

}  // namespace

IDirectSound8::IDirectSound8(std::unique_ptr<dsound::Backend> backend)
    : backend(std::move(backend)), mixer(std::make_shared<dsound::Mixer>()) {
    (void)registered;
}

IDirectSound8::~IDirectSound8() {
    // Buffers may outlive the device; they keep the mixer, which is no longer pulled.
    if (backend != nullptr) backend->Close();
}

HRESULT IDirectSound8::Initialize(LPCGUID device) {
    if (initialized) return DSERR_ALREADYINITIALIZED;
    // Only the default device, a null GUID, is served.
    if (device != nullptr) return DSERR_NODRIVER;
    // A back end passed to the constructor is kept. After a failed Open the back end stays set, so
    // a later Initialize retries Open on the same object instead of making a new one.
    if (backend == nullptr) backend = dsound::MakeBackend();
    if (backend == nullptr || !backend->Open(mixer)) return DSERR_NODRIVER;
    initialized = true;
    return DS_OK;
}

HRESULT IDirectSound8::SetCooperativeLevel(HWND window, DWORD level) {
    if (!initialized) return DSERR_UNINITIALIZED;
    // The range test relies on the DSSCL_ values being consecutive, from 1 to 4.
    if (!IsWindow(window) || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    mixer->cooperativeLevel = level;
    return DS_OK;
}

HRESULT IDirectSound8::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) {
    if (buffer == nullptr) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    // The output was cleared first, so every failure from here on leaves *buffer null.
    if (desc == nullptr || desc->dwSize != sizeof(DSBUFFERDESC) || desc->dwReserved != 0)
        return DSERR_INVALIDPARAM;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (!initialized) return DSERR_UNINITIALIZED;
    const DWORD flags = desc->dwFlags;
    // Checked before the offered-flags test, so this pair gives DSERR_INVALIDPARAM even when
    // unsupported bits are also set.
    if ((flags & DSBCAPS_LOCHARDWARE) && (flags & DSBCAPS_LOCSOFTWARE)) return DSERR_INVALIDPARAM;
    if (flags & ~kOfferedFlags) return DSERR_UNSUPPORTED;
    auto samples = std::make_shared<dsound::SampleStore>();
    if (flags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
        // The lock covers both the check and the store of mixer->primary, so callers on two
        // threads both receive the one primary object.
        std::lock_guard lock(mixer->mutex);
        if (mixer->primary != nullptr) {
            mixer->primary->AddRef();
            *buffer = mixer->primary;
            return DS_OK;
        }
        // The primary's format describes the mix: PCM, 2 channels, 44100 Hz, 44100 × 4 = 176400
        // bytes a second, 4-byte frames, 16 bits. Its bytes stay empty.
        samples->format = {WAVE_FORMAT_PCM, 2, dsound::kMixRate, dsound::kMixRate * 4, 4, 16, 0};
        *buffer = new IDirectSoundBuffer(mixer, flags, std::move(samples), 0);
        mixer->primary = *buffer;
        return DS_OK;
    }
    if (desc->lpwfxFormat == nullptr || desc->dwBufferBytes < DSBSIZE_MIN ||
        desc->dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    if (!dsound::IsMixableFormat(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
    samples->format = *desc->lpwfxFormat;
    // Only the base record is copied, so any extra bytes after it are not kept and cbSize must say
    // there are none.
    samples->format.cbSize = 0;
    // Filled with silence to match SampleStore::silent starting true: 0x80 for unsigned 8-bit
    // samples, 0 for 16-bit.
    samples->bytes.assign(desc->dwBufferBytes, desc->lpwfxFormat->wBitsPerSample == 8 ? 0x80 : 0);
    *buffer = new IDirectSoundBuffer(mixer, flags, std::move(samples), 0);
    return DS_OK;
}

HRESULT IDirectSound8::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) {
    if (duplicate == nullptr) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    // Comparing mixers rejects a buffer made by another device.
    if (original == nullptr || original->GetMixer() != mixer) return DSERR_INVALIDPARAM;
    if (!initialized) return DSERR_UNINITIALIZED;
    if (original->IsPrimary()) return DSERR_INVALIDCALL;
    *duplicate = original->Duplicate();
    return DS_OK;
}
