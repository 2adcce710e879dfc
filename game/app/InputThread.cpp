#include "game/app/InputThread.h"

#include "game/app/Config.h"
#include "platform/win32/Thread.h"
#include "platform/win32/Time.h"
#include "platform/winui/MessageBox.h"

namespace game {

InputThread::InputThread(GameThread* gameThread, gmlib::IVirtualKey* virtualKey, HWND screenWindow)
    : gameThread(gameThread), virtualKey(virtualKey), screenWindow(screenWindow) {}

InputThread::~InputThread() {
    Stop();
}

void InputThread::Run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    const int rate = CConfig::GetInstance().inputPollRate > 0 ? CConfig::GetInstance().inputPollRate : 60;
    // Microseconds on a clock that does not wrap: timeGetTime's 32 bits are extended by their
    // differences.
    DWORD previous = timeGetTime();
    std::uint64_t nowUs = static_cast<std::uint64_t>(previous) * 1000;
    std::uint64_t next = nowUs;
    while (IsActive()) {
        virtualKey->Update();
        gameThread->PushInput(virtualKey->Get(0), 0, 0);
        ticks.fetch_add(1);

        const DWORD now = timeGetTime();
        nowUs += static_cast<std::uint64_t>(now - previous) * 1000;
        previous = now;
        const DWORD stamp = gameThread->GetFrameStamp();
        if (IsFrozen(now, stamp)) {
            gameThread->WriteRunningBattleReplay();
            MessageBoxW(
                screenWindow,
                L"ゲームスレッドが5秒以上停止しました。何かエラーが起きたと考えられます。"
                L"対戦中だった場合はリプレイファイルが生成されました。開発元へ報告をいただけると幸いです。",
                L"Error", MB_OK);
            return;
        }
        const std::int64_t waitUs = static_cast<std::int64_t>(next - nowUs);
        WaitStop(waitUs > 0 ? static_cast<DWORD>(waitUs / 1000) : 0);
        next += 1000000 / static_cast<std::uint64_t>(rate);
    }
}

}  // namespace game
