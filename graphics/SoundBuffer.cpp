#include "graphics/SoundBuffer.h"

#include <cstdint>

#include "graphics/DirectSound.h"

namespace dxlib {

DWORD MsecToBytesOf(IDirectSoundBuffer* buffer, DWORD milliseconds) {
    WAVEFORMATEX format{};
    if (FAILED(buffer->GetFormat(&format, sizeof format, nullptr)) || format.nBlockAlign == 0) return 0;
    const std::uint64_t bytes = std::uint64_t{format.nAvgBytesPerSec} * milliseconds / 1000;
    return static_cast<DWORD>(bytes - bytes % format.nBlockAlign);
}

SoundBuffer::SoundBuffer(IDirectSoundBuffer* buffer) : buffer(buffer) {
    LONG volume = 0;
    buffer->GetVolume(&volume);
    ownVolume = volume;
    DirectSound::GetInstance()->AddBuffer(buffer, ownVolume);
}

SoundBuffer::~SoundBuffer() {
    buffer->Stop();
    DirectSound::GetInstance()->RemoveBuffer(buffer);
    buffer->Release();
}

void SoundBuffer::Play(DWORD offset) {
    loopFlag = false;
    buffer->Stop();
    buffer->SetCurrentPosition(offset);
    buffer->Play(0, 0, 0);
}

void SoundBuffer::PlayLoop(DWORD offset) {
    loopFlag = true;
    buffer->Stop();
    buffer->SetCurrentPosition(offset);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
}

ISoundBuffer* SoundBuffer::Duplicate() {
    IDirectSound8* device = DirectSound::GetInstance()->GetDevice();
    IDirectSoundBuffer* copy = nullptr;
    if (device == nullptr || FAILED(device->DuplicateSoundBuffer(buffer, &copy)) || copy == nullptr)
        return nullptr;
    copy->SetVolume(ownVolume);
    return new SoundBuffer(copy);
}

void SoundBuffer::Resume() {
    buffer->Play(0, 0, loopFlag ? DSBPLAY_LOOPING : 0);
}

void SoundBuffer::Stop() {
    buffer->Stop();
}

void SoundBuffer::SetVolume(int volume) {
    ownVolume = volume;
    buffer->SetVolume(volume + DirectSound::GetInstance()->GetGlobalVolume());
}

bool SoundBuffer::IsPlaying() {
    DWORD status = 0;
    return SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}

}  // namespace dxlib
