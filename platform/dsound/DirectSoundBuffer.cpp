/*
 * Implements the buffer calls over a Voice stored inside each buffer. A secondary buffer registers
 * that Voice with the shared mixer by address at construction and removes it in the destructor.
 * Every state change takes the mixer's mutex, so the back end's Mix never sees a half-made change.
 * Lock hands out a private staging copy that Unlock writes back. Duplicates share one SampleStore,
 * so bytes written through one buffer are heard in all of them. The primary buffer uses its Voice
 * only for format and volume; its volume becomes the mixer's master gain.
 */
#include "platform/dsound/DirectSoundBuffer.h"

#include <algorithm>
#include <cstring>

IDirectSoundBuffer::IDirectSoundBuffer(std::shared_ptr<dsound::Mixer> mixer, DWORD flags,
                                       std::shared_ptr<dsound::SampleStore> samples, LONG volume)
    : mixer(std::move(mixer)), flags(flags) {
    voice.samples = std::move(samples);
    voice.volume = volume;
    voice.gain = dsound::VolumeGain(volume);
    // Source frames per output frame in 32.32 fixed point: 44100 Hz gives exactly 1 << 32, and
    // 22050 Hz gives 1 << 31, half a frame.
    voice.step = (std::uint64_t{voice.samples->format.nSamplesPerSec} << 32) / dsound::kMixRate;
    // Only secondaries are mixed. The mixer keeps &voice, so the destructor must remove it before
    // the Voice dies.
    if (!IsPrimary()) {
        std::lock_guard lock(this->mixer->mutex);
        this->mixer->Add(&voice);
    }
}

IDirectSoundBuffer::~IDirectSoundBuffer() {
    // Holding the lock keeps Mix from walking the voice list while this voice leaves it.
    std::lock_guard lock(mixer->mutex);
    if (IsPrimary()) {
        mixer->primary = nullptr;
        // With no primary buffer, the mix returns to unity gain.
        mixer->SetMasterGain(65536);
    } else {
        mixer->Remove(&voice);
    }
}

IDirectSoundBuffer* IDirectSoundBuffer::Duplicate() {
    LONG volume;
    {
        std::lock_guard lock(mixer->mutex);
        // Only the volume changes after construction and needs the lock; flags is const, and
        // voice.samples is assigned only in the constructor.
        volume = voice.volume;
    }
    return new IDirectSoundBuffer(mixer, flags, voice.samples, volume);
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(LPDWORD play, LPDWORD write) {
    if (IsPrimary()) return DSERR_INVALIDCALL;
    if (play == nullptr && write == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer->mutex);
    const WAVEFORMATEX& format = voice.samples->format;
    const DWORD size = voice.Frames() * format.nBlockAlign;
    // The play cursor is the whole-frame part of the position in bytes; the fraction is dropped.
    const DWORD cursor = static_cast<DWORD>(voice.position >> 32) * format.nBlockAlign;
    if (play != nullptr) *play = cursor;
    if (write != nullptr) {
        // 10 ms rounded up to whole frames: 44100 Hz gives 441 frames, and 22050 Hz gives (22050 +
        // 99) / 100 = 221. While playing, the write cursor wraps modulo the buffer size.
        const DWORD ahead = (format.nSamplesPerSec + 99) / 100 * format.nBlockAlign;
        *write = voice.playing ? static_cast<DWORD>((std::uint64_t{cursor} + ahead) % size) : cursor;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD allocated, LPDWORD written) {
    if (format == nullptr && written == nullptr) return DSERR_INVALIDPARAM;
    // A caller's buffer must hold at least the base record, the only part stored.
    if (format != nullptr && allocated < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer->mutex);
    if (format != nullptr) *format = voice.samples->format;
    if (written != nullptr) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LPLONG volume) {
    if (volume == nullptr) return DSERR_INVALIDPARAM;
    if (!(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    std::lock_guard lock(mixer->mutex);
    *volume = voice.volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(LPDWORD status) {
    if (status == nullptr) return DSERR_INVALIDPARAM;
    if (IsPrimary()) return DSERR_INVALIDCALL;
    std::lock_guard lock(mixer->mutex);
    *status = voice.playing ? DSBSTATUS_PLAYING | (voice.looping ? DSBSTATUS_LOOPING : 0) : 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* first, LPDWORD firstBytes, LPVOID* second,
                                 LPDWORD secondBytes, DWORD lockFlags) {
    if (IsPrimary()) return DSERR_INVALIDCALL;
    if (first == nullptr || firstBytes == nullptr || lockFlags != 0) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer->mutex);
    const std::vector<BYTE>& data = voice.samples->bytes;
    const DWORD size = static_cast<DWORD>(data.size());
    // A lock may cover the whole buffer. Example: with size 1000, offset 900 and 300 bytes, the
    // first region holds 100 bytes from 900 and the second 200 bytes from 0.
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    const DWORD firstLength = std::min(bytes, size - offset);
    if (firstLength < bytes && (second == nullptr || secondBytes == nullptr)) return DSERR_INVALIDPARAM;
    // Arguments are validated before the lock state, so a bad request on a locked buffer reports
    // DSERR_INVALIDPARAM.
    if (locked) return DSERR_INVALIDCALL;
    // Staging holds the first region followed by the wrapped part, so the second region begins at
    // staging + firstLength.
    staging.assign(data.begin() + offset, data.begin() + offset + firstLength);
    staging.insert(staging.end(), data.begin(), data.begin() + (bytes - firstLength));
    locked = true;
    lockOffset = offset;
    *first = staging.data();
    *firstBytes = firstLength;
    // Without a wrap the second region is null with 0 bytes.
    if (second != nullptr) *second = firstLength < bytes ? staging.data() + firstLength : nullptr;
    if (secondBytes != nullptr) *secondBytes = bytes - firstLength;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(LPVOID first, DWORD firstBytes, LPVOID second, DWORD secondBytes) {
    std::lock_guard lock(mixer->mutex);
    if (!locked) return DSERR_INVALIDCALL;
    std::vector<BYTE>& data = voice.samples->bytes;
    // Recomputes the split that Lock made, from the staging size and lockOffset.
    const DWORD firstLength =
        std::min(static_cast<DWORD>(staging.size()), static_cast<DWORD>(data.size()) - lockOffset);
    const DWORD secondLength = static_cast<DWORD>(staging.size()) - firstLength;
    // The regions must be the exact pointers Lock gave; smaller counts write back only a prefix of
    // each region, and the rest of the staging copy is dropped.
    if (first != staging.data() || firstBytes > firstLength) return DSERR_INVALIDPARAM;
    if (secondBytes > 0 && (second != staging.data() + firstLength || secondBytes > secondLength))
        return DSERR_INVALIDPARAM;
    std::memcpy(data.data() + lockOffset, staging.data(), firstBytes);
    std::memcpy(data.data(), staging.data() + firstLength, secondBytes);
    const BYTE silence = voice.samples->format.wBitsPerSample == 8 ? 0x80 : 0;
    auto isSilence = [&](BYTE b) { return b == silence; };
    // Checks only the bytes written back. The flag can only go from true to false here, which is
    // why it is just a hint.
    if (voice.samples->silent) {
        voice.samples->silent = std::all_of(staging.begin(), staging.begin() + firstBytes, isSilence) &&
                                std::all_of(staging.begin() + firstLength,
                                            staging.begin() + firstLength + secondBytes, isSilence);
    }
    locked = false;
    staging.clear();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD playFlags) {
    if (IsPrimary()) return DSERR_INVALIDCALL;
    if (reserved != 0 || priority != 0 || (playFlags & ~DSBPLAY_LOOPING) != 0) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer->mutex);
    // The position is not reset, so Play on a stopped buffer resumes where it stopped.
    voice.playing = true;
    voice.looping = (playFlags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
    if (IsPrimary()) return DSERR_INVALIDCALL;
    std::lock_guard lock(mixer->mutex);
    // Rounds down to a frame: with 4-byte frames, position 10 becomes frame 2, byte 8. Position 0
    // is always accepted.
    const DWORD frame = position / voice.samples->format.nBlockAlign;
    if (frame >= voice.Frames() && position != 0) return DSERR_INVALIDPARAM;
    voice.position = std::uint64_t{frame} << 32;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(LPCWAVEFORMATEX format) {
    if (!IsPrimary()) return DSERR_INVALIDCALL;
    if (format == nullptr) return DSERR_INVALIDPARAM;
    // cooperativeLevel is atomic and is read without the mutex. Only the primary's stored format
    // changes; the mix stays at 44.1 kHz stereo.
    if (mixer->cooperativeLevel < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    if (!dsound::IsMixableFormat(*format)) return DSERR_BADFORMAT;
    std::lock_guard lock(mixer->mutex);
    voice.samples->format = *format;
    voice.samples->format.cbSize = 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
    if (!(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer->mutex);
    voice.volume = volume;
    voice.gain = dsound::VolumeGain(volume);
    // The primary's volume scales the whole mix through the master gain.
    if (IsPrimary()) mixer->SetMasterGain(voice.gain);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
    if (IsPrimary()) return DSERR_INVALIDCALL;
    std::lock_guard lock(mixer->mutex);
    voice.playing = false;
    return DS_OK;
}
