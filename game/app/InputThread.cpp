#include "game/app/InputThread.h"

#include <cstdio>
#include <cstdlib>

#include "game/app/Config.h"
#include "game/app/FreezeWatch.h"
#include "platform/win32/Thread.h"
#include "platform/win32/Time.h"
#include "platform/winui/MessageBox.h"

namespace game {

namespace {

// A schedule behind by more ticks than this starts again from now.
constexpr std::uint64_t kMaxLateTicks = 4;

}  // namespace

InputThread::InputThread(GameThread* gameThread, gmlib::IVirtualKey* virtualKey, HWND screenWindow)
    : gameThread(gameThread), virtualKey(virtualKey), screenWindow(screenWindow) {}

InputThread::~InputThread() {
    Stop();
}

void InputThread::ReportFreeze() {
    gameThread->WriteRunningBattleReplay();
    MessageBoxW(screenWindow, kFreezeText, L"Error", MB_OK);
    freezeReports.fetch_add(1);
}

void InputThread::GiveUp(DWORD stillMs) {
    std::fprintf(stderr,
                 "tornelix: the game thread has not come back %lu s after the freeze report; ending\n",
                 static_cast<unsigned long>(stillMs / 1000));
    std::fflush(stderr);
    std::_Exit(1);
}

void InputThread::Run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    const int rate = CConfig::GetInstance().inputPollRate > 0 ? CConfig::GetInstance().inputPollRate : 60;
    const std::uint64_t period = 1000000 / static_cast<std::uint64_t>(rate);
    // Microseconds on a clock that does not wrap: timeGetTime's 32 bits are extended by their
    // differences.
    DWORD now = timeGetTime();
    std::uint64_t nowUs = static_cast<std::uint64_t>(now) * 1000;
    const auto readClock = [&] {
        const DWORD read = timeGetTime();
        nowUs += static_cast<std::uint64_t>(read - now) * 1000;
        now = read;
    };
    std::uint64_t next = nowUs;
    FreezeWatch watch;
    bool waitingForGame = false;  // a freeze was reported: no words until the game thread is back
    DWORD lastLook = now;
    DWORD expectedMs = 0;  // what the last wait and the hand-over should have taken
    while (IsActive()) {
        DWORD handOverMs = 0;
        if (!waitingForGame) {
            // The hand-over, and a pad that looks at the game thread's queue (the test client's), may
            // wait for the game thread's lock: time spent there is the game thread's, not a pause of
            // the process.
            const DWORD before = timeGetTime();
            virtualKey->Update();
            gameThread->PushInput(virtualKey->Get(0), 0, 0);
            handOverMs = timeGetTime() - before;
        }
        readClock();
        if (now - lastLook > expectedMs + handOverMs + kPauseMs) {
            // This thread itself did not run: the process stood still, which is no freeze.
            watch.RestartFrom(now);
            next = nowUs;
            pauses.fetch_add(1);
        }
        const DWORD limit = giveUpMs.load();
        switch (watch.Check(now, gameThread->GetFrameStamp(), limit)) {
            case FreezeWatch::Verdict::Freeze:
                ReportFreeze();
                waitingForGame = true;
                readClock();
                // However long the message stood open, the give-up counts from its closing.
                watch.RestartFrom(now);
                break;
            case FreezeWatch::Verdict::Back:
                waitingForGame = false;
                droppedWords.fetch_add(gameThread->ClearInputQueue());
                next = nowUs;
                break;
            case FreezeWatch::Verdict::GiveUp:
                GiveUp(limit);
                return;
            case FreezeWatch::Verdict::Running:
            case FreezeWatch::Verdict::Frozen:
                break;
        }
        if (nowUs > next + kMaxLateTicks * period) next = nowUs;
        const std::int64_t waitUs = static_cast<std::int64_t>(next - nowUs);
        expectedMs = waitUs > 0 ? static_cast<DWORD>(waitUs / 1000) : 0;
        lastLook = now;
        ticks.fetch_add(1);
        WaitStop(expectedMs);
        next += period;
    }
}

}  // namespace game
