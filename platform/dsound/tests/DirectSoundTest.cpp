// The device and buffer calls: argument checks, results and the state they leave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/dsound/tests/SoundTestSupport.h"
#include "platform/dsound/tests/TestWindow.h"

namespace {

using dsoundtest::MakeBuffer;
using dsoundtest::NullDevice;
using dsoundtest::Pcm;

TEST(DirectSound8, CoCreateInstance_GivesADeviceOnTheChosenBackEnd) {
    // The variable is set before CoCreateInstance so the device comes up on the null back end,
    // which Of confirms after Initialize; it is removed again at the end so later tests make no
    // choice of back end.
    ASSERT_EQ(setenv("TORNELIX_DSOUND", "null", 1), 0);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IDirectSound8* device = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DirectSound8, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                               IID_IDirectSound8, reinterpret_cast<LPVOID*>(&device)),
              S_OK);
    ASSERT_NE(device, nullptr);
    dsoundtest::TestWindow window;
    // A valid window and level are still refused while the device has not been initialised.
    EXPECT_EQ(device->SetCooperativeLevel(window.handle, DSSCL_PRIORITY), DSERR_UNINITIALIZED);
    EXPECT_EQ(device->Initialize(nullptr), DS_OK);
    EXPECT_NE(dsoundnull::Of(device), nullptr);
    // A second Initialize is refused rather than reopening the back end.
    EXPECT_EQ(device->Initialize(nullptr), DSERR_ALREADYINITIALIZED);
    // Both a null window and an unknown level value (5) give DSERR_INVALIDPARAM, and neither stops
    // the valid call that follows.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(window.handle, 5), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(window.handle, DSSCL_PRIORITY), DS_OK);
    device->Release();
    CoUninitialize();
    unsetenv("TORNELIX_DSOUND");

    // With failOpen the back end's Open fails, which Initialize reports as DSERR_NODRIVER.
    auto failing = std::make_unique<dsoundnull::NullBackend>();
    failing->failOpen = true;
    IDirectSound8* noOutput = new IDirectSound8(std::move(failing));
    EXPECT_EQ(noOutput->Initialize(nullptr), DSERR_NODRIVER);
    // A non-null device GUID changes nothing: the failing back end still gives DSERR_NODRIVER.
    GUID other{1, 2, 3, {}};
    EXPECT_EQ(noOutput->Initialize(&other), DSERR_NODRIVER);
    noOutput->Release();
}

TEST(DirectSound8, CreateSoundBuffer_ChecksTheDescription) {
    NullDevice sound;
    WAVEFORMATEX good = Pcm(22050, 16, 2);
    // Each variant below differs from the good 22050 Hz 16-bit stereo format in one field, so each
    // case tests one check.
    WAVEFORMATEX zeroAlign = good;
    zeroAlign.nBlockAlign = 0;
    WAVEFORMATEX zeroRate = good;
    zeroRate.nAvgBytesPerSec = 0;
    WAVEFORMATEX threeChannels = Pcm(22050, 16, 3);
    WAVEFORMATEX bits24 = Pcm(22050, 24, 1);
    // An 8-bit mono format at 200001 Hz, refused as too fast.
    WAVEFORMATEX tooFast = Pcm(200001, 8, 1);
    WAVEFORMATEX notPcm = good;
    notPcm.wFormatTag = 3;
    struct Case {
        const char* name;
        DWORD size;
        DWORD flags;
        DWORD bytes;
        WAVEFORMATEX* format;
        HRESULT expected;
    };
    const DWORD usual = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;
    // The good format has a block align of 4, so 3 bytes is not a whole frame; the 3-channel and
    // 24-bit cases use 6 bytes, a whole number of their 6- and 3-byte frames, so only the format
    // itself can cause their refusal.
    const Case cases[] = {
        {"secondary", sizeof(DSBUFFERDESC), usual, 4, &good, DS_OK},
        {"short record", 20, usual, 4, &good, DSERR_INVALIDPARAM},
        {"too small", sizeof(DSBUFFERDESC), usual, 3, &good, DSERR_INVALIDPARAM},
        {"too large", sizeof(DSBUFFERDESC), usual, DSBSIZE_MAX + 1, &good, DSERR_INVALIDPARAM},
        {"no format", sizeof(DSBUFFERDESC), usual, 4, nullptr, DSERR_INVALIDPARAM},
        {"block align 0", sizeof(DSBUFFERDESC), usual, 4, &zeroAlign, DSERR_BADFORMAT},
        {"byte rate 0", sizeof(DSBUFFERDESC), usual, 4, &zeroRate, DSERR_BADFORMAT},
        {"3 channels", sizeof(DSBUFFERDESC), usual, 6, &threeChannels, DSERR_BADFORMAT},
        {"24 bits", sizeof(DSBUFFERDESC), usual, 6, &bits24, DSERR_BADFORMAT},
        {"rate too high", sizeof(DSBUFFERDESC), usual, 4, &tooFast, DSERR_BADFORMAT},
        {"not PCM", sizeof(DSBUFFERDESC), usual, 4, &notPcm, DSERR_BADFORMAT},
        {"both locations", sizeof(DSBUFFERDESC), usual | DSBCAPS_LOCHARDWARE, 4, &good, DSERR_INVALIDPARAM},
        {"3D", sizeof(DSBUFFERDESC), usual | DSBCAPS_CTRL3D, 4, &good, DSERR_UNSUPPORTED},
        {"primary with bytes", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 4, nullptr, DSERR_INVALIDPARAM},
        {"primary with format", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, &good, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DSBUFFERDESC desc{};
        desc.dwSize = c.size;
        desc.dwFlags = c.flags;
        desc.dwBufferBytes = c.bytes;
        desc.lpwfxFormat = c.format;
        // The pointer starts as a non-null dummy so the check below proves that every refused call
        // writes null into it.
        IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(sound.device->CreateSoundBuffer(&desc, &buffer, nullptr), c.expected);
        EXPECT_EQ(buffer != nullptr, c.expected == DS_OK);
        if (buffer != nullptr) {
            WAVEFORMATEX format{};
            DWORD written = 0;
            EXPECT_EQ(buffer->GetFormat(&format, sizeof format, &written), DS_OK);
            // GetFormat hands back exactly the format the buffer was described with and reports
            // writing one WAVEFORMATEX.
            EXPECT_EQ(std::memcmp(&format, c.format, sizeof format), 0);
            EXPECT_EQ(written, sizeof(WAVEFORMATEX));
            buffer->Release();
        }
    }
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 4;
    desc.lpwfxFormat = &good;
    IDirectSoundBuffer* buffer = nullptr;
    // Any outer object given for aggregation is refused with DSERR_NOAGGREGATION.
    EXPECT_EQ(sound.device->CreateSoundBuffer(&desc, &buffer, reinterpret_cast<LPUNKNOWN>(sound.device)),
              DSERR_NOAGGREGATION);
    EXPECT_EQ(sound.device->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(sound.device->CreateSoundBuffer(&desc, nullptr, nullptr), DSERR_INVALIDPARAM);
    // A device that was never initialised refuses to create buffers at all.
    IDirectSound8* fresh = new IDirectSound8(std::make_unique<dsoundnull::NullBackend>());
    EXPECT_EQ(fresh->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_UNINITIALIZED);
    fresh->Release();
}

TEST(DirectSound8, PrimaryBuffer_TakesFormatAndVolumeOnly) {
    NullDevice sound;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    IDirectSoundBuffer* primary = nullptr;
    // A primary buffer takes neither a byte count nor a format.
    ASSERT_EQ(sound.device->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    IDirectSoundBuffer* again = nullptr;
    // Asking again yields the same object, so releasing `again` only drops the extra reference and
    // `primary` stays usable.
    ASSERT_EQ(sound.device->CreateSoundBuffer(&desc, &again, nullptr), DS_OK);
    EXPECT_EQ(again, primary);
    again->Release();

    WAVEFORMATEX format = Pcm(44100, 16, 2);
    // Setting the primary format needs the priority cooperative level first.
    EXPECT_EQ(primary->SetFormat(&format), DSERR_PRIOLEVELNEEDED);
    dsoundtest::TestWindow window;
    ASSERT_EQ(sound.device->SetCooperativeLevel(window.handle, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX bad = format;
    bad.nBlockAlign = 0;
    EXPECT_EQ(primary->SetFormat(&bad), DSERR_BADFORMAT);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    WAVEFORMATEX read{};
    // GetFormat refuses room that is one byte short of a WAVEFORMATEX.
    EXPECT_EQ(primary->GetFormat(&read, sizeof read - 1, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(primary->GetFormat(&read, sizeof read, nullptr), DS_OK);
    EXPECT_EQ(std::memcmp(&read, &format, sizeof read), 0);

    DWORD status = 0;
    LPVOID p = nullptr;
    DWORD n = 0;
    // The primary buffer refuses playing, locking, status and duplication; the failed duplicate
    // leaves the out pointer null.
    EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->GetStatus(&status), DSERR_INVALIDCALL);
    IDirectSoundBuffer* copy = nullptr;
    EXPECT_EQ(sound.device->DuplicateSoundBuffer(primary, &copy), DSERR_INVALIDCALL);
    EXPECT_EQ(copy, nullptr);
    primary->Release();
}

// Volumes run from -10000 to 0 in hundredths of a decibel and need DSBCAPS_CTRLVOLUME, which
// MakeBuffer sets.
TEST(DirectSoundBuffer, Volume_AcceptsOnlyItsRangeWithTheControl) {
    NullDevice sound;
    IDirectSoundBuffer* buffer = MakeBuffer(sound.device, Pcm(44100, 16, 1), std::vector<BYTE>(8));
    const struct {
        LONG volume;
        HRESULT expected;
    } cases[] = {
        {0, DS_OK}, {-10000, DS_OK}, {-1000, DS_OK}, {1, DSERR_INVALIDPARAM}, {-10001, DSERR_INVALIDPARAM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        // Resetting to -500 in each round makes a refused value visible as an unchanged -500.
        ASSERT_EQ(buffer->SetVolume(-500), DS_OK);
        EXPECT_EQ(buffer->SetVolume(c.volume), c.expected);
        LONG volume = 1;
        EXPECT_EQ(buffer->GetVolume(&volume), DS_OK);
        EXPECT_EQ(volume, c.expected == DS_OK ? c.volume : -500);  // a refused volume changes nothing
    }
    buffer->Release();

    // This description has no flags, so the buffer has no volume control.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 4;
    WAVEFORMATEX format = Pcm(44100, 16, 1);
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* plain = nullptr;
    ASSERT_EQ(sound.device->CreateSoundBuffer(&desc, &plain, nullptr), DS_OK);
    LONG volume = 0;
    EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->GetVolume(&volume), DSERR_CONTROLUNAVAIL);
    plain->Release();
}

TEST(DirectSoundBuffer, Lock_GivesTwoRegionsAtTheWrapAndOneLockAtATime) {
    NullDevice sound;
    std::vector<BYTE> bytes(16);
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<BYTE>(i);
    // Sixteen bytes of 16-bit stereo are four frames of four bytes each.
    IDirectSoundBuffer* buffer = MakeBuffer(sound.device, Pcm(44100, 16, 2), bytes);
    LPVOID p1 = nullptr;
    LPVOID p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // Eight bytes from offset 12 run past the end: bytes 12 to 15 form the first region and bytes
    // 0 to 3 the second.
    ASSERT_EQ(buffer->Lock(12, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(p1)[0], 12);  // the regions show what the buffer holds
    EXPECT_EQ(static_cast<BYTE*>(p2)[0], 0);
    LPVOID q1 = nullptr;
    DWORD m1 = 0;
    // A second lock while one is outstanding is refused.
    EXPECT_EQ(buffer->Lock(0, 4, &q1, &m1, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    std::memset(p1, 0xAA, 4);
    std::memset(p2, 0xBB, 4);
    // Unlock checks that the pointers match the lock in order, and that no region length exceeds
    // what was locked.
    EXPECT_EQ(buffer->Unlock(p2, 4, p1, 4), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(p1, 5, p2, 4), DSERR_INVALIDPARAM);
    // Only 2 of the second region's 4 bytes are handed back, so bytes 0 and 1 take 0xBB while
    // bytes 2 and 3 keep 2 and 3, as the full read below shows.
    ASSERT_EQ(buffer->Unlock(p1, 4, p2, 2), DS_OK);  // only what was written back counts
    // The lock was already released, so a repeat Unlock is an invalid call.
    EXPECT_EQ(buffer->Unlock(p1, 4, p2, 2), DSERR_INVALIDCALL);

    // A lock that ends exactly at the buffer's end needs no second region and leaves its pointer
    // null.
    ASSERT_EQ(buffer->Lock(0, 16, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 16u);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(p2, nullptr);
    const BYTE* all = static_cast<BYTE*>(p1);
    EXPECT_EQ(std::vector<BYTE>(all, all + 16),
              (std::vector<BYTE>{0xBB, 0xBB, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xAA, 0xAA, 0xAA, 0xAA}));
    // Handing back zero bytes still releases the lock.
    ASSERT_EQ(buffer->Unlock(p1, 0, nullptr, 0), DS_OK);

    const struct {
        const char* name;
        DWORD offset;
        DWORD bytes;
        bool second;
        DWORD flags;
    } refused[] = {{"offset at the end", 16, 4, true, 0},
                   {"no bytes", 0, 0, true, 0},
                   {"more than the buffer", 0, 17, true, 0},
                   {"wrap without a second region", 12, 8, false, 0},
                   {"flags", 0, 4, true, 1}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buffer->Lock(c.offset, c.bytes, &p1, &n1, c.second ? &p2 : nullptr,
                               c.second ? &n2 : nullptr, c.flags),
                  DSERR_INVALIDPARAM);
    }
    // Position 16 equals the buffer size and is out of range.
    EXPECT_EQ(buffer->SetCurrentPosition(16), DSERR_INVALIDPARAM);
    // With 4-byte frames, 7 lies inside frame 1, so the cursor becomes byte 4.
    EXPECT_EQ(buffer->SetCurrentPosition(7), DS_OK);  // rounded down to frame 1
    DWORD play = 0;
    DWORD write = 0;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 4u);
    EXPECT_EQ(write, 4u);  // stopped: the write cursor is the play cursor
    // Play refuses a nonzero first argument and a flags value of 2.
    EXPECT_EQ(buffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 0, 2), DSERR_INVALIDPARAM);
    buffer->Release();
}

}  // namespace
