/*
 * Exercises ParamIdTable<int>, which maps 32-bit ids to pointers. Every added id must be found
 * after growth and when ids share low bits. Absent ids must give nullptr, and a repeated id must
 * keep its first pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/ParamIdTable.h"

namespace {

TEST(ParamIdTable, FindsEveryIdThroughGrowthAndSharedLowBits) {
    // Ids alike in their low bits land on one slot and probe on; ids 0 and the largest are ordinary.
    std::vector<std::uint32_t> ids = {0u, 0xFFFFFFFFu, 1u};
    // Ids 1<<20 through 40<<20 all have zero in their low 20 bits.
    for (std::uint32_t k = 1; k <= 40; ++k) ids.push_back(k << 20);
    for (std::uint32_t k = 0; k < 200; ++k) ids.push_back(0x9E3779B9u * (k + 7));
    // The vector is sized once before any address is taken, so the stored pointers stay valid.
    std::vector<int> values(ids.size());
    gmlib::ParamIdTable<int> table;
    EXPECT_EQ(nullptr, table.Find(0u)) << "empty";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        values[i] = static_cast<int>(i);
        table.Add(ids[i], &values[i]);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(&values[i], table.Find(ids[i])) << "id " << ids[i];
    for (std::uint32_t missing : {2u, 41u << 20, 0x80000000u, 0xFFFFFFFEu})
        EXPECT_EQ(nullptr, table.Find(missing)) << "id " << missing;
}

TEST(ParamIdTable, TheFirstValueOfAnIdWins) {
    const int first = 1, second = 2;
    gmlib::ParamIdTable<int> table;
    table.Add(7u, &first);
    table.Add(7u, &second);
    EXPECT_EQ(&first, table.Find(7u));
}

}  // namespace
