// The input thread: polls the pad 60 times a second at the highest priority and hands each word to
// the game thread, whose arrival paces the game; it also watches the game thread and reports a
// freeze of more than 5 seconds.
#pragma once

#include <cstdint>

#include "framework/Thread.h"
#include "framework/ui/VirtualKey.h"
#include "game/app/GameThread.h"

namespace game {

class InputThread : public gmlib::CThread {
public:
    static constexpr DWORD kFreezeMs = 5000;

    // Whether a game thread whose last frame began at `stamp` (0: none yet) has stood still for more
    // than kFreezeMs at `now`. A stamp taken after `now` was read is no freeze; the clock may wrap.
    static bool IsFrozen(DWORD now, DWORD stamp) {
        return stamp != 0 && static_cast<std::int32_t>(now - stamp) > static_cast<std::int32_t>(kFreezeMs);
    }

    // Neither is owned; both must outlive the thread. `screenWindow` owns the freeze message.
    InputThread(GameThread* gameThread, gmlib::IVirtualKey* virtualKey, HWND screenWindow);
    ~InputThread() override;

    // How many times the pad was polled (for tests).
    std::uint32_t GetTicks() const { return ticks.load(); }

protected:
    void Run() override;

private:
    GameThread* gameThread;
    gmlib::IVirtualKey* virtualKey;
    HWND screenWindow;
    std::atomic<std::uint32_t> ticks{0};
};

}  // namespace game
