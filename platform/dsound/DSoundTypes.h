// DirectSound constants and records with the platform's values.
#pragma once

#include "platform/win32/Com.h"
#include "platform/win32/WinTypes.h"
#include "platform/winmm/WaveFormat.h"

using LPLONG = LONG*;
using LPCGUID = const GUID*;

// DS_OK is S_OK itself, and the first failure codes reuse the general COM codes, so a caller that
// checks for those values sees the same meaning.
constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DSERR_NOAGGREGATION = CLASS_E_NOAGGREGATION;
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001E);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);
constexpr HRESULT DSERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88780082);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AA);

// The levels are consecutive and ordered: SetCooperativeLevel accepts only DSSCL_NORMAL to
// DSSCL_WRITEPRIMARY, and SetFormat needs a stored level of at least DSSCL_PRIORITY.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Creation flags. CreateSoundBuffer rejects LOCHARDWARE together with LOCSOFTWARE as invalid, and
// any bit outside its offered set, such as 3D, frequency, pan, notification or effects, as
// unsupported.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_CTRLFX = 0x00000200;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

// The only flag Play accepts; any other bit is DSERR_INVALIDPARAM.
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

// GetStatus reports PLAYING, with LOOPING added while a looping play runs, and 0 when stopped.
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

// SetVolume's range in hundredths of a decibel: VolumeGain gives 0 at the minimum and 65536,
// unity, at the maximum.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
// Bounds on dwBufferBytes for a secondary buffer; a primary buffer must ask for 0 bytes.
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
// Bounds on a format's nSamplesPerSec that IsMixableFormat enforces; the rate sets each voice's
// step.
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

// Field for field the platform's record; its size here is sizeof(DSBUFFERDESC), which differs from
// the platform's 36 bytes only by the 64-bit format pointer.
struct DSBUFFERDESC {
    // CreateSoundBuffer requires dwSize to equal sizeof(DSBUFFERDESC) and dwReserved to be 0;
    // lpwfxFormat must be null for the primary buffer and given for a secondary one.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
using LPCDSBUFFERDESC = const DSBUFFERDESC*;

// The creatable device class and its interface, for CoCreateInstance.
extern const CLSID CLSID_DirectSound8;
extern const IID IID_IDirectSound8;
