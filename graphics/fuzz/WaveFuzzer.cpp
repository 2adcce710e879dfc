// libFuzzer entry for the WAV reader: the input is a WAV image. Also compiled into the graphics
// tests (with TORNELIX_FUZZ_IN_TESTS, which leaves out the libFuzzer entry), which replay the
// checked-in corpus through WaveFuzzOne.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/DirectSound.h"

int WaveFuzzOne(const std::uint8_t* data, std::size_t size) {
    WAVEFORMATEX format{};
    std::vector<BYTE> pcm;
    const DWORD count = static_cast<DWORD>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
    const int result = dxlib::DirectSound::ParseWave(format, data, count, pcm);
    if (result < 0 || result > 5) std::abort();
    if (result == 0) {
        // What is accepted can be sized without a division by zero, and came from the input.
        if (pcm.empty() || pcm.size() > size || format.nBlockAlign == 0 || format.nAvgBytesPerSec == 0)
            std::abort();
    }
    return 0;
}

#ifndef TORNELIX_FUZZ_IN_TESTS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return WaveFuzzOne(data, size);
}
#endif
