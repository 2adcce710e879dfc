// The content's tuning rules, measured through the battle's real loading from the built archives:
// - one use of each weapon (each weapon side fired standing, dashing, jumping, guarding, sliding
//   and as a close strike) against a still opponent: the life it takes, all its contacts together;
// - a side firing its three weapons in turn as its gauges allow against a still opponent, on its
//   own stage: the fight time the round takes;
// - computer against computer at the normal level, every pair of characters on every stage with
//   fixed seeds: round lengths, time-outs and each character's share of wins against each other.
// The battle is run without drawing, in several processes at once (TORNELIX_BALANCE_JOBS, 4 by
// default; the battle is one per process). The table it prints is the one in content/README.md.
// While tuning, TORNELIX_BALANCE_ONLY ("uses", "kills", "cpu", comma-separated) runs only those
// parts and TORNELIX_BALANCE_CHARACTERS (e.g. "0,5") only those attackers and the matches they
// play; the rules are then checked on what was measured.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Param.h"
#include "framework/StringUtil.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/CpuThink.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/table/CharacterTable.h"
#include "game/characters/table/testing/WeaponUses.h"
#include "game/services/PadBits.h"
#include "graphics/Direct3D.h"
#include "graphics/ErrorBox.h"
#include "graphics/tests/SoundDevice.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/win32/tests/ChildProcess.h"

namespace game::testing {
namespace {

constexpr int kCharacters = 8;
constexpr int kStages = 8;
constexpr int kNormalLevel = 1;
// Matches of each pair on each stage: 16 a pair, so that one match is 6 points of a pair's share.
constexpr int kMatchesAStage = 2;
constexpr float kFramesASecond = 60.0f;
// How near a side walks to a still opponent before it fires.
constexpr float kFiringRange = 6.0f;
// How far off its facing (radians) a side lets the opponent be before it turns to it.
constexpr float kAimSlack = 0.06f;
constexpr float kRangeSlack = 0.75f;
const char* const kCostKey[3] = {"rw_cost_hwwwnzm", "lw_cost_yondxpj", "cw_cost_vdcwqxfa"};

int Jobs() {
    const char* text = std::getenv("TORNELIX_BALANCE_JOBS");
    const int jobs = text != nullptr ? std::atoi(text) : 4;
    return std::clamp(jobs, 1, 16);
}

// Whether the part `name` is to run (TORNELIX_BALANCE_ONLY).
bool Runs(const char* name) {
    const char* only = std::getenv("TORNELIX_BALANCE_ONLY");
    return only == nullptr || std::string(only).find(name) != std::string::npos;
}

// Whether character `c` is measured (TORNELIX_BALANCE_CHARACTERS).
bool Measured(int c) {
    const char* list = std::getenv("TORNELIX_BALANCE_CHARACTERS");
    return list == nullptr || std::string(list).find(static_cast<char>('0' + c)) != std::string::npos;
}

// What one process needs to load battles: a null device, null sound and the archives.
class Process {
public:
    Process() {
        adapter = std::make_shared<d3d9null::NullAdapter>();
        d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(adapter));
        device = dxlib::D3DComPtr<IDirect3DDevice9>(
            dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
        dxlib::Direct3D::GetInstance()->SetDevice(device.get());
        soundtest::NullSound();
        archives.InstallAsBattleFiles();
        InstallCharacterTable();
        dxlib::SetErrorBoxHook([](const std::string& text, const std::string& caption) {
            std::fprintf(stderr, "box: %s: %s\n", caption.c_str(), text.c_str());
        });
    }

private:
    std::shared_ptr<d3d9null::NullAdapter> adapter;
    dxlib::D3DComPtr<IDirect3D9> d3d;
    dxlib::D3DComPtr<IDirect3DDevice9> device;
    BuiltArchives archives{CONTENT_GAME_DIR};
};

// Runs work(0..count-1) in Jobs() child processes; the answers in index order.
std::vector<std::string> RunInProcesses(int count, const std::function<std::string(int)>& work) {
    const int jobs = Jobs();
    std::vector<int> pipes;
    std::vector<pid_t> children;
    for (int job = 0; job < jobs; ++job) {
        int ends[2];
        if (pipe(ends) != 0) return {};
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            if (!platform::test::EndWithParent(parent)) _exit(1);
            close(ends[0]);
            {
                Process process;
                for (int index = job; index < count; index += jobs) {
                    const std::string line = std::to_string(index) + " " + work(index) + "\n";
                    if (write(ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
                }
            }
            close(ends[1]);
            _exit(0);
        }
        close(ends[1]);
        pipes.push_back(ends[0]);
        children.push_back(child);
    }
    std::string text;
    std::vector<pollfd> open;
    for (int fd : pipes) open.push_back({fd, POLLIN, 0});
    while (!open.empty()) {
        poll(open.data(), open.size(), -1);
        for (std::size_t i = 0; i < open.size();) {
            char buffer[4096];
            const ssize_t got =
                (open[i].revents & (POLLIN | POLLHUP)) != 0 ? read(open[i].fd, buffer, sizeof buffer) : -2;
            if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
            if (got == 0 || got == -1) {
                close(open[i].fd);
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
    for (pid_t child : children) waitpid(child, nullptr, 0);
    std::vector<std::string> answers(static_cast<std::size_t>(count));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        const int index = std::atoi(line.substr(0, space).c_str());
        if (index >= 0 && index < count) answers[static_cast<std::size_t>(index)] = line.substr(space + 1);
    }
    return answers;
}

std::unique_ptr<CBattle> Load(int first, int second, int stage, std::uint32_t seed) {
    BattleInfo info = HeadlessMatch::Description(2);
    info.characterId[0] = first;
    info.characterId[1] = second;
    info.stageId = stage;
    info.seed = seed;
    return LoadBattle(info);
}

// Whether the stage holds nothing higher than a shot's path (half a unit above both feet) on the
// straight line between the two sides: a prop in between stops walks and shots alike.
bool ClearLine(const CBattle& battle, const IPlayer& self, const IPlayer& other) {
    constexpr int kSamples = 24;
    const float top = std::max(self.position.y, other.position.y) + 0.5f;
    for (int i = 1; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / kSamples;
        const dxlib::Vector3 point(self.position.x + (other.position.x - self.position.x) * t, 0.0f,
                                   self.position.z + (other.position.z - self.position.z) * t);
        if (battle.GetField()->GetHeight(point, 0.0f) > top) return false;
    }
    return true;
}

// The pads that bring a side between `nearest` and `range` of the opponent, with a clear line to
// it, and turn it to face it; 0 once it is there. A side whose line is blocked steps sideways
// around the opponent until it is clear, as a player walks round a prop.
std::uint32_t Approach(const CBattle& battle, const IPlayer& self, const IPlayer& other, float range,
                       float nearest) {
    const OpponentView view = ViewOpponent(self.position, self.facingAngles.y, &other);
    if (!ClearLine(battle, self, other)) return Toward(view.angle + 1.5707964f);
    // A side that walks keeps sliding a little: it walks only when clearly out of range.
    if (view.dist > range + kRangeSlack) return Toward(view.angle);
    if (view.dist < nearest) return Toward(view.angle + 3.1415927f);
    if (std::fabs(view.angle) > kAimSlack) return view.angle > 0.0f ? kPadRotateRight : kPadRotateLeft;
    return 0;
}

// --- One use of each weapon -------------------------------------------------------------------

using Way = WeaponUse;
constexpr Way kWays[] = {Way::kStand, Way::kDash, Way::kJump, Way::kGuard, Way::kSide, Way::kClose};

// The share (permille) of the still victim's full life that each use of a weapon of `attacker`
// took, way by way and weapon side by weapon side.
std::string Uses(int attacker, int victim) {
    HeadlessMatch match(Load(attacker, victim, attacker, 1));
    if (match.battle->GetPlayer(0) == nullptr || match.battle->GetPlayer(1) == nullptr) return "failed";
    match.Begin();
    const auto none = [](int) { return std::make_pair(0u, 0u); };
    match.StepUntil(none, [&] { return match.battle->GetState() != IBattle::kIntro; });
    match.battle->SetEndlessMode();
    IPlayer& self = *match.battle->GetPlayer(0);
    IPlayer& other = *match.battle->GetPlayer(1);
    std::string answer;
    for (int w = 0; w < static_cast<int>(std::size(kWays)); ++w) {
        for (int weapon = 0; weapon < 3; ++weapon) {
            const Way way = kWays[w];
            // In place (near for a strike, at the firing range otherwise), aimed, with a full gauge.
            const float range = way == Way::kClose ? 0.6f * self.GetSideParam(weapon) : kFiringRange;
            const float nearest = way == Way::kClose ? 0.0f : kFiringRange - 1.5f;
            int waited = 0;
            match.StepUntil(
                [&](int) { return std::make_pair(Approach(*match.battle, self, other, range, nearest), 0u); },
                [&] {
                    return ++waited > 900 ||
                           (Approach(*match.battle, self, other, range, nearest) == 0u &&
                            self.GetMotion() <= 10 && !self.IsAirborne() &&
                            self.gauge[weapon] >= IPlayer::kGaugeFull && other.GetMotion() <= 10 &&
                            match.battle->GetSideRecord(0)->empty());
                },
                1000);
            std::uint32_t before = other.life;
            int taken = 0;
            int k = 0;
            match.StepUntil(
                [&](int) { return std::make_pair(UsePad(way, weapon, 0, k++, self.GetMotion()), 0u); },
                [&] {
                    if (other.life < before) taken += static_cast<int>(before - other.life);
                    before = other.life;
                    return k > 30 && self.GetMotion() <= 10 && match.battle->GetSideRecord(0)->empty();
                },
                600);
            const int permille =
                static_cast<int>(1000LL * taken / std::max<std::uint32_t>(other.maxLife, 1u));
            answer += std::to_string(permille) + " ";
        }
    }
    return answer;
}

// --- Three weapons in turn against a still opponent -------------------------------------------

// Fight frames until the still victim falls, the attacker walking up to the firing range first;
// negative when the round's clock ran out.
std::string FramesToWin(int attacker, int victim) {
    HeadlessMatch match(Load(attacker, victim, attacker, 1));
    IPlayer* self = match.battle->GetPlayer(0);
    IPlayer* other = match.battle->GetPlayer(1);
    if (self == nullptr || other == nullptr) return "failed";
    int cost[3];
    for (int w = 0; w < 3; ++w) cost[w] = self->param->GetIntByName(kCostKey[w]);
    match.Begin();
    const auto none = [](int) { return std::make_pair(0u, 0u); };
    match.StepUntil(none, [&] { return match.battle->GetState() != IBattle::kIntro; });
    int next = 0, fight = 0;
    match.StepUntil(
        [&](int) {
            std::uint32_t pad = Approach(*match.battle, *self, *other, kFiringRange, 0.0f);
            if (pad == 0u && self->GetMotion() <= 10 &&
                self->gauge[next] >= static_cast<std::uint32_t>(cost[next])) {
                pad = kWeaponPad[next];
                next = (next + 1) % 3;
            }
            return std::make_pair(pad, 0u);
        },
        [&] {
            ++fight;
            return match.battle->GetState() != IBattle::kFight;
        },
        100000);
    const bool knockedOut = other->life == 0;
    return std::to_string(knockedOut ? fight : -fight);
}

// --- Computer against computer -----------------------------------------------------------------

// Per round "fightFrames timedOut winner" then the match's winner (0, 1 or 2 for a draw).
std::string CpuMatch(int first, int second, int stage, std::uint32_t seed) {
    HeadlessMatch match(Load(first, second, stage, seed));
    for (int side = 0; side < 2; ++side) {
        IPlayer* player = match.battle->GetPlayer(side);
        if (player == nullptr) return "failed";
        gmlib::smart_ptr<ICpuThink> thinker = ICpuThink::Create(kNormalLevel);
        thinker->SetSeed(seed * 2u + static_cast<std::uint32_t>(side));
        SetCpuThink(player, thinker);
    }
    match.Begin();
    std::string rounds;
    int fight = 0, previous = 0;
    bool timedOut = false;
    match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                    [&] {
                        const int state = match.battle->GetState();
                        if (state == 1) ++fight;
                        // A round that goes from the fight straight to its end ran out of time.
                        if (previous == 1 && state != 1) timedOut = state == 4;
                        if (previous != 4 && state == 4) {
                            const auto& records = match.battle->GetRoundRecords();
                            const int result = records.empty() ? 2 : records.back().result;
                            rounds += FormatString("%d %d %d ", fight, timedOut ? 1 : 0, result);
                            fight = 0;
                            timedOut = false;
                        }
                        previous = state;
                        return match.battle->IsFinished() || state == 5;
                    },
                    40000);
    const int w0 = match.battle->GetRoundWins(0), w1 = match.battle->GetRoundWins(1);
    return rounds + "| " + std::to_string(w0 > w1 ? 0 : w1 > w0 ? 1 : 2);
}

double Median(std::vector<int> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

TEST(Balance, TheContentFollowsItsTuningRules) {
    {
        BuiltArchives probe{CONTENT_GAME_DIR};
        ASSERT_TRUE(probe.Found()) << CONTENT_GAME_DIR;
    }
    const char* wayNames[] = {"stand", "dash", "jump", "guard", "side", "close"};
    const char* weaponNames[] = {"RW", "LW", "CW"};
    const bool runUses = Runs("uses"), runKills = Runs("kills"), runCpu = Runs("cpu");

    // One use: every attacker against every still victim.
    const std::vector<std::string> uses = RunInProcesses(kCharacters * kCharacters, [&](int i) {
        return runUses && Measured(i / kCharacters) ? Uses(i / kCharacters, i % kCharacters) : "";
    });
    // Three weapons in turn.
    const std::vector<std::string> kills = RunInProcesses(kCharacters * kCharacters, [&](int i) {
        return runKills && Measured(i / kCharacters) ? FramesToWin(i / kCharacters, i % kCharacters) : "";
    });
    // Every unordered pair on every stage, kMatchesAStage times, sides taken in turn: {first, second,
    // stage, round of the stages}.
    std::vector<std::array<int, 4>> matches;
    for (int a = 0; a < kCharacters; ++a)
        for (int b = a + 1; b < kCharacters; ++b)
            for (int turn = 0; turn < kMatchesAStage; ++turn)
                for (int stage = 0; stage < kStages; ++stage)
                    if (runCpu && (Measured(a) || Measured(b)))
                        matches.push_back((stage + turn) % 2 == 0 ? std::array<int, 4>{a, b, stage, turn}
                                                                  : std::array<int, 4>{b, a, stage, turn});
    const std::vector<std::string> played = RunInProcesses(static_cast<int>(matches.size()), [&](int i) {
        const auto& m = matches[static_cast<std::size_t>(i)];
        // The seed of the match's place in the whole list, so that a filtered run plays the same.
        constexpr int kPairs = kCharacters * (kCharacters - 1) / 2;
        const int a = std::min(m[0], m[1]), b = std::max(m[0], m[1]);
        const int pair = a * (2 * kCharacters - a - 1) / 2 + (b - a - 1);
        const int whole = (m[3] * kPairs + pair) * kStages + m[2];
        return CpuMatch(m[0], m[1], m[2], 1000u + static_cast<std::uint32_t>(whole));
    });

    std::printf(
        "| character | largest use (%% of life) | three weapons, still opponent (s) | wins (%%) vs 00 01 02 "
        "03 04 05 06 07 |\n");
    std::vector<int> roundFrames;
    int timeOuts = 0;
    int won[kCharacters][kCharacters] = {}, playedPairs[kCharacters][kCharacters] = {};
    int pairTimeOuts[kCharacters][kCharacters] = {}, pairRounds[kCharacters][kCharacters] = {};
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const std::string& line = played[i];
        ASSERT_NE(line.find('|'), std::string::npos) << "match " << i << ": " << line;
        std::istringstream in(line);
        std::string token;
        std::vector<int> numbers;
        while (in >> token && token != "|") numbers.push_back(std::atoi(token.c_str()));
        int winner = 2;
        in >> winner;
        const int a = matches[i][0], b = matches[i][1];
        for (std::size_t r = 0; r + 2 < numbers.size(); r += 3) {
            roundFrames.push_back(numbers[r]);
            timeOuts += numbers[r + 1];
            pairTimeOuts[std::min(a, b)][std::max(a, b)] += numbers[r + 1];
            ++pairRounds[std::min(a, b)][std::max(a, b)];
        }
        ++playedPairs[a][b];
        ++playedPairs[b][a];
        if (winner == 0) ++won[a][b];
        if (winner == 1) ++won[b][a];
    }
    for (int a = 0; a < kCharacters; ++a) {
        if (!Measured(a)) continue;
        // The largest share of a use over all victims, per way and weapon side.
        std::vector<int> largest(std::size(kWays) * 3, 0);
        std::vector<int> seconds;
        for (int v = 0; v < kCharacters && runUses; ++v) {
            std::istringstream in(uses[static_cast<std::size_t>(a * kCharacters + v)]);
            for (int& share : largest) {
                int permille = 0;
                ASSERT_TRUE(in >> permille) << a << " on " << v;
                share = std::max(share, permille);
            }
        }
        for (int v = 0; v < kCharacters && runKills; ++v)
            seconds.push_back(std::atoi(kills[static_cast<std::size_t>(a * kCharacters + v)].c_str()));
        const std::size_t worst =
            static_cast<std::size_t>(std::max_element(largest.begin(), largest.end()) - largest.begin());
        int low = seconds.empty() ? 0 : 1 << 30, high = 0, timedOut = 0;
        for (int frames : seconds) {
            low = std::min(low, std::abs(frames));
            high = std::max(high, std::abs(frames));
            timedOut += frames <= 0 ? 1 : 0;
        }
        std::string rates;
        for (int b = 0; b < kCharacters; ++b) {
            rates += b == a ? " -" : FormatString(" %d", 100 * won[a][b] / std::max(playedPairs[a][b], 1));
            if (b != a) {
                EXPECT_LE(100 * won[a][b], 75 * playedPairs[a][b]) << a << " against " << b;
            }
        }
        std::printf("| %02d | %.1f (%s %s) | %.0f to %.0f%s | %s |\n", a, largest[worst] / 10.0,
                    weaponNames[worst % 3], wayNames[worst / 3], low / kFramesASecond, high / kFramesASecond,
                    timedOut != 0 ? FormatString(" (%d time out)", timedOut).c_str() : "", rates.c_str());
        std::string detail;
        for (std::size_t u = 0; u < largest.size(); ++u)
            detail += FormatString(" %s-%s %.1f", weaponNames[u % 3], wayNames[u / 3], largest[u] / 10.0);
        std::string times;
        for (std::size_t v = 0; v < seconds.size(); ++v)
            times += FormatString(" %.0f", seconds[v] / kFramesASecond);
        std::fprintf(stderr, "character %02d uses:%s; still opponents 00..07 (s, negative timed out):%s\n", a,
                     detail.c_str(), times.c_str());
        if (runUses) {
            EXPECT_LE(largest[worst], 160)
                << a << " " << weaponNames[worst % 3] << " " << wayNames[worst / 3];
        }
        if (runKills) {
            EXPECT_GE(low, 20 * 60) << a;
            EXPECT_LE(high, 60 * 60) << a;
            EXPECT_EQ(timedOut, 0) << a;
        }
    }
    if (!runCpu) return;
    for (int a = 0; a < kCharacters; ++a)
        for (int b = a + 1; b < kCharacters; ++b)
            if (pairRounds[a][b] != 0)
                std::fprintf(stderr, "pair %02d %02d: %d of %d rounds timed out\n", a, b, pairTimeOuts[a][b],
                             pairRounds[a][b]);
    const double median = Median(roundFrames) / kFramesASecond;
    const double timeOutShare =
        roundFrames.empty() ? 0.0 : 100.0 * timeOuts / static_cast<double>(roundFrames.size());
    std::printf(
        "computer against computer: %zu matches, %zu rounds, median round %.1f s, %.1f %% timed out\n",
        matches.size(), roundFrames.size(), median, timeOutShare);
    EXPECT_GE(median, 30.0);
    EXPECT_LE(median, 60.0);
    EXPECT_LT(timeOutShare, 15.0);
}

}  // namespace
}  // namespace game::testing
