/*
 * Checks wavgen's sample counts, silent ends, loudness, pitch, seed determinism, refusal of bad
 * commands and the WAV header bytes. Make runs Generate and expects no error. ZeroCrossingsUp
 * estimates pitch by counting upward zero crossings. The header test reads fields at their fixed
 * offsets.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tools/wavgen/WavGen.h"

namespace {

wavgen::Sound Make(const std::vector<std::string>& words) {
    wavgen::Sound sound;
    EXPECT_EQ(wavgen::Generate(words, sound), "");
    return sound;
}

// Counts each sample below zero that is followed by one at or above zero, within [from, to); one
// second of a 440 Hz tone gives about 440.
int ZeroCrossingsUp(const wavgen::Sound& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += s.samples[i - 1] < 0 && s.samples[i] >= 0;
    return n;
}

TEST(WavGen, Generate_GivesTheAskedLengthAndPitch_SilentAtBothEnds) {
    struct Case {
        std::vector<std::string> words;
        std::size_t samples;
    };
    const Case cases[] = {
        {{"tone", "440", "1000"}, 22050},
        {{"chirp", "200", "2000", "250", "0.8"}, 5512},
        {{"noise", "300", "0.7", "9"}, 6615},
        {{"music", "4.9", "3"}, 2 * 2 * 22050},  // rounded to whole two-second bars
    };
    for (const auto& c : cases) {
        const auto s = Make(c.words);
        EXPECT_EQ(s.samples.size(), c.samples) << c.words[0];
        EXPECT_EQ(s.samples.front(), 0) << c.words[0];
        EXPECT_LT(std::abs(s.samples.back()), 200) << c.words[0];
        EXPECT_GT(*std::max_element(s.samples.begin(), s.samples.end()), 3000) << c.words[0];
    }
    EXPECT_NEAR(ZeroCrossingsUp(Make({"tone", "440", "1000"}), 0, 22050), 440, 1);
    const auto chirp = Make({"chirp", "200", "2000", "1000"});
    // Compares the first and last tenths of a second, 2205 samples each; rising from 200 to 2000
    // Hz, the sweep crosses zero more often at the end.
    EXPECT_LT(ZeroCrossingsUp(chirp, 0, 2205), ZeroCrossingsUp(chirp, 19845, 22050));
    // The same seed gives the same music, another seed another.
    EXPECT_EQ(Make({"music", "2", "1"}).samples, Make({"music", "2", "1"}).samples);
    EXPECT_NE(Make({"music", "2", "1"}).samples, Make({"music", "2", "2"}).samples);
}

TEST(WavGen, Generate_RefusesBadCommands) {
    const std::vector<std::vector<std::string>> bad = {
        {}, {"hum", "1"}, {"tone", "440"}, {"tone", "440", "x"}, {"tone", "440", "-5"}, {"music", "0"}};
    for (const auto& words : bad) {
        wavgen::Sound sound;
        EXPECT_NE(wavgen::Generate(words, sound), "");
        EXPECT_TRUE(sound.samples.empty());
    }
}

TEST(WavGen, EncodeWav_WritesA16BitMonoPcmHeader) {
    wavgen::Sound sound;
    sound.samples = {0, 1, -1, 32767};
    const auto bytes = wavgen::EncodeWav(sound);
    // The 44-byte header plus four samples of 2 bytes each.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    const auto u16 = [&](std::size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), 44u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1u);      // PCM
    EXPECT_EQ(u16(22), 1u);      // mono
    EXPECT_EQ(u32(24), 22050u);  // rate
    EXPECT_EQ(u32(28), 44100u);  // bytes a second
    EXPECT_EQ(u16(34), 16u);     // bits
    EXPECT_EQ(u32(40), 8u);
    EXPECT_EQ(u16(46), 1u);
    // -1 is written as its 16-bit two's-complement bits, 0xFFFF, low byte first.
    EXPECT_EQ(u16(48), 0xFFFFu);
}

}  // namespace
