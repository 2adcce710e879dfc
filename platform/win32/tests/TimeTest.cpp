/*
 * Checks the emulated multimedia clock: the real timeGetTime counts milliseconds, a
 * ScopedFakeClock replaces it and wraps at 32 bits like a DWORD, nested fake clocks hand the time
 * back as they end, and timeBeginPeriod/timeEndPeriod accept only periods from 1.
 */
#include <gtest/gtest.h>

#include "platform/win32/Sync.h"
#include "platform/win32/Time.h"

namespace {

TEST(TimeGetTime, RealClock_AdvancesInMilliseconds) {
    DWORD start = timeGetTime();
    Sleep(20);
    DWORD elapsed = timeGetTime() - start;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 10000u);
}

TEST(TimeGetTime, UnsignedDifferences_StayRightAcrossTheWrap) {
    // Starting 16 ticks below the wrap, advancing by 0x30 lands on 0x20, yet the unsigned
    // difference is still 0x30.
    platform::ScopedFakeClock clock(0xFFFFFFF0u);
    DWORD before = timeGetTime();
    EXPECT_EQ(0xFFFFFFF0u, before);
    clock.Advance(0x30);
    DWORD after = timeGetTime();
    EXPECT_EQ(0x20u, after);
    EXPECT_EQ(0x30u, after - before);
    // A deadline set before the wrap is seen as passed by a signed difference, as schedules compute it.
    DWORD deadline = before + 0x10;
    // after - deadline is 0x10 and before - deadline is -0x10 as int, so the sign holds across the
    // wrap.
    EXPECT_GT(static_cast<int>(after - deadline), 0);
    EXPECT_LT(static_cast<int>(before - deadline), 0);
}

TEST(TimeGetTime, FakeClocks_RestoreWhatWasBefore) {
    {
        platform::ScopedFakeClock outer(100);
        {
            platform::ScopedFakeClock inner(5000);
            EXPECT_EQ(5000u, timeGetTime());
        }
        EXPECT_EQ(100u, timeGetTime());
        outer.Set(7);
        EXPECT_EQ(7u, timeGetTime());
    }
    // SetTimeSource answers the source it replaces, so null here means no fake clock was left
    // installed.
    EXPECT_EQ(nullptr, platform::SetTimeSource(nullptr));  // the real clock is back
}

TEST(TimePeriod, PeriodsFromOne_Succeed) {
    EXPECT_EQ(TIMERR_NOERROR, timeBeginPeriod(1));
    EXPECT_EQ(TIMERR_NOERROR, timeEndPeriod(1));
    EXPECT_EQ(TIMERR_NOCANDO, timeBeginPeriod(0));
    EXPECT_EQ(TIMERR_NOCANDO, timeEndPeriod(0));
}

}  // namespace
