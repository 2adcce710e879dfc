/*
 * Drives CJoyStick over scripted sticks and checks the word that Poll folds from each stick
 * position. The cases pin down the axis thirds, the eight hat sectors and their edges, and the
 * button bits. They also check that extra axes are read only as far as the caps declare them, that
 * the range comes from the caps, and that Poll gives zero after a failed open or an unplug. Each
 * test plugs a stick first, then opens it, then moves it between polls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/ui/JoyStick.h"

namespace {

using platform::winmm::PadCaps;
using platform::winmm::ScriptedJoystick;

// Every extra axis sits at 32767, the middle of 0..65535, so only X, Y, the hat and the buttons
// can set bits; the hat defaults to centred.
JOYINFOEX Position(DWORD x, DWORD y, DWORD pov = JOY_POVCENTERED, DWORD buttons = 0) {
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwXpos = x;
    info.dwYpos = y;
    info.dwZpos = info.dwRpos = info.dwUpos = info.dwVpos = 32767;
    info.dwPOV = pov;
    info.dwButtons = buttons;
    return info;
}

class JoyStickTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so sticks already exists when backend is built from
    // it.
    std::shared_ptr<ScriptedJoystick> sticks = std::make_shared<ScriptedJoystick>();
    platform::winmm::ScopedJoystickBackend backend{sticks};
};

struct FoldCase {
    const char* what;
    JOYINFOEX position;
    std::uint32_t word;
};

TEST_F(JoyStickTest, Poll_FoldsAxesHatAndButtonsIntoWord) {
    // Over 0..65535 the low third ends at 21845 and the high third starts at 43690, both edges
    // inclusive. Up right spans 2250..6750 inclusive, and up left spans 29250..33750. A hat of
    // 0x1FFFF reads as centred, so only its low 16 bits are compared. The last case adds left 0x1,
    // down 0x8, hat 13500 as down right 0xA000 and buttons 0x3 moved up to 0x30000, giving
    // 0x3A009.
    const FoldCase cases[] = {
        {"centred", Position(32767, 32767), 0},
        {"left edge of low third", Position(21845, 32767), 0x1},
        {"just above low third", Position(21846, 32767), 0},
        {"right edge of high third", Position(43690, 32767), 0x2},
        {"just below high third", Position(43689, 32767), 0},
        {"up and down ends", Position(32767, 0), 0x4},
        {"down", Position(32767, 65535), 0x8},
        {"hat 0 up", Position(32767, 32767, 0), 0x4000},
        {"hat 45 up right", Position(32767, 32767, 4500), 0x6000},
        {"hat 90 right", Position(32767, 32767, 9000), 0x2000},
        {"hat 225 down left", Position(32767, 32767, 22500), 0x9000},
        {"hat 2249 up only", Position(32767, 32767, 2249), 0x4000},
        {"hat 2250 up right", Position(32767, 32767, 2250), 0x6000},
        {"hat 6750 up right", Position(32767, 32767, 6750), 0x6000},
        {"hat 6751 right", Position(32767, 32767, 6751), 0x2000},
        {"hat 29250 up left", Position(32767, 32767, 29250), 0x5000},
        {"hat 33750 up left", Position(32767, 32767, 33750), 0x5000},
        {"hat 33751 up", Position(32767, 32767, 33751), 0x4000},
        {"hat centred in low word only", Position(32767, 32767, 0x1FFFF), 0},
        {"buttons 1 and 16", Position(32767, 32767, JOY_POVCENTERED, 0x8001), 0x80010000},
        {"button 17 is lost", Position(32767, 32767, JOY_POVCENTERED, 0x10000), 0},
        {"everything", Position(0, 65535, 13500, 0x3), 0x3A009},
    };
    sticks->Plug(0, PadCaps(2, true, 16), Position(32767, 32767));
    gmlib::CJoyStick stick;
    ASSERT_EQ(stick.Open(0), 0);
    for (const FoldCase& c : cases) {
        sticks->Move(0, c.position);
        EXPECT_EQ(stick.Poll(), c.word) << c.what;
    }
}

TEST_F(JoyStickTest, Poll_ReadsExtraAxesOnlyWhenCapsHaveThem) {
    JOYINFOEX position = Position(32767, 32767);
    position.dwZpos = 0;      // low
    position.dwRpos = 65535;  // high
    position.dwUpos = 0;      // low
    position.dwVpos = 65535;  // high
    position.dwPOV = 0;
    // Every stick sees the same far positions, so only the declared axis count decides: with four
    // axes Z and R still read, and with two axes no extra axis is read.
    sticks->Plug(0, PadCaps(6, false, 4), position);
    sticks->Plug(1, PadCaps(2, false, 4), position);
    sticks->Plug(2, PadCaps(4, false, 4), position);
    gmlib::CJoyStick six, two, four;
    ASSERT_EQ(six.Open(0), 0);
    ASSERT_EQ(two.Open(1), 0);
    ASSERT_EQ(four.Open(2), 0);
    EXPECT_EQ(six.Poll(), 0x10u | 0x80u | 0x100u | 0x800u);  // no hat without JOYCAPS_HASPOV
    EXPECT_EQ(two.Poll(), 0u);
    EXPECT_EQ(four.Poll(), 0x10u | 0x80u);
}

TEST_F(JoyStickTest, Poll_UsesRangeFromCaps) {
    JOYCAPSW caps = PadCaps(2, false, 0);
    caps.wXmin = 100;
    caps.wXmax = 400;  // thirds at 200 and 300
    sticks->Plug(3, caps, Position(200, 32767));
    gmlib::CJoyStick stick;
    ASSERT_EQ(stick.Open(3), 0);
    // 200 is the inclusive low edge; 201 already reads as the middle.
    EXPECT_EQ(stick.Poll(), 0x1u);
    sticks->Move(3, Position(201, 32767));
    EXPECT_EQ(stick.Poll(), 0u);
    sticks->Move(3, Position(300, 32767));
    EXPECT_EQ(stick.Poll(), 0x2u);
}

TEST_F(JoyStickTest, OpenAndPoll_FailuresGiveCodesAndZero) {
    gmlib::CJoyStick stick;
    EXPECT_EQ(stick.Open(0), 1);  // nothing plugged
    EXPECT_EQ(stick.Open(16), 1);
    EXPECT_EQ(stick.Poll(), 0u);  // never opened

    sticks->Plug(0, PadCaps(2, false, 1), Position(0, 0, JOY_POVCENTERED, 1));
    ASSERT_EQ(stick.Open(0), 0);
    // X at 0 is left 0x1, Y at 0 is up 0x4 and button 1 lands at 0x10000, so the sum is 0x10005.
    EXPECT_EQ(stick.Poll(), 0x10005u);
    EXPECT_EQ(stick.Poll(), 0x10005u);
    EXPECT_EQ(sticks->Reads(0), 3);  // the open, then one read per poll
    sticks->Unplug(0);
    // Once the stick is unplugged, Poll answers 0 as it did before any open.
    EXPECT_EQ(stick.Poll(), 0u);
}

}  // namespace
