#include "graphics/SoundBufferStreaming.h"

#include <algorithm>
#include <cstring>

#include "graphics/DirectSound.h"
#include "platform/win32/Thread.h"

namespace dxlib {

namespace {

constexpr DWORD kRingMask = DirectSound::RingSize - 1;

std::atomic<SoundBufferStreaming::RefillSleepFunction> refillSleep{&Sleep};

}  // namespace

SoundBufferStreaming::RefillSleepFunction SoundBufferStreaming::SetRefillSleep(RefillSleepFunction sleep) {
    return refillSleep.exchange(sleep != nullptr ? sleep : &Sleep);
}

SoundBufferStreaming::SoundBufferStreaming(IDirectSoundBuffer* ring, const std::vector<BYTE>& pcm)
    : buffer(ring), data(pcm) {
    LONG volume = 0;
    buffer->GetVolume(&volume);
    ownVolume = volume;
    buffer->SetVolume(ownVolume + DirectSound::GetInstance()->GetGlobalVolume());
    InitializeCriticalSection(&lock);
    wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &ThreadMain, this, 0, nullptr));
}

SoundBufferStreaming::~SoundBufferStreaming() {
    stopRequested = true;
    {
        platform::CriticalSectionLock held(&lock);
        buffer->Stop();
    }
    SetEvent(wakeEvent);
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    CloseHandle(wakeEvent);
    DeleteCriticalSection(&lock);
    buffer->Release();
}

void SoundBufferStreaming::Play(DWORD offset) {
    Start(offset, false);
}

void SoundBufferStreaming::PlayLoop(DWORD offset) {
    Start(offset, true);
}

// The whole reset happens under the lock: the refill thread must never see a cursor of the new
// play against the positions of the old one.
void SoundBufferStreaming::Start(DWORD offset, bool loop) {
    platform::CriticalSectionLock held(&lock);
    Stop();
    buffer->SetCurrentPosition(0);
    readPos = offset;
    writePos = 0;
    loopFlag = loop;
    endMark = kNoMark;
    silenceBytes = 0;
    Fill(0, DirectSound::RingSize);
    buffer->Play(0, 0, DSBPLAY_LOOPING);  // the ring always loops
    SetEvent(wakeEvent);
}

void SoundBufferStreaming::Resume() {
    platform::CriticalSectionLock held(&lock);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    SetEvent(wakeEvent);
}

void SoundBufferStreaming::Stop() {
    platform::CriticalSectionLock held(&lock);
    buffer->Stop();
}

void SoundBufferStreaming::SetVolume(int volume) {
    platform::CriticalSectionLock held(&lock);
    ownVolume = volume;
    buffer->SetVolume(volume + DirectSound::GetInstance()->GetGlobalVolume());
}

bool SoundBufferStreaming::IsPlaying() {
    platform::CriticalSectionLock held(&lock);
    DWORD status = 0;
    return SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}

DWORD SoundBufferStreaming::Fill(DWORD position, DWORD count) {
    LPVOID parts[2] = {};
    DWORD sizes[2] = {};
    if (FAILED(buffer->Lock(position, count, &parts[0], &sizes[0], &parts[1], &sizes[1], 0))) return 0;
    const DWORD end = static_cast<DWORD>(data.size());
    readPos = std::min(readPos, end);
    DWORD ring = position;
    for (int i = 0; i < 2; ++i) {
        BYTE* out = static_cast<BYTE*>(parts[i]);
        DWORD filled = 0;
        while (filled < sizes[i]) {
            const DWORD space = sizes[i] - filled;
            if (readPos == end) {
                if (endMark == kNoMark) {
                    endMark = ring;
                    silenceBytes = 0;
                }
                std::memset(out + filled, 0, space);
                silenceBytes += space;
                ring = (ring + space) & kRingMask;
                break;
            }
            const DWORD copied = std::min(space, end - readPos);
            std::memcpy(out + filled, data.data() + readPos, copied);
            filled += copied;
            readPos += copied;
            ring = (ring + copied) & kRingMask;
            if (readPos == end && loopFlag) readPos = 0;  // a looping sound continues from its start
        }
    }
    buffer->Unlock(parts[0], sizes[0], parts[1], sizes[1]);
    return count;
}

bool SoundBufferStreaming::EnteredSilence(DWORD cursor) const {
    const std::uint64_t e = endMark;
    const std::uint64_t s = silenceBytes;
    if (e <= cursor && cursor < e + s) return true;
    // The silence wraps round the end of the ring.
    return e > cursor && e + s >= DirectSound::RingSize && cursor < ((e + s) & kRingMask);
}

unsigned SoundBufferStreaming::ThreadMain(void* self) {
    static_cast<SoundBufferStreaming*>(self)->Run();
    return 0;
}

void SoundBufferStreaming::Run() {
    while (!stopRequested) {
        WaitForSingleObject(wakeEvent, INFINITE);
        EnterCriticalSection(&lock);
        while (!stopRequested && IsPlaying()) {
            DWORD cursor = 0;
            buffer->GetCurrentPosition(&cursor, nullptr);
            if (endMark != kNoMark && EnteredSilence(cursor)) {
                Stop();
                break;
            }
            DWORD freeBytes = 0;
            if (cursor > writePos) freeBytes = cursor - writePos;
            if (cursor < writePos) freeBytes = cursor - writePos + DirectSound::RingSize;
            const DWORD count = freeBytes * 8 / 10;
            if (count > 0) writePos = (writePos + Fill(writePos, count)) & kRingMask;
            LeaveCriticalSection(&lock);
            refillSleep.load()(100);
            EnterCriticalSection(&lock);
        }
        LeaveCriticalSection(&lock);
    }
}

}  // namespace dxlib
