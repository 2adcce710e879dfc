// The input thread: polls the pad 60 times a second at the highest priority and hands each word to
// the game thread, whose arrival paces the game; it also watches the game thread (FreezeWatch) and
// reports a freeze of more than 5 seconds: the running battle's replay, then the message (one line on
// standard error without a display). It then hands no words until the game thread is back, drops the
// words queued during the freeze and starts its schedule again from then; a game thread that stays
// still for the give-up's limit more (FreezeWatch::kGiveUpMs unless set) ends the program with status
// 1.
//
// A pause of the whole process (SIGSTOP, a suspend, a debugger) shows as this thread's own tick
// coming far too late: the watch and the schedule restart from then and nothing is reported. A
// schedule that has fallen behind by more than a few ticks also restarts from now rather than
// catching up with a burst.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/Thread.h"
#include "framework/ui/VirtualKey.h"
#include "game/app/FreezeWatch.h"
#include "game/app/GameThread.h"

namespace game {

class InputThread : public gmlib::CThread {
public:
    // A tick later than asked by more than this means the whole process stood still.
    static constexpr DWORD kPauseMs = 1000;
    // The freeze report's text.
    static constexpr const wchar_t* kFreezeText =
        L"ゲームスレッドが5秒以上停止しました。何かエラーが起きたと考えられます。"
        L"対戦中だった場合はリプレイファイルが生成されました。開発元へ報告をいただけると幸いです。";

    // Neither is owned; both must outlive the thread. `screenWindow` owns the freeze message.
    InputThread(GameThread* gameThread, gmlib::IVirtualKey* virtualKey, HWND screenWindow);
    ~InputThread() override;

    // How many ticks have ended, the pad polled or not (for tests).
    std::uint32_t GetTicks() const { return ticks.load(); }
    // How many freezes were reported, pauses of the process that were told apart (for tests).
    std::uint32_t GetFreezeReports() const { return freezeReports.load(); }
    std::uint32_t GetPauses() const { return pauses.load(); }
    // How many queued words the game thread's returns from freezes dropped so far (for the test
    // client, which gives its own again).
    std::uint64_t GetDroppedWords() const { return droppedWords.load(); }
    // The give-up's limit, from any thread: the test client's sanitizer builds, which do the same work
    // several times slower, give it a longer one.
    void SetGiveUpMs(DWORD limit) { giveUpMs.store(limit); }

protected:
    void Run() override;
    // The game thread has not come back: says so on standard error and ends the process with status 1
    // (it cannot be shut down in order while its game thread is stuck). Tests replace it.
    virtual void GiveUp(DWORD stillMs);

private:
    void ReportFreeze();

    GameThread* gameThread;
    gmlib::IVirtualKey* virtualKey;
    HWND screenWindow;
    std::atomic<std::uint32_t> ticks{0};
    std::atomic<std::uint32_t> freezeReports{0};
    std::atomic<std::uint32_t> pauses{0};
    std::atomic<std::uint64_t> droppedWords{0};
    std::atomic<DWORD> giveUpMs{FreezeWatch::kGiveUpMs};
};

}  // namespace game
