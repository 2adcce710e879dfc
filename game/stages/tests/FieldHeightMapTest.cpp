// The height map built from each stage's checked-in content on the null device, which draws
// nothing: the heights of the geometry, and the same bits in every build (a checksum per stage kept
// beside the test). TORNELIX_WRITE_HEIGHT_MAP_CHECKSUMS=1 rewrites the checksums from this build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/stages/Field02.h"
#include "game/stages/tests/FieldDrawFixture.h"

namespace {

const char* const kChecksumFile = TEST_FIXTURES_DIR "/height_map_checksums.txt";

// FNV-1a, 64 bits, over the heights' bytes in grid order.
std::uint64_t Checksum(const std::vector<float>& heights) {
    std::uint64_t value = 0xCBF29CE484222325ull;
    for (float height : heights) {
        unsigned char bytes[sizeof height];
        std::memcpy(bytes, &height, sizeof height);
        for (unsigned char byte : bytes) {
            value ^= byte;
            value *= 0x100000001B3ull;
        }
    }
    return value;
}

TEST_F(FieldDraw, HeightMapFollowsTheGeometryWithoutTheDevice) {
    // Probe points outside each arena's inner rectangle, with the height of the model there.
    const struct {
        int number;
        float x, z, height;
    } cases[] = {
        // clang-format off
        {0, 0.0f, 26.0f, 0.0f},       // the platform's rim beyond the inner hexagon
        {0, 31.0f, 31.0f, -25.0f},    // nothing below: a pit
        {1, 25.0f, 0.0f, -0.02f},     // the wider deck
        {1, 32.0f, 4.0f, 9.0f},       // the island tower
        {1, 39.0f, 39.5f, -11.5f},    // the sea of the far layer
        {2, 0.0f, 31.0f, 3.0f},       // the ruined wall
        {2, 31.0f, 10.0f, 2.5f},
        {2, 0.0f, -21.0f, -0.2f},     // the ground beyond, before the walls
        {2, 25.0f, 25.0f, -0.2f},
        {4, 0.0f, 23.2f, 0.0f},       // the platform's rim
        {4, 25.0f, 25.0f, -25.0f},
        {3, 0.0f, 30.5f, 1.5f},       // the fence
        {3, 0.0f, -25.0f, 0.0f},      // the gravel, before the fence
        {3, 35.0f, 35.0f, 0.0f},      // and beyond it
        {3, 0.0f, -40.0f, 6.8f},      // the gate's top beam (list B), raised 0.2
        {3, 12.0f, 34.0f, 2.6f},      // a lantern's roof (list B)
        {5, 0.0f, 36.0f, 1.5f},       // the next car
        {5, 0.0f, -26.0f, -1.55f},    // the track bed between the cars
        {5, 25.0f, 0.0f, -25.0f},     // the landscape lies far below
        {6, 30.0f, 0.0f, 0.0f},       // the sand
        {6, 39.0f, 39.0f, 0.0f},
        {7, 30.0f, 0.0f, 0.0f},       // the yard's asphalt
        // clang-format on
    };
    for (int number = 0; number < 8; ++number) {
        gmlib::smart_ptr<game::IField> field = Loaded(number);
        ASSERT_EQ(0, field->BuildHeightMap()) << number;
        for (const auto& c : cases) {
            if (c.number != number) continue;
            const float got = field->GetFloorHeight(dxlib::Vector3(c.x, 0, c.z));
            EXPECT_NEAR(c.height, got, 0.01f) << number << " at " << c.x << ", " << c.z;
        }
    }
}

TEST_F(FieldDraw, HeightMapsHaveTheCheckedInChecksums) {
    std::vector<std::uint64_t> checksums;
    for (int number = 0; number < 8; ++number) {
        gmlib::smart_ptr<game::IField> field = Loaded(number);
        ASSERT_EQ(0, field->BuildHeightMap());
        const auto& map = dynamic_cast<game::CFieldBase&>(*field).GetHeightMap();
        ASSERT_NE(nullptr, map.get());
        checksums.push_back(Checksum(map->heights));
        // A second build of the same stage gives the same bits.
        ASSERT_EQ(0, field->BuildHeightMap());
        EXPECT_EQ(checksums.back(),
                  Checksum(dynamic_cast<game::CFieldBase&>(*field).GetHeightMap()->heights));
    }
    if (const char* write = std::getenv("TORNELIX_WRITE_HEIGHT_MAP_CHECKSUMS");
        write != nullptr && write[0] == '1') {
        std::ofstream out(kChecksumFile);
        for (std::uint64_t checksum : checksums) {
            char line[24];
            std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(checksum));
            out << line;
        }
        GTEST_SKIP() << "rewrote " << kChecksumFile;
    }
    std::ifstream in(kChecksumFile);
    ASSERT_TRUE(in.good()) << kChecksumFile;
    std::vector<std::uint64_t> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) expected.push_back(std::stoull(line, nullptr, 16));
    EXPECT_EQ(expected, checksums);
}

TEST_F(FieldDraw, HeightMapOfAStageWithNothingLoadedIsAllPit) {
    game::field02::CField field;
    ASSERT_EQ(0, field.BuildHeightMap());
    const auto& map = field.GetHeightMap();
    ASSERT_NE(nullptr, map.get());
    EXPECT_EQ(1024u * 1024u, map->heights.size());
    for (float height : map->heights) ASSERT_EQ(map->heights[0], height);
    EXPECT_GT(map->heights[0], -25.0f);
    EXPECT_LT(map->heights[0], -24.99f);
}

}  // namespace
