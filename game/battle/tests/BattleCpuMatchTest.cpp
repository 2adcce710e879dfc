// The computer against the computer: each level plays whole matches against another level with the
// scripted characters, and a match is the same for the same thinker seeds.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/BattleHash.h"
#include "game/battle/tests/BattleTestSupport.h"

namespace game::testing {
namespace {

// What one match leaves behind for comparison: each round's record with its pad logs and frame
// count, the state hash at the end, and whether the battle finished within the step limit.
struct CpuMatch {
    std::vector<RoundRecord> records;
    std::uint64_t finalHash = 0;
    bool finished = false;
};

// Side s gets a thinker of levels[s] seeded seeds[s], installed before Begin so the thinkers drive
// the match from the start. Stepping stops when the battle finishes or after 40000 steps, so
// finished can come back false.
CpuMatch PlayCpuMatch(int level0, int level1, std::uint32_t seed0, std::uint32_t seed1) {
    HeadlessMatch match;
    const int levels[2] = {level0, level1};
    const std::uint32_t seeds[2] = {seed0, seed1};
    for (int side = 0; side < 2; ++side) {
        gmlib::smart_ptr<ICpuThink> thinker = ICpuThink::Create(levels[side]);
        thinker->SetSeed(seeds[side]);
        SetCpuThink(match.battle->GetPlayer(side), thinker);
    }
    match.Begin();
    // Three time-overs and every pause between them fit well inside this.
    match.StepUntil(
        Idle, [&] { return match.battle->IsFinished(); }, 40000);
    CpuMatch result;
    result.records = match.battle->GetRoundRecords();
    result.finalHash = HashBattleState(*match.battle);
    result.finished = match.battle->IsFinished();
    return result;
}

// Only the two sides' pad logs are compared, round by round; a different number of rounds counts
// as different, and frame counts are ignored.
bool SamePads(const std::vector<RoundRecord>& a, const std::vector<RoundRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].padLog[0] != b[k].padLog[0] || a[k].padLog[1] != b[k].padLog[1]) return false;
    return true;
}

TEST(BattleCpuMatch, EachLevelPlaysWholeMatchesAgainstAnotherTheSameForTheSameSeeds) {
    struct Case {
        int level0, level1;
    };
    // Each case pairs two different levels, and across the three cases each of levels 0, 1 and 2
    // plays on both sides.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
        SCOPED_TRACE(::testing::Message() << "levels " << c.level0 << " and " << c.level1);
        const CpuMatch first = PlayCpuMatch(c.level0, c.level1, 11, 22);
        ASSERT_TRUE(first.finished);
        ASSERT_GE(first.records.size(), 2u);
        // Both thinkers pressed something in every round.
        for (const RoundRecord& round : first.records) {
            EXPECT_GT(round.frameCount, 0);
            for (int side = 0; side < 2; ++side) {
                bool pressed = false;
                // A side counts as having pressed in a round when any word of its pad log is
                // nonzero.
                for (std::uint32_t word : round.padLog[side]) pressed |= word != 0;
                EXPECT_TRUE(pressed) << "side " << side;
            }
        }

        // The same levels and seeds 11 and 22 again, so the pads and the end hash must match
        // exactly.
        const CpuMatch again = PlayCpuMatch(c.level0, c.level1, 11, 22);
        EXPECT_TRUE(SamePads(first.records, again.records));
        EXPECT_EQ(first.finalHash, again.finalHash);

        // Only side 1's seed changes, from 22 to 23, which must change at least one pad log or the
        // number of rounds.
        const CpuMatch otherSeed = PlayCpuMatch(c.level0, c.level1, 11, 23);
        EXPECT_TRUE(otherSeed.finished);
        EXPECT_FALSE(SamePads(first.records, otherSeed.records));
    }
}

}  // namespace
}  // namespace game::testing
