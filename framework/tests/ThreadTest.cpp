#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/Thread.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WaitableTimer.h"
#include "platform/win32/tests/Waiting.h"

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A thread whose body is a test's lambda; it keeps the destruction contract.
class LambdaThread : public gmlib::CThread {
public:
    explicit LambdaThread(std::function<void(LambdaThread&)> body) : body(std::move(body)) {}
    ~LambdaThread() override { Stop(); }

protected:
    void Run() override { body(*this); }

private:
    std::function<void(LambdaThread&)> body;
};

// Up to 5 s: a loaded machine may take its time to run the thread to its end.
bool WaitUntilEnded(const gmlib::CThread& thread) {
    return platform::test::WaitUntil([&] { return !thread.IsRunning(); });
}

TEST(CThread, StartTwice_RunsTheBodyOnce) {
    std::atomic<int> runs{0};
    LambdaThread thread([&](LambdaThread& self) {
        ++runs;
        while (self.IsActive()) self.WaitStop(1000);
    });
    EXPECT_TRUE(thread.IsActive());  // before Start, with no stop requested
    EXPECT_FALSE(thread.IsRunning());
    thread.Start();
    thread.Start();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.IsActive());
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsActive());
    thread.Start();  // after its end: still one run
    EXPECT_EQ(1, runs.load());
}

TEST(CThread, StopRequestedBeforeStart_NeverRuns) {
    std::atomic<int> runs{0};
    LambdaThread thread([&](LambdaThread&) { ++runs; });
    thread.RequestStop();
    thread.Start();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsActive());
    // 1 is the flag's answer, given before any wait: a wait would answer 0 or WAIT_TIMEOUT.
    EXPECT_EQ(1u, thread.WaitStop(5000));
    thread.Stop();  // no handle: returns at once
    EXPECT_EQ(0, runs.load());
}

TEST(CThread, BodyReturningByItself_EndsActivityWithoutStopRequest) {
    LambdaThread thread([](LambdaThread&) {});
    thread.Start();
    ASSERT_TRUE(WaitUntilEnded(thread));
    EXPECT_FALSE(thread.IsActive());
    // No stop was requested, so WaitStop still waits on the event rather than answering 1.
    EXPECT_EQ(WAIT_TIMEOUT, thread.WaitStop(0));
}

// WaitEnd lets the body run to its own end: none of its waits is cut short by a stop request.
TEST(CThread, WaitEnd_WaitsForTheBodyWithoutStoppingIt) {
    std::vector<std::uint32_t> waits;
    LambdaThread thread([&](LambdaThread& self) {
        for (int i = 0; i < 3; ++i) waits.push_back(self.WaitStop(10));
    });
    thread.WaitEnd();  // never started: returns at once
    thread.Start();
    thread.WaitEnd();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ((std::vector<std::uint32_t>{WAIT_TIMEOUT, WAIT_TIMEOUT, WAIT_TIMEOUT}), waits);
}

TEST(CThread, WaitStop_TimesOutOrWakesOnRequest) {
    std::atomic<std::uint32_t> idleResult{0}, wokenResult{0}, laterResult{0};
    std::atomic<long> idleMs{0};
    std::atomic<pid_t> bodyId{0};
    LambdaThread thread([&](LambdaThread& self) {
        auto start = Clock::now();
        idleResult = self.WaitStop(100);
        idleMs = ElapsedMs(start);
        bodyId = platform::test::CurrentThreadId();
        wokenResult = self.WaitStop(platform::test::Scaled(5000u));
        laterResult = self.WaitStop(platform::test::Scaled(5000u));
    });
    thread.Start();
    // The request goes out once the body sleeps inside its second wait, so the event must wake it.
    ASSERT_TRUE(platform::test::WaitUntil([&] { return bodyId != 0; }));
    ASSERT_TRUE(platform::test::WaitUntilAsleep(bodyId));
    thread.RequestStop();
    ASSERT_TRUE(WaitUntilEnded(thread));
    EXPECT_EQ(258u, idleResult.load());
    EXPECT_GE(idleMs.load(), 100);
    EXPECT_EQ(0u, wokenResult.load());  // woken by the request, not timed out
    EXPECT_EQ(1u, laterResult.load());  // the event woke one wait; the flag answers the rest
}

// The wait that a timer ends: the timer answers 0, a stop request during the wait 1, and every wait
// after it 1 at once.
TEST(CThread, WaitStopOr_EndsOnTheObjectOrOnRequest) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    std::atomic<std::uint32_t> timerResult{9}, wokenResult{9}, laterResult{9};
    std::atomic<pid_t> bodyId{0};
    LambdaThread thread([&](LambdaThread& self) {
        LARGE_INTEGER due;
        due.QuadPart = -2000;  // 200 us
        SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
        timerResult = self.WaitStopOr(timer);
        bodyId = platform::test::CurrentThreadId();
        wokenResult = self.WaitStopOr(timer);  // an inactive timer: only the request ends it
        laterResult = self.WaitStopOr(timer);
    });
    thread.Start();
    ASSERT_TRUE(platform::test::WaitUntil([&] { return bodyId != 0; }));
    ASSERT_TRUE(platform::test::WaitUntilAsleep(bodyId));
    thread.RequestStop();
    ASSERT_TRUE(WaitUntilEnded(thread));
    EXPECT_EQ(0u, timerResult.load());
    EXPECT_EQ(1u, wokenResult.load());
    EXPECT_EQ(1u, laterResult.load());
    CloseHandle(timer);
}

// A body that works on its own members and calls its own virtuals on every pass, the way the game's
// threads do. Destroyed while the body runs, it must stop the body before those members go.
class Worker : public gmlib::CThread {
public:
    Worker(std::atomic<bool>* left, std::atomic<int>* steps) : left(left), steps(steps) {}
    ~Worker() override { Stop(); }

protected:
    virtual void Step() {
        log.push_back(name + std::to_string(log.size()));
        if (log.size() > 64) log.clear();
        ++*steps;
    }
    void Run() override {
        while (IsActive()) {
            Step();
            WaitStop(0);
        }
        *left = true;
    }

private:
    std::atomic<bool>* left;
    std::atomic<int>* steps;
    std::string name = "a name long enough to live on the heap: ";
    std::vector<std::string> log;
};

TEST(CThread, DestroyedWhileRunning_StopsBodyBeforeDerivedPartGoes) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> left{false};
        std::atomic<int> steps{0};
        auto* worker = new Worker(&left, &steps);
        worker->Start();
        // Destroyed at different points of a body that is running for sure.
        ASSERT_TRUE(platform::test::WaitUntil([&] { return steps.load() > round; }));
        delete worker;
        EXPECT_TRUE(left.load());
    }
}

// Breaking the contract is caught: a derived class that leaves the wait to the base destructor.
class Careless : public gmlib::CThread {
public:
    HANDLE running = CreateEventW(nullptr, TRUE, FALSE, nullptr);

protected:
    void Run() override {
        SetEvent(running);
        while (IsActive()) WaitStop(1000);
    }
};

TEST(CThreadDeathTest, DerivedDestructorWithoutStop_Asserts) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* careless = new Careless;
            careless->Start();
            // Once the body runs; earlier, it would not even reach Run, whose slot the base
            // destructor already replaced.
            WaitForSingleObject(careless->running, INFINITE);
            delete careless;
        },
        "must call Stop");
#endif
}

}  // namespace
