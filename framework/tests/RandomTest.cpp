#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/Random.h"

// Expected values were computed outside this code base: the Mersenne Twister's with another
// implementation of MT19937 seeded through init_by_array, the congruential generator's with
// java.util.Random itself.

namespace {

std::vector<std::uint32_t> Take(gmlib::IRandom& random, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random.Next32());
    return out;
}

TEST(CRandomMT, InitByArray_ReproducesReferenceSequence) {
    const std::uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    gmlib::CRandomMT random(0);
    random.InitByArray(key, 4);
    EXPECT_EQ((std::vector<std::uint32_t>{1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u}),
              Take(random, 5));
    std::vector<std::uint32_t> rest = Take(random, 995);  // two more regenerations of the state
    EXPECT_EQ(3460025646u, rest.back());
}

TEST(CRandomMT, SetSeed_KeysHighHalfThenLowHalf) {
    struct Case {
        std::uint64_t seed;
        std::uint32_t first[3];
    };
    const Case cases[] = {
        {0x0000000100000002u, {2510469175u, 412874776u, 1110386547u}},
        {0x0000000000000005u, {2578673869u, 736527385u, 4114267939u}},
        {0x0000000100000005u, {2460872410u, 3904494690u, 432540816u}},  // differs only in the high half
        {0xDEADBEEF12345678u, {1398177998u, 2330851755u, 3500573768u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.seed);
        gmlib::CRandomMT constructed(c.seed);
        EXPECT_EQ((std::vector<std::uint32_t>(c.first, c.first + 3)), Take(constructed, 3));
        // Reseeding restarts the sequence, and the two-word key is the same seeding.
        gmlib::CRandomMT reseeded(0);
        reseeded.Next32();
        reseeded.SetSeed(c.seed);
        EXPECT_EQ(c.first[0], reseeded.Next32());
        const std::uint32_t key[] = {static_cast<std::uint32_t>(c.seed >> 32),
                                     static_cast<std::uint32_t>(c.seed)};
        reseeded.InitByArray(key, 2);
        EXPECT_EQ(c.first[0], reseeded.Next32());
    }
}

TEST(CRandomMT, RegeneratedState_MatchesReference) {
    gmlib::CRandomMT random(0xDEADBEEF12345678u);
    EXPECT_EQ(4126726695u, Take(random, 700).back());
}

TEST(CRandomMT, Fill_IsNextFromAnyPositionAcrossStateBlocks) {
    // Starts before, at and after a regeneration; counts that end inside, on and past a block.
    for (int skipped : {0, 1, 623, 624, 700}) {
        for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{623}, std::size_t{1249}}) {
            gmlib::CRandomMT one(0xDEADBEEF12345678u), block(0xDEADBEEF12345678u);
            Take(one, skipped);
            Take(block, skipped);
            std::vector<std::uint32_t> filled(count + 1);
            block.Fill(filled.data(), count);
            filled[count] = block.Next32();
            EXPECT_EQ(Take(one, static_cast<int>(count) + 1), filled) << skipped << " then " << count;
        }
    }
}

TEST(CRandomMT, Next_KeepsLowBits) {
    // Outputs of this seed: 1398177998, 2330851755, 3500573768, 2685653345, 2300903657.
    gmlib::CRandomMT random(0xDEADBEEF12345678u);
    EXPECT_EQ(0u, random.Next(1));
    EXPECT_EQ(2330851755u & 0xFFu, random.Next(8));
    EXPECT_EQ(0u, random.Next(1));           // low bit 0 of 3500573768, whose top bit is 1
    EXPECT_EQ(2685653345u, random.Next(0));  // 0 and 32 both give all bits
    EXPECT_EQ(2300903657u, random.Next(32));
}

TEST(CRandomMT, NextInt_RejectionSamplesLow31Bits) {
    gmlib::CRandomMT random(0xDEADBEEF12345678u);
    const int bounds[] = {8, 10, 1000, 0x7FFFFFFF, 1};
    const int expected[] = {6, 7, 120, 538169697, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], random.NextInt(bounds[i])) << bounds[i];
}

TEST(CRandom, MatchesJavaUtilRandom) {
    struct Case {
        std::int64_t seed;
        std::uint32_t nextInt[4];
        int nextIntN[6];        // bounds 8, 10, 1000, 1, 2^30, 2^31-1 on a fresh generator
        std::uint32_t next[4];  // bits 1, 31, 32, 16 on a fresh generator
    };
    const Case cases[] = {
        {42,
         {3124862261u, 234785527u, 2934422497u, 205897768u},
         {5, 3, 248, 0, 331484985, 2023087525},
         {1u, 117392763u, 2934422497u, 3141u}},
        {-1,
         {1155099827u, 1887904451u, 52699159u, 2353790878u},
         {2, 5, 579, 0, 710907802, 1290198438},
         {0u, 943952225u, 52699159u, 35915u}},
        {0x123456789ABCDEF0,  // bits above 48 are dropped
         {80969665u, 651188779u, 2678926208u, 303921174u},
         {0, 9, 104, 0, 856385597, 1096223761},
         {0u, 325594389u, 2678926208u, 4637u}},
    };
    const int bounds[] = {8, 10, 1000, 1, 1 << 30, 0x7FFFFFFF};
    const int bits[] = {1, 31, 32, 16};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const auto seed = static_cast<std::uint64_t>(c.seed);
        gmlib::CRandom random(seed);
        EXPECT_EQ((std::vector<std::uint32_t>(c.nextInt, c.nextInt + 4)), Take(random, 4));
        random.SetSeed(seed);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(c.nextIntN[i], random.NextInt(bounds[i])) << bounds[i];
        random.SetSeed(seed);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.next[i], random.Next(bits[i])) << bits[i];
    }
    gmlib::CRandom random(42);
    EXPECT_EQ(1985285816u, Take(random, 1000).back());
}

TEST(IRandom, NextIntBelowOne_AnswersMinusOneWithoutAdvancing) {
    gmlib::CRandomMT mt(0xDEADBEEF12345678u);
    gmlib::CRandom lcg(42);
    for (gmlib::IRandom* random : {static_cast<gmlib::IRandom*>(&mt), static_cast<gmlib::IRandom*>(&lcg)}) {
        EXPECT_EQ(-1, random->NextInt(0));
        EXPECT_EQ(-1, random->NextInt(-5));
    }
    EXPECT_EQ(1398177998u, mt.Next32());
    EXPECT_EQ(3124862261u, lcg.Next32());
}

TEST(IRandom, NextIntOfPowerOfTwo_DiffersBetweenClasses) {
    // From one raw step r = Next(31): the twister answers r mod 8, the congruential generator the top
    // three of r's 31 bits. The first raw steps, from the reference sequences: 1398177998 for the
    // twister (mod 8: 6, top three bits: 5) and 1562431130 for Java's generator of seed 42 (mod 8: 2,
    // top three bits: 5).
    EXPECT_EQ(1398177998u, gmlib::CRandomMT(0xDEADBEEF12345678u).Next(31));
    EXPECT_EQ(1562431130u, gmlib::CRandom(42).Next(31));
    gmlib::CRandomMT mt(0xDEADBEEF12345678u);
    EXPECT_EQ(6, mt.NextInt(8));
    gmlib::CRandom lcg(42);
    EXPECT_EQ(5, lcg.NextInt(8));
}

}  // namespace
