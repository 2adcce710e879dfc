// `replaytool verify` as its own process on a match of characters 02 and 06 (whose chains cost
// most) that the bench records first, played by the computer with the round clock running. The
// argument is the number of rounds the match must have: the computer players' seeds are tried from
// 100 upwards (side s thinking with seed + s) until a recorded match has that many (three rounds to win
// allows three to five). The rate counts the battle steps of the whole match (intro, knock-out, replay and
// round end included), loading and start-up included. REPLAYTOOL in the environment names another build of
// the program, to compare two side by side.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/LoadedMatch.h"
#include "framework/StringUtil.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/characters/table/CharacterTable.h"

namespace {

constexpr int kVerifyPair[2] = {2, 6};
constexpr int kVerifyRoundsToWin = 3;
constexpr std::uint32_t kFirstSeed = 100;
constexpr int kSeedsTried = 20;

struct RecordedMatch {
    std::size_t rounds = 0;
    std::int64_t steps = 0;
};

// Plays the match of kVerifyPair, the computer players seeded from `seed`, to its end and saves it as
// `file`.
RecordedMatch Record(std::uint32_t seed, const std::string& file) {
    std::unique_ptr<game::CBattle> battle = bench::StartCpuMatch(
        bench::LoadedDescription(kVerifyPair[0], kVerifyPair[1], kVerifyRoundsToWin), seed);
    RecordedMatch match;
    while (battle != nullptr && !battle->IsFinished() && match.steps < 100000) {
        battle->Step(0, 0);
        ++match.steps;
    }
    if (battle != nullptr && battle->IsFinished()) {
        match.rounds = battle->GetRoundRecords().size();
        battle->SaveReplay(file.c_str());
    }
    battle.reset();
    bench::EndLoadedBattles();
    return match;
}

void BM_ReplayVerify(benchmark::State& state) {
    game::testing::BuiltArchives archives(CONTENT_GAME_DIR);
    if (!archives.Found()) {
        state.SkipWithError("no archives: build the content first (make bench does)");
        return;
    }
    archives.InstallAsBattleFiles();
    const auto wanted = static_cast<std::size_t>(state.range(0));
    const std::string file = (std::filesystem::temp_directory_path() /
                              FormatString("tornelix_verify_bench_%d.rep", static_cast<int>(::getpid())))
                                 .string();
    RecordedMatch match;
    std::uint32_t seed = kFirstSeed;
    for (int tried = 0; tried < kSeedsTried && match.rounds != wanted; ++tried, seed += 2)
        match = Record(seed, file);
    if (match.rounds != wanted) {
        state.SkipWithError(FormatString("no match of %d rounds", static_cast<int>(wanted)).c_str());
        std::filesystem::remove(file);
        return;
    }
    const char* other = std::getenv("REPLAYTOOL");
    const std::string command =
        FormatString("'%s' verify --run-dir '%s' '%s'", other != nullptr ? other : REPLAYTOOL,
                     CONTENT_GAME_DIR, file.c_str());
    for (auto _ : state) {
        FILE* tool = ::popen(command.c_str(), "r");
        char line[256];
        std::size_t lines = 0;
        while (tool != nullptr && std::fgets(line, sizeof line, tool) != nullptr) ++lines;
        if (tool == nullptr || ::pclose(tool) != 0 || lines != match.rounds) {
            state.SkipWithError("replaytool verify failed");
            break;
        }
    }
    std::filesystem::remove(file);
    state.counters["seed"] = static_cast<double>(seed - 2);
    state.counters["rounds"] = static_cast<double>(match.rounds);
    state.counters["steps"] = static_cast<double>(match.steps);
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(match.steps) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayVerify)->ArgName("rounds")->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The recording loads meshes and sounds: a null device and the null sound back end stand in.
    const bench::NullDevices devices;
    game::InstallCharacterTable();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
