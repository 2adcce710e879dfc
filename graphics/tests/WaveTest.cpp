// WAV images: what ParseWave reads from each fixture, and which of them become sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "graphics/tests/SoundDevice.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/tests/FuzzCorpus.h"

extern int WaveFuzzOne(const std::uint8_t* data, std::size_t size);

namespace {

using dxlib::DirectSound;
using dxlib::ISoundBuffer;

struct WaveCase {
    const char* file;
    int result;
    WORD channels = 0;
    DWORD rate = 0;
    WORD bits = 0;
    std::size_t pcmBytes = 0;
    bool playable = false;  // the device takes the format
};

const WaveCase kWaveCases[] = {
    {"pcm16_stereo.wav", 0, 2, 44100, 16, 40, true},
    {"pcm8_mono_odd.wav", 0, 1, 22050, 8, 7, true},       // odd data size with its pad byte
    {"pcm16_mono_fmt16.wav", 0, 1, 11025, 16, 10, true},  // a 16-byte format chunk
    {"pcm8_stereo_list.wav", 0, 2, 8000, 8, 12, true},    // an odd "LIST" chunk between format and data
    {"extra_chunks.wav", 0, 1, 44100, 16, 6, true},       // chunks before the format and after it
    {"three_channels.wav", 0, 3, 44100, 16, 6, false},
    {"bits24.wav", 0, 1, 44100, 24, 6, false},
    {"not_wave.wav", 1},
    {"no_fmt.wav", 2},
    {"short_fmt.wav", 3},
    {"zero_block_align.wav", 3},
    {"zero_byte_rate.wav", 3},
    {"no_data.wav", 4},
    {"data_outside_riff.wav", 4},
    {"truncated.wav", 4},  // "data" claims 100 bytes, 60 are there
    {"empty_data.wav", 5},
};

TEST(Wave, ParseWave_ReadsFormatAndSamplesOrRefuses) {
    soundtest::NullSound();
    const std::size_t live = DirectSound::GetInstance()->LiveBufferCount();
    for (const WaveCase& c : kWaveCases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> bytes =
            corpus::ReadBytes(std::string(TEST_FIXTURES_DIR "/wave/") + c.file);
        ASSERT_FALSE(bytes.empty());
        WAVEFORMATEX format{};
        std::vector<BYTE> pcm;
        EXPECT_EQ(DirectSound::ParseWave(format, bytes.data(), static_cast<DWORD>(bytes.size()), pcm),
                  c.result);
        if (c.result == 0) {
            EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
            EXPECT_EQ(format.nChannels, c.channels);
            EXPECT_EQ(format.nSamplesPerSec, c.rate);
            EXPECT_EQ(format.wBitsPerSample, c.bits);
            EXPECT_EQ(format.cbSize, 0);
            EXPECT_EQ(pcm.size(), c.pcmBytes);
        }
        std::unique_ptr<ISoundBuffer> sound(soundtest::MakeSound(bytes));
        EXPECT_EQ(sound != nullptr, c.playable);
        std::unique_ptr<ISoundBuffer> stream(DirectSound::GetInstance()->CreateStreamingFromMemory(
            bytes.data(), static_cast<DWORD>(bytes.size())));
        EXPECT_EQ(stream != nullptr, c.playable);
    }
    EXPECT_EQ(DirectSound::GetInstance()->LiveBufferCount(), live);
}

TEST(Wave, ParseWave_SamplesAreTheDataChunk) {
    const std::vector<std::uint8_t> bytes = corpus::ReadBytes(TEST_FIXTURES_DIR "/wave/pcm8_stereo_list.wav");
    WAVEFORMATEX format{};
    std::vector<BYTE> pcm;
    ASSERT_EQ(DirectSound::ParseWave(format, bytes.data(), static_cast<DWORD>(bytes.size()), pcm), 0);
    EXPECT_EQ(pcm, (std::vector<BYTE>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}));
    EXPECT_EQ(format.nBlockAlign, 2);
    EXPECT_EQ(format.nAvgBytesPerSec, 16000u);
}

// A loader that serves names from a map, and fails (code 2) for others.
class MapLoader : public common::IFileLoader {
public:
    std::map<std::wstring, std::vector<std::uint8_t>> files;
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t offset,
                            std::uint32_t length) override {
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(length, 0u);
        const auto found = files.find(name);
        if (found == files.end()) return 2;
        out = found->second;
        return 0;
    }
};

TEST(Wave, LoadSound_GivesNullForMissingEmptyOrBadFiles) {
    soundtest::NullSound();
    DirectSound* sound = DirectSound::GetInstance();
    MapLoader loader;
    loader.files[L"se\\hit.wav"] = soundtest::Wave(44100, 16, 1, soundtest::Pcm16({1, 2, 3}));
    loader.files[L"se\\empty.wav"] = {};
    loader.files[L"se\\bad.wav"] = corpus::ReadBytes(TEST_FIXTURES_DIR "/wave/truncated.wav");
    const std::wstring disk = platform::FromHostPath(TEST_FIXTURES_DIR "/wave/pcm16_stereo.wav");
    const std::wstring missing = platform::FromHostPath(TEST_FIXTURES_DIR "/wave/missing.wav");
    struct Case {
        const char* name;
        common::IFileLoader* loader;
        std::wstring file;
        bool loads;
    };
    const Case cases[] = {
        {"from the loader", &loader, L"se\\hit.wav", true},
        {"missing in the loader", &loader, L"se\\none.wav", false},
        {"empty file", &loader, L"se\\empty.wav", false},
        {"bad file", &loader, L"se\\bad.wav", false},
        {"from disk", nullptr, disk, true},
        {"missing on disk", nullptr, missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ISoundBuffer> once(sound->LoadSound(c.loader, c.file));
        std::unique_ptr<ISoundBuffer> streamed(sound->LoadStreamingSound(c.loader, c.file));
        EXPECT_EQ(once != nullptr, c.loads);
        EXPECT_EQ(streamed != nullptr, c.loads);
    }
}

TEST(WaveFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/wave_corpus", WaveFuzzOne), 0);
}

TEST(WaveFuzzCorpus, EveryTruncationAndBitFlipOfTheHeaderIsHandled) {
    const std::vector<std::uint8_t> known = corpus::ReadBytes(TEST_FIXTURES_DIR "/wave/pcm8_stereo_list.wav");
    for (std::size_t size = 0; size <= known.size(); ++size)
        ASSERT_EQ(0, WaveFuzzOne(known.data(), size)) << size;
    for (std::size_t i = 0; i < 44; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> flipped = known;
            flipped[i] = static_cast<std::uint8_t>(flipped[i] ^ (1 << bit));
            ASSERT_EQ(0, WaveFuzzOne(flipped.data(), flipped.size())) << i << ":" << bit;
        }
    }
}

}  // namespace
