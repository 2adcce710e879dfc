// The headless frame step of a fight, the mirror stepped 120 frames behind: two scripted
// characters on a flat stage firing every ten frames (BM_BattleStep), and characters loaded from
// the content build's archives played by the computer (BM_LoadedBattleStep). The rate is reported
// as frames per second and as a multiple of real time (60 frames a second); the goal is at least
// 1000 times real time. BM_ReplayVerify runs the `replaytool verify` program on a recorded match of
// several rounds and reports its steps per second, loading and start-up included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/StringUtil.h"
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

using game::testing::ScriptedPlayer;

constexpr int kTestCharacter = game::testing::TestPlayer::kCharacterId;

void SetRates(benchmark::State& state) {
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

// The null graphics device and the null sound back end, for loading without hardware.
struct NullDevices {
    NullDevices() {
        d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(std::make_shared<d3d9null::NullAdapter>()));
        device = dxlib::D3DComPtr<IDirect3DDevice9>(
            dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
        dxlib::Direct3D::GetInstance()->SetDevice(device.get());
        setenv("TORNELIX_DSOUND", "null", 1);
        CoInitialize(nullptr);
        dxlib::DirectSound::GetInstance()->Initialize(window.handle);
    }
    dsoundtest::TestWindow window;
    dxlib::D3DComPtr<IDirect3D9> d3d;
    dxlib::D3DComPtr<IDirect3DDevice9> device;
};

std::unique_ptr<game::CBattle> MakeFight() {
    game::BattleInfo info;
    info.mode = 2;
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

// The test character stands in under number 0, whose weapon tables it does not have: the
// description of `first` against `second` (99 the test character), the table's test seam set and
// the boxes of the missing tables kept quiet.
game::BattleInfo LoadedDescription(int first, int second, int roundsToWin) {
    dxlib::SetErrorBoxHook([](const std::string&, const std::string&) {});
    const bool test[2] = {first == kTestCharacter, second == kTestCharacter};
    game::SetPlayerCreatorForTests([test](int, int side) -> game::IPlayer* {
        return side >= 0 && side < 2 && test[side] ? new game::testing::TestPlayer(side) : nullptr;
    });
    game::BattleInfo info = game::testing::HeadlessMatch::Description(roundsToWin);
    info.characterId[0] = test[0] ? 0 : first;
    info.characterId[1] = test[1] ? 0 : second;
    return info;
}

// The battle of `info` as its loading thread loads it, hard computer players on both sides, begun;
// null when a side did not load.
std::unique_ptr<game::CBattle> StartCpuMatch(const game::BattleInfo& info) {
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
    for (int side = 0; side < 2; ++side) {
        if (battle->GetPlayer(side) == nullptr) return nullptr;
        gmlib::smart_ptr<game::ICpuThink> thinker = game::ICpuThink::Create(2);
        thinker->SetSeed(100u + static_cast<std::uint32_t>(side));
        game::SetCpuThink(battle->GetPlayer(side), thinker);
    }
    battle->BeginMatch();
    return battle;
}

void EndLoadedBattles() {
    game::SetRunningBattle(nullptr);
    game::SetBattleSettings(game::BattleSettings{});
    game::SetPlayerCreatorForTests({});
    dxlib::SetErrorBoxHook(nullptr);
}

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

// Characters 02 and 06 (whose chains cost most), three rounds to win (three to five rounds), the
// round clock running.
constexpr int kVerifyPair[2] = {2, 6};
constexpr int kVerifyRoundsToWin = 3;

// `replaytool verify` as its own process on a match of kVerifyPair recorded here; the rate counts
// the battle steps of the whole match (intro, knock-out, replay and round end included). REPLAYTOOL
// in the environment names another build of the program, to compare two side by side.
void BM_ReplayVerify(benchmark::State& state) {
    game::testing::BuiltArchives archives(CONTENT_GAME_DIR);
    if (!archives.Found()) {
        state.SkipWithError("no archives: build the content first (make bench does)");
        return;
    }
    archives.InstallAsBattleFiles();
    std::unique_ptr<game::CBattle> battle =
        StartCpuMatch(LoadedDescription(kVerifyPair[0], kVerifyPair[1], kVerifyRoundsToWin));
    std::int64_t steps = 0;
    while (battle != nullptr && !battle->IsFinished() && steps < 100000) {
        battle->Step(0, 0);
        ++steps;
    }
    const std::string file = (std::filesystem::temp_directory_path() /
                              FormatString("tornelix_verify_bench_%d.rep", static_cast<int>(::getpid())))
                                 .string();
    const std::size_t rounds = battle != nullptr ? battle->GetRoundRecords().size() : 0;
    if (battle != nullptr) battle->SaveReplay(file.c_str());
    battle.reset();
    EndLoadedBattles();
    if (rounds < static_cast<std::size_t>(kVerifyRoundsToWin)) {
        state.SkipWithError(
            FormatString("the recorded match has %d rounds", static_cast<int>(rounds)).c_str());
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
        int lines = 0;
        while (tool != nullptr && std::fgets(line, sizeof line, tool) != nullptr) ++lines;
        if (tool == nullptr || ::pclose(tool) != 0 || lines != static_cast<int>(rounds)) {
            state.SkipWithError("replaytool verify failed");
            break;
        }
    }
    std::filesystem::remove(file);
    state.counters["rounds"] = static_cast<double>(rounds);
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["steps_per_second"] = benchmark::Counter(
        static_cast<double>(steps) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The loading makes meshes and sounds: a null device and the null sound back end stand in.
    NullDevices devices;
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
    benchmark::RegisterBenchmark("BM_ReplayVerify", BM_ReplayVerify)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
