// The program stopped for 7 s (SIGSTOP, as a suspend or a debugger would) and continued: it goes on
// with the same threads, says nothing of a freeze, and one SIGTERM then ends it with status 0. The
// pause itself is the scenario; what shows that the program goes on is its threads' activity and, in
// a battle, the battle steps it traces.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "game/app/testing/client/tests/ClientProcess.h"

namespace clienttest {
namespace {

using namespace std::chrono_literals;

// Each thread's context switches, voluntary and not: a thread that loops keeps adding to them.
std::map<int, long> ThreadSwitches(pid_t pid) {
    std::map<int, long> switches;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        long total = 0;
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::stol(line.substr(line.find(':') + 1));
        switches[std::stoi(task.path().filename().string())] = total;
    }
    return switches;
}

// The threads that switched at least `times` since `before`.
std::map<int, long> Busy(const std::map<int, long>& before, const std::map<int, long>& now, long times) {
    std::map<int, long> busy;
    for (const auto& [thread, count] : now) {
        const auto was = before.find(thread);
        if (was != before.end() && count - was->second >= times) busy[thread] = count;
    }
    return busy;
}

// Stops `game` for 7 s and continues it, then expects every thread that looped before the pause to
// loop again and `goesOn` to come true; then one SIGTERM ends it with status 0.
void PauseAndEnd(ClientProcess& game, const std::function<bool()>& goesOn) {
    // The input thread alone switches 60 times a second; the game thread and the main thread loop too.
    std::map<int, long> looping;
    const std::map<int, long> start = ThreadSwitches(game.Pid());
    ASSERT_TRUE(
        WaitUntil([&] { return (looping = Busy(start, ThreadSwitches(game.Pid()), 20)).size() >= 2; }, 10s))
        << "the program's threads do not loop";

    ASSERT_TRUE(game.Signal(SIGSTOP));
    std::this_thread::sleep_for(7s);  // the pause under test, not a wait for a result
    ASSERT_TRUE(game.Signal(SIGCONT));

    const std::map<int, long> resumed = ThreadSwitches(game.Pid());
    for (const auto& [thread, count] : looping)
        EXPECT_EQ(1u, resumed.count(thread)) << "thread " << thread << " ended";
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::map<int, long> busy = Busy(resumed, ThreadSwitches(game.Pid()), 20);
            for (const auto& entry : looping)
                if (busy.count(entry.first) == 0) return false;
            return true;
        },
        10s))
        << "a thread that looped before the pause stands still";
    EXPECT_TRUE(WaitUntil(goesOn, 10s));
    EXPECT_EQ(std::string::npos, game.Errors().find("ゲームスレッド")) << game.Errors();

    ASSERT_TRUE(game.Signal(SIGTERM));
    const int status = game.Wait(5s);
    ASSERT_NE(-1, status) << "still running 5 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.Describe() << " " << game.Errors();
}

TEST(Pause, RealProgramAtTheTitle_GoesOnAndEndsOnOneSigterm) {
    const fs::path folder = MakeRunFolder("pause_title", "", "");
    ClientProcess game(folder, {TORNELIX_EXE, "--run-dir", folder.string()});
    // The replay folders are made on the game thread just before the title.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(folder / "replay" / "WATCH"); }, 30s)) << game.Errors();
    PauseAndEnd(game, [] { return true; });
}

TEST(Pause, InABattle_TheStepsGoOnAndOneSigtermEndsIt) {
    const fs::path folder =
        MakeRunFolder("pause_battle", "", "0 1 20 D\n0 1 30 A\n1 1 20 A\n1 1 30 A\n1 1 40 A\n10 1 * A\n");
    ClientProcess game(folder);
    ASSERT_TRUE(WaitUntil([&] { return game.ReadTrace().steps.size() >= 200; }, 60s)) << game.Errors();
    std::size_t before = 0;
    PauseAndEnd(game, [&] {
        const std::size_t now = game.ReadTrace().steps.size();
        if (before == 0) before = now;
        return now >= before + 120;  // two more seconds of battle
    });
}

}  // namespace
}  // namespace clienttest
