#include "platform/win32/Time.h"

#include <chrono>

namespace {

std::atomic<platform::ITimeSource*> timeSource{nullptr};

}  // namespace

DWORD timeGetTime() {
    if (platform::ITimeSource* source = timeSource.load(std::memory_order_acquire)) return source->Now();
    auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    // Truncation to 32 bits is the wrap every caller expects.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

MMRESULT timeBeginPeriod(UINT period) {
    return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}
MMRESULT timeEndPeriod(UINT period) {
    return timeBeginPeriod(period);
}  // nothing to undo

namespace platform {

ITimeSource* SetTimeSource(ITimeSource* source) {
    return timeSource.exchange(source, std::memory_order_acq_rel);
}

}  // namespace platform
