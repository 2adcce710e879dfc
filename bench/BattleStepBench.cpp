// The headless frame step of a fight, the mirror stepped 120 frames behind: two scripted
// characters on a flat stage firing every ten frames (BM_BattleStep), and characters loaded from
// the content build's archives played by the computer (BM_LoadedBattleStep). The rate is reported
// as frames per second and as a multiple of real time (60 frames a second); the goal is at least
// 1000 times real time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/LoadedMatch.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FlatField.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "game/characters/table/CharacterTable.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/D3DComPtr.h"
#include "graphics/Direct3D.h"
#include "graphics/DirectSound.h"
#include "graphics/ErrorBox.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/dsound/tests/TestWindow.h"

namespace {

using bench::EndLoadedBattles;
using bench::kTestCharacter;
using bench::LoadedDescription;
using bench::StartCpuMatch;
using game::testing::ScriptedPlayer;

void SetRates(benchmark::State& state) {
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

std::unique_ptr<game::CBattle> MakeFight() {
    game::BattleInfo info;
    info.mode = game::kNetworkMode;
    info.characterId[0] = info.characterId[1] = 0;
    info.stageId = 0;
    info.localSide = 0;
    info.recordReplay = false;
    std::unique_ptr<game::CBattle> battle(game::CreateBattle(info));
    battle->SetField(gmlib::smart_ptr<game::IField>(new game::testing::FlatField()));
    // Lives too long to end the round within a run.
    for (int side = 0; side < 2; ++side)
        battle->SetCharacter(side,
                             gmlib::smart_ptr<game::IPlayer>(new ScriptedPlayer(side, 4000000000u, 1.0f)));
    // The clock stands, so the round goes on with its pad history and its mirror.
    game::BattleSettings settings;
    settings.roundTimer = false;
    game::SetBattleSettings(settings);
    battle->BeginMatch();
    for (int i = 0; i < 400; ++i) battle->Step(0, 0);  // past the intro, the mirror running
    return battle;
}

void BM_BattleStep(benchmark::State& state) {
    std::unique_ptr<game::CBattle> battle = MakeFight();
    std::uint32_t frame = 0;
    for (auto _ : state) {
        // Both close in and fire, sideways now and then.
        const std::uint32_t side = (frame / 40) % 2 == 0 ? ScriptedPlayer::kLeft : ScriptedPlayer::kRight;
        battle->Step(ScriptedPlayer::kUp | ScriptedPlayer::kAttack | side,
                     ScriptedPlayer::kDown | ScriptedPlayer::kAttack);
        ++frame;
    }
    SetRates(state);
    game::SetRunningBattle(nullptr);
    game::SetBattleSettings(game::BattleSettings{});
}
BENCHMARK(BM_BattleStep);

// The steps one measurement of a loaded pair times: the first two minutes of play of the same
// match every run (its intro, the first round's fight and what follows it), whatever the run's
// length; a measurement that chose its own count timed different frames each run.
constexpr benchmark::IterationCount kLoadedSteps = 7200;

// Two characters as the battle's loading thread loads them from the archives of the content build
// (figure, animation, hair chains), computer players on both sides and the mirror running, stepped
// kLoadedSteps times from the match's start; the match starts again, untimed, if it ends. Arguments:
// the two character numbers, 99 the test character. Every creatable pair runs, and the test
// character against itself.
void BM_LoadedBattleStep(benchmark::State& state, int first, int second) {
    game::testing::BuiltArchives archives(CONTENT_GAME_DIR);
    if (!archives.Found()) {
        state.SkipWithError("no archives: build the content first (make bench does)");
        return;
    }
    archives.InstallAsBattleFiles();
    const game::BattleInfo info = LoadedDescription(first, second, 2);
    game::BattleSettings settings;
    settings.roundTimer = false;
    game::SetBattleSettings(settings);

    std::unique_ptr<game::CBattle> battle = StartCpuMatch(info);
    if (battle == nullptr) {
        state.SkipWithError("a side did not load");
        EndLoadedBattles();
        return;
    }
    std::int64_t replayed = 0;
    for (auto _ : state) {
        battle->Step(0, 0);
        if (battle->GetState() == game::CBattle::kReplay) ++replayed;
        if (battle->IsFinished()) {
            state.PauseTiming();
            battle = StartCpuMatch(info);
            state.ResumeTiming();
        }
    }
    SetRates(state);
    // The instant replay's steps in the stretch (240 a knock-out).
    state.counters["replay_steps"] = static_cast<double>(replayed);
    battle.reset();
    EndLoadedBattles();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The loading makes meshes and sounds: a null device and the null sound back end stand in.
    bench::NullDevices devices;
    game::InstallCharacterTable();
    std::vector<int> numbers;
    for (int number = 0; number < 8; ++number)
        if (!game::CreatePlayer(number, 0).IsEmpty()) numbers.push_back(number);
    benchmark::RegisterBenchmark("BM_LoadedBattleStep/99/99", BM_LoadedBattleStep, kTestCharacter,
                                 kTestCharacter)
        ->Iterations(kLoadedSteps);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        for (std::size_t j = i; j < numbers.size(); ++j)
            benchmark::RegisterBenchmark(
                ("BM_LoadedBattleStep/" + std::to_string(numbers[i]) + "/" + std::to_string(numbers[j]))
                    .c_str(),
                BM_LoadedBattleStep, numbers[i], numbers[j])
                ->Iterations(kLoadedSteps);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
