/*
 * Plays a whole one-round-to-win match between two loaded characters under CPU control, hashing
 * the battle state each time a round record appears. The match is then saved as a replay in a
 * temporary file, and the replay tool's verify command is expected to print one line per round
 * with its frame count and the hash seen live. This ties the live battle and the tool's replay of
 * it frame for frame.
 */
#include "game/battle/testing/replay/RecordedMatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "framework/StringUtil.h"
#include "game/battle/BattleHash.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "platform/win32/HostPath.h"
#include "tools/replaytool/ReplayTool.h"

namespace game::testing {

namespace {

// The longest whole match let run: far past any three rounds' clocks.
constexpr int kFrameLimit = 40000;

}  // namespace

void ExpectRecordedMatchVerifies(const std::string& runDir, int first, int second, const CpuSides& cpu,
                                 const std::function<void(CBattle&)>& eachFrame) {
    SCOPED_TRACE(FormatString("recorded match of %02d against %02d", first, second));
    BattleInfo info = HeadlessMatch::Description(1);
    info.characterId[0] = first;
    info.characterId[1] = second;
    HeadlessMatch match(LoadBattle(info));
    ASSERT_NE(nullptr, match.battle);
    for (int side = 0; side < 2; ++side) {
        ASSERT_NE(nullptr, match.battle->GetPlayer(side)) << "side " << side << " did not load";
        // Both sides get thinkers of the same level, seeded cpu.seed for side 0 and cpu.seed + 1
        // for side 1.
        gmlib::smart_ptr<ICpuThink> thinker = ICpuThink::Create(cpu.level);
        thinker->SetSeed(cpu.seed + static_cast<std::uint32_t>(side));
        SetCpuThink(match.battle->GetPlayer(side), thinker);
    }
    match.Begin();
    std::vector<std::uint64_t> roundHashes;
    // Both pads stay 0, so the thinkers alone drive the characters; StepUntil returns -1 after
    // kFrameLimit steps, which fails this assertion.
    ASSERT_GT(match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                              [&] {
                                  if (eachFrame) eachFrame(*match.battle);
                                  // The hash is taken on the same frame the record count grows,
                                  // before later frames change the state: one hash per new record.
                                  if (match.battle->GetRoundRecords().size() > roundHashes.size())
                                      roundHashes.push_back(HashBattleState(*match.battle));
                                  return match.battle->IsFinished();
                              },
                              kFrameLimit),
              0)
        << "the match did not end";

    // The process id keeps tests that run side by side off each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        FormatString("tornelix_match_%02d_%02d_%d.rep", first, second, static_cast<int>(::getpid()));
    std::string gamePath;
    // SaveReplay gets the temp path converted by FromHostPath and narrowed, while the tool is
    // given the host path itself.
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(file.string()).c_str(), gamePath));
    match.battle->SaveReplay(gamePath.c_str());
    const std::vector<RoundRecord> records = match.battle->GetRoundRecords();
    ASSERT_FALSE(records.empty());
    // Equal counts show that no record appeared without a hash, for example two records arriving
    // on a single frame.
    ASSERT_EQ(records.size(), roundHashes.size());

    std::ostringstream out, err;
    const int code = replaytool::Run({"verify", "--run-dir", runDir, file.string()}, out, err);
    // The file is removed before the expectations, so a failing check does not leave it behind.
    std::filesystem::remove(file);
    EXPECT_EQ(0, code) << err.str();
    std::string expected;
    // One line per round, for example "round 0 frames 1800 hash " followed by the 16-digit live
    // hash.
    for (std::size_t k = 0; k < records.size(); ++k)
        expected += FormatString("round %d frames %d hash %016llx\n", static_cast<int>(k),
                                 records[k].frameCount, static_cast<unsigned long long>(roundHashes[k]));
    EXPECT_EQ(expected, out.str());
}

}  // namespace game::testing
