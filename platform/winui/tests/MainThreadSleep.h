// The main thread while its windows wait, judged by the kernel's own accounts of it over a watched
// time (ThreadSleep): how often it went to sleep (its wake-ups: each sleep ends in one) and what share
// of the time it slept rather than ran. Together they tell a thread that sleeps until its events come
// from one that polls (many wake-ups) or spins (no sleep), whatever else the machine runs: a busy
// machine makes each wake-up cost more processor time, not come more often.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/winui/SdlWindows.h"

namespace platform::test {

class ThreadSleep {
public:
    // `id`: the kernel's id of a thread of this process.
    explicit ThreadSleep(pid_t id) : task("/proc/self/task/" + std::to_string(id) + "/") {}
    // The process's main thread, whose id is the process's.
    static ThreadSleep OfMainThread() { return ThreadSleep(getpid()); }

    // Any thread may start and stop the watch.
    void Start() {
        start = Now();
        stop = {};
    }
    void Stop() { stop = Now(); }

    double Seconds() const { return std::chrono::duration<double>(stop.wall - start.wall).count(); }
    long WakeUps() const { return stop.sleeps - start.sleeps; }
    // Wake-ups in a second of the watched time.
    double WakeUpsPerSecond() const { return static_cast<double>(WakeUps()) / Seconds(); }
    // The share of the watched time the thread slept, of the time it was not kept waiting for a
    // processor: a busy machine makes it wait longer after each wake-up, not sleep less. Negative when
    // the kernel's accounts could not be read.
    double AsleepShare() const {
        if (start.runNs < 0 || stop.runNs < 0) return -1;
        const double waited = static_cast<double>(stop.waitNs - start.waitNs) * 1e-9;
        const double ran = static_cast<double>(stop.runNs - start.runNs) * 1e-9;
        return 1 - ran / (Seconds() - waited);
    }

private:
    struct Reading {
        std::chrono::steady_clock::time_point wall;
        long long runNs = -1;  // running
        long long waitNs = 0;  // runnable, waiting for a processor
        long sleeps = 0;
    };
    Reading Now() const {
        Reading reading;
        // "schedstat": time run and time waited on a run queue, in nanoseconds, then time slices.
        if (!(std::ifstream(task + "schedstat") >> reading.runNs >> reading.waitNs)) reading.runNs = -1;
        std::ifstream status(task + "status");
        for (std::string line; std::getline(status, line);) {
            const std::string field = "voluntary_ctxt_switches:";
            if (line.rfind(field, 0) == 0) reading.sleeps = std::stol(line.substr(field.size()));
        }
        reading.wall = std::chrono::steady_clock::now();
        return reading;
    }

    std::string task;
    Reading start, stop;
};

// Asleep most of the time: a spinning thread sleeps not at all; a sleeping one runs only briefly after
// each of its wake-ups, however busy the machine.
inline constexpr double kMostlyAsleep = 0.5;
// How often a wait that looks every kEventPollMs wakes in a second.
inline constexpr double kPollsPerSecond = 1000.0 / platform::winui::kEventPollMs;

// llvmpipe (Mesa's software OpenGL, which Xvfb has) rasterizes on threads of its own by default, and
// the thread that draws waits on them, and on their locks, a number of times each frame that grows
// with the processors and the load. Called before the first OpenGL context, it makes each frame drawn
// on the drawing thread, so that the wake-ups counted are the thread's own.
inline void DrawOnTheDrawingThread() {
    setenv("LP_NUM_THREADS", "0", 1);
}

inline void PrintSleep(const char* what, const ThreadSleep& watch) {
    std::printf("main thread %s: %ld wake-ups in %.2f s (%.1f a second), asleep %.1f %% of the time\n", what,
                watch.WakeUps(), watch.Seconds(), watch.WakeUpsPerSecond(), watch.AsleepShare() * 100);
}

// The message loop while another thread draws: it looks every kEventPollMs, and a wait for the
// display's lock, which the drawing thread holds at times, wakes it too: twice the looks at most.
inline void ExpectPollsNoFaster(const char* what, const ThreadSleep& watch) {
    PrintSleep(what, watch);
    EXPECT_GE(watch.AsleepShare(), kMostlyAsleep) << what;
    EXPECT_LE(watch.WakeUpsPerSecond(), 2 * kPollsPerSecond) << what;
}

// What wakes a window that sleeps until input comes, for each of its idle redraws: the wait's end and
// the drawing's own waits on the display (three or so here, loaded or not).
inline constexpr double kWakeUpsPerIdleRedraw = 5;

// A window that sleeps on its display connection until input comes (WindowEventWait.h) and redraws
// every `redrawMs` while idle: only its redraws wake it. One that looked for input every 50 ms would
// wake twice as often as this allows.
inline void ExpectSleepsUntilInput(const char* what, const ThreadSleep& watch, int redrawMs) {
    PrintSleep(what, watch);
    EXPECT_GE(watch.AsleepShare(), kMostlyAsleep) << what;
    EXPECT_LE(watch.WakeUpsPerSecond(), kWakeUpsPerIdleRedraw * 1000.0 / redrawMs) << what;
}

}  // namespace platform::test
