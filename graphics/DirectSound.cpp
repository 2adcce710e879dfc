#include "graphics/DirectSound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "framework/DataFileError.h"
#include "graphics/SoundBuffer.h"
#include "graphics/SoundBufferStreaming.h"
#include "platform/win32/WideStdio.h"
#include "platform/winmm/Mmio.h"

namespace dxlib {

namespace {

constexpr DWORD kBufferFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;  // 0x8088
constexpr DWORD kPrimaryFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;                     // 0x81

constexpr WAVEFORMATEX kCdFormat = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

void PutDword(std::vector<std::uint8_t>& out, DWORD v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// The 62-byte image of one silent stereo frame, with a "fact" chunk before "data".
std::vector<std::uint8_t> SilentWave() {
    std::vector<std::uint8_t> wav;
    PutTag(wav, "RIFF");
    PutDword(wav, 54);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutDword(wav, 18);
    const auto* format = reinterpret_cast<const std::uint8_t*>(&kCdFormat);
    wav.insert(wav.end(), format, format + sizeof kCdFormat);
    PutTag(wav, "fact");
    PutDword(wav, 4);
    PutDword(wav, 1);
    PutTag(wav, "data");
    PutDword(wav, 4);
    PutDword(wav, 0);
    return wav;
}

// ParseWave's refusals in words, for the file's author.
const char* WaveProblem(int parsed) {
    switch (parsed) {
        case 1:
            return "not a RIFF \"WAVE\" image";
        case 2:
            return "no \"fmt \" chunk";
        case 3:
            return "the \"fmt \" chunk cannot be read (under 16 bytes, or a block align or byte rate of 0)";
        case 4:
            return "no \"data\" chunk, or one that runs past the end";
        default:
            return "an empty \"data\" chunk";
    }
}

}  // namespace

DirectSound* DirectSound::GetInstance() {
    static DirectSound instance;
    return &instance;
}

DirectSound::DirectSound() {
    // Builds the window registry before this singleton, so that it is destroyed after it: the
    // destructor hands the window its cooperative level back.
    IsWindow(nullptr);
    InitializeCriticalSection(&lock);
}

DirectSound::~DirectSound() {
    if (device != nullptr && window != nullptr) device->SetCooperativeLevel(window, DSSCL_NORMAL);
    delete keepAliveSound;
    {
        platform::CriticalSectionLock held(&lock);
        liveBuffers.clear();
    }
    if (primary != nullptr) primary->Release();
    if (device != nullptr) device->Release();
    DeleteCriticalSection(&lock);
}

int DirectSound::Initialize(HWND newWindow) {
    if (device != nullptr) return 0;
    IDirectSound8* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DirectSound8, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_IDirectSound8, reinterpret_cast<LPVOID*>(&made)))) {
        return 1;
    }
    struct Releaser {
        IDirectSound8* device;
        ~Releaser() {
            if (device != nullptr) device->Release();
        }
    } pending{made};
    if (FAILED(made->Initialize(nullptr))) return 1;
    if (FAILED(made->SetCooperativeLevel(newWindow, DSSCL_PRIORITY))) return 2;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = kPrimaryFlags;
    IDirectSoundBuffer* madePrimary = nullptr;
    if (FAILED(made->CreateSoundBuffer(&desc, &madePrimary, nullptr))) return 3;
    WAVEFORMATEX format = kCdFormat;
    if (FAILED(madePrimary->SetFormat(&format))) {
        madePrimary->Release();
        return 4;
    }
    window = newWindow;
    device = std::exchange(pending.device, nullptr);
    primary = madePrimary;
    {
        platform::CriticalSectionLock held(&lock);
        globalVolume = 0;
    }
    const std::vector<std::uint8_t> silence = SilentWave();
    keepAliveSound = CreateSoundFromMemory(silence.data(), static_cast<DWORD>(silence.size()));
    if (keepAliveSound != nullptr) keepAliveSound->PlayLoop(0);
    return 0;
}

int DirectSound::ParseWave(WAVEFORMATEX& format, const std::uint8_t* bytes, DWORD count,
                           std::vector<BYTE>& pcm) {
    if (bytes == nullptr || count > 0x7FFFFFFF) return 1;
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<HPSTR>(const_cast<std::uint8_t*>(bytes));  // opened read-only
    info.cchBuffer = static_cast<LONG>(count);
    HMMIO mmio = mmioOpenW(nullptr, &info, MMIO_READ);
    if (mmio == nullptr) return 1;
    struct Closer {
        HMMIO mmio;
        ~Closer() { mmioClose(mmio, 0); }
    } closer{mmio};

    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(mmio, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return 1;
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(mmio, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return 2;
    // A 16-byte PCM format has no extra-size field: read no further than the chunk.
    format = {};
    if (chunk.cksize < 16) return 3;
    const LONG wanted = static_cast<LONG>(std::min<DWORD>(chunk.cksize, sizeof format));
    if (mmioRead(mmio, reinterpret_cast<HPSTR>(&format), wanted) != wanted) return 3;
    // Patched archives may carry broken headers; these two would divide by zero further on.
    if (format.nBlockAlign == 0 || format.nAvgBytesPerSec == 0) return 3;
    mmioAscend(mmio, &chunk, 0);
    for (;;) {
        chunk = {};
        if (mmioDescend(mmio, &chunk, &riff, 0) != MMSYSERR_NOERROR) return 4;
        if (chunk.ckid == mmioFOURCC('d', 'a', 't', 'a')) break;
        if (mmioAscend(mmio, &chunk, 0) != MMSYSERR_NOERROR) return 4;
    }
    if (chunk.cksize == 0) return 5;
    // A chunk that claims more bytes than the image holds is a truncated file.
    if (std::uint64_t{chunk.dwDataOffset} + chunk.cksize > count) return 4;
    pcm.resize(chunk.cksize);
    if (mmioRead(mmio, reinterpret_cast<HPSTR>(pcm.data()), static_cast<LONG>(chunk.cksize)) !=
        static_cast<LONG>(chunk.cksize)) {
        return 4;
    }
    return 0;
}

IDirectSoundBuffer* DirectSound::CreateBuffer(const WAVEFORMATEX& format, DWORD bytes) {
    if (device == nullptr) return nullptr;
    WAVEFORMATEX copy = format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = kBufferFlags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &copy;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr))) return nullptr;
    return buffer;
}

ISoundBuffer* DirectSound::CreateSoundFromMemory(const std::uint8_t* bytes, DWORD count) {
    WAVEFORMATEX format{};
    std::vector<BYTE> pcm;
    if (ParseWave(format, bytes, count, pcm) != 0) return nullptr;
    return CreateStatic(format, pcm);
}

ISoundBuffer* DirectSound::CreateStreamingFromMemory(const std::uint8_t* bytes, DWORD count) {
    WAVEFORMATEX format{};
    std::vector<BYTE> pcm;
    if (ParseWave(format, bytes, count, pcm) != 0) return nullptr;
    return CreateStreaming(format, pcm);
}

ISoundBuffer* DirectSound::CreateStatic(const WAVEFORMATEX& format, const std::vector<BYTE>& pcm) {
    if (pcm.empty()) return nullptr;
    const DWORD size = static_cast<DWORD>(pcm.size());
    IDirectSoundBuffer* buffer = CreateBuffer(format, size);
    if (buffer == nullptr) return nullptr;
    LPVOID parts[2] = {};
    DWORD sizes[2] = {};
    if (FAILED(buffer->Lock(0, size, &parts[0], &sizes[0], &parts[1], &sizes[1], 0))) {
        buffer->Release();
        return nullptr;
    }
    std::memcpy(parts[0], pcm.data(), sizes[0]);
    if (sizes[1] > 0) std::memcpy(parts[1], pcm.data() + sizes[0], sizes[1]);
    buffer->Unlock(parts[0], sizes[0], parts[1], sizes[1]);
    return new SoundBuffer(buffer);
}

ISoundBuffer* DirectSound::CreateStreaming(const WAVEFORMATEX& format, const std::vector<BYTE>& pcm) {
    IDirectSoundBuffer* buffer = CreateBuffer(format, RingSize);
    if (buffer == nullptr) return nullptr;
    return new SoundBufferStreaming(buffer, pcm);
}

ISoundBuffer* DirectSound::LoadSound(common::IFileLoader* loader, const std::wstring& name) {
    return LoadAndCreate(loader, name, false);
}

ISoundBuffer* DirectSound::LoadStreamingSound(common::IFileLoader* loader, const std::wstring& name) {
    return LoadAndCreate(loader, name, true);
}

ISoundBuffer* DirectSound::LoadAndCreate(common::IFileLoader* loader, const std::wstring& name,
                                         bool streaming) {
    std::vector<std::uint8_t> bytes;
    if (loader != nullptr) {
        if (loader->Load(bytes, name, 0, 0) != 0) return nullptr;
    } else {
        std::FILE* file = _wfopen(name.c_str(), L"rb");
        if (file == nullptr) return nullptr;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
        if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
        const long size = std::ftell(file);
        if (size <= 0 || size > 0x7FFFFFFF || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
        bytes.resize(static_cast<std::size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return nullptr;
    }
    if (bytes.empty()) {
        gmlib::ReportEmpty(loader, name);
        return nullptr;
    }
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF));
    WAVEFORMATEX format{};
    std::vector<BYTE> pcm;
    if (const int parsed = ParseWave(format, bytes.data(), count, pcm); parsed != 0) {
        gmlib::ReportFileError(gmlib::ArchivePath(loader, name), 0, "", WaveProblem(parsed));
        return nullptr;
    }
    return streaming ? CreateStreaming(format, pcm) : CreateStatic(format, pcm);
}

void DirectSound::SetGlobalVolume(int volume) {
    platform::CriticalSectionLock held(&lock);
    for (IDirectSoundBuffer* buffer : liveBuffers) {
        LONG current = 0;
        buffer->GetVolume(&current);
        buffer->SetVolume(current + (volume - globalVolume));
    }
    globalVolume = volume;
}

int DirectSound::GetGlobalVolume() {
    platform::CriticalSectionLock held(&lock);
    return globalVolume;
}

void DirectSound::AddBuffer(IDirectSoundBuffer* buffer, int ownVolume) {
    platform::CriticalSectionLock held(&lock);
    buffer->SetVolume(ownVolume + globalVolume);
    liveBuffers.push_back(buffer);
}

void DirectSound::RemoveBuffer(IDirectSoundBuffer* buffer) {
    platform::CriticalSectionLock held(&lock);
    const auto found = std::find(liveBuffers.begin(), liveBuffers.end(), buffer);
    if (found != liveBuffers.end()) liveBuffers.erase(found);
}

std::size_t DirectSound::LiveBufferCount() {
    platform::CriticalSectionLock held(&lock);
    return liveBuffers.size();
}

}  // namespace dxlib
