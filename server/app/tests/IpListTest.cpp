/*
 * Tests the reading, writing and formatting of IP lists, held as sets of 32-bit keys built by
 * MakeIpKey. The file tests work on files in a servertest::WorkDir.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "server/app/IpList.h"
#include "server/diag/tests/WorkDir.h"

namespace {

using game::IpSet;
using game::MakeIpKey;

TEST(IpList, LoadIPList_KeepsOnlyFourNumbersInRange) {
    servertest::WorkDir dir;
    dir.Write("NGIP.txt",
              "10.0.0.1\n"
              "10.0.0.300\n"          // out of range
              "1.2.3\n"               // three numbers
              "192.168.1.2 # note\n"  // text after the fourth number still counts
              "-1.0.0.0\n"
              "10.0.0.1\n"  // duplicate merges
              "garbage\n"
              "255.255.255.255");  // no line end
    // The set starts with an address that is not in the file, so the expected result shows that
    // loading replaces the contents instead of adding to them.
    IpSet set{MakeIpKey(9, 9, 9, 9)};
    game::LoadIPList("NGIP.txt", set);
    EXPECT_EQ((IpSet{MakeIpKey(10, 0, 0, 1), MakeIpKey(192, 168, 1, 2), MakeIpKey(255, 255, 255, 255)}), set);
}

TEST(IpList, LoadIPList_EmptiesTheSetWhenTheFileIsMissing) {
    servertest::WorkDir dir;
    IpSet set{1};
    game::LoadIPList("MirrorIP.txt", set);
    EXPECT_TRUE(set.empty());
}

TEST(IpList, SaveNGIPList_WritesAscendingDottedLines) {
    servertest::WorkDir dir;
    ASSERT_TRUE(game::SaveNGIPList({MakeIpKey(200, 1, 2, 3), MakeIpKey(10, 0, 0, 1)}));
    EXPECT_EQ("10.0.0.1\n200.1.2.3\n", dir.Read("NGIP.txt"));
    // The save goes through NGIP.txt.tmp, which must be gone once it succeeds.
    EXPECT_FALSE(std::filesystem::exists(dir.Host("NGIP.txt.tmp")));
}

TEST(IpList, SaveNGIPList_ReportsFailureAndKeepsTheOldFile) {
    servertest::WorkDir dir;
    dir.Write("NGIP.txt", "1.1.1.1\n");
    std::filesystem::create_directory(dir.Host("NGIP.txt.tmp"));  // the temporary file cannot be made
    // The save must answer false and leave the existing NGIP.txt as it was.
    EXPECT_FALSE(game::SaveNGIPList({MakeIpKey(2, 2, 2, 2)}));
    EXPECT_EQ("1.1.1.1\n", dir.Read("NGIP.txt"));
}

TEST(IpList, FormatIpKey_PutsTheHighestByteFirst) {
    // 0x010203FE has the bytes 0x01, 0x02, 0x03 and 0xFE from highest to lowest, which gives
    // 1.2.3.254.
    EXPECT_EQ("1.2.3.254", game::FormatIpKey(0x010203FE));
}

}  // namespace
