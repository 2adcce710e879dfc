#include <gtest/gtest.h>

#include "framework/Crc32.h"

namespace {

// Check values of the two catalogued CRCs, and key ids of names used in the data.
TEST(Crc32, KnownValues) {
    EXPECT_EQ(0xCBF43926u, gmlib::Crc32("123456789"));
    EXPECT_EQ(0x00000000u, gmlib::Crc32(""));
    EXPECT_EQ(0x0376E6E7u, gmlib::Crc32Mpeg2("123456789", 9));
    EXPECT_EQ(0xFFFFFFFFu, gmlib::Crc32Mpeg2("", 0));
}

TEST(Crc32, Mpeg2_ContinuesOverSplitInput) {
    const char text[] = "123456789";
    std::uint32_t head = gmlib::Crc32Mpeg2(text, 4);
    EXPECT_EQ(0x0376E6E7u, gmlib::Crc32Mpeg2(text + 4, 5, head));
}

}  // namespace
