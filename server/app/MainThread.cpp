#include "server/app/MainThread.h"

#include "platform/win32/Thread.h"
#include "platform/win32/Time.h"

namespace game {

std::uint32_t MainThread::FrameWait(std::uint32_t due, std::uint32_t now) {
    // The signed difference stays right when the microsecond clock wraps (every 71 minutes).
    const std::int32_t ahead = static_cast<std::int32_t>(due - now);
    return ahead > 0 ? static_cast<std::uint32_t>(ahead) / 1000 : 0;
}

void MainThread::Run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    std::uint32_t due = timeGetTime() * 1000u;
    if (!IsActive()) return;
    do {
        if (application->Update() != 0) break;
        WaitStop(FrameWait(due, timeGetTime() * 1000u));
        due += kFrameMicroseconds;
    } while (IsActive());
}

}  // namespace game
