/*
 * Tests the winmm joystick calls against a scripted back end, then the SDL conversion helpers,
 * then the SDL back end against SDL virtual joysticks. The SDL tests install the window back end
 * with an offscreen video driver and attach virtual devices. They call PeekMessageW to run the
 * event pump, after which the pump hook has taken a fresh snapshot for joyGetPosEx and
 * joyGetDevCapsW to read. Each SDL test leaves the ScopedJoystickBackend scope before it detaches
 * its devices and uninstalls the window back end.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win32/MessageQueue.h"
#include "platform/winmm/Joystick.h"
#include "platform/winmm/SdlJoystick.h"
#include "platform/winui/SdlWindows.h"

namespace {

using platform::winmm::PadCaps;
using platform::winmm::ScriptedJoystick;

// Requests every field and carries the correct record size, so size checks pass unless a test
// changes dwSize.
JOYINFOEX EmptyInfo() {
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    return info;
}

TEST(Joystick, Calls_CheckIdRecordAndSize) {
    auto sticks = std::make_shared<ScriptedJoystick>();
    platform::winmm::ScopedJoystickBackend backend(sticks);
    // Id 15 is the highest accepted id; id 16 is rejected below as out of range.
    sticks->Plug(15, PadCaps(2, false, 4), EmptyInfo());
    JOYCAPSW caps{};
    JOYINFOEX info = EmptyInfo();
    EXPECT_EQ(joyGetDevCapsW(15, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.wNumButtons, 4u);
    // Ids past 15, a wrong record size and a null record are parameter errors, unlike a valid id
    // with no device behind it.
    EXPECT_EQ(joyGetDevCapsW(16, &caps, sizeof caps), JOYERR_PARMS);
    EXPECT_EQ(joyGetDevCapsW(15, &caps, 728), JOYERR_PARMS);
    EXPECT_EQ(joyGetDevCapsW(15, nullptr, sizeof caps), JOYERR_PARMS);
    EXPECT_EQ(joyGetDevCapsW(0, &caps, sizeof caps), JOYERR_UNPLUGGED);
    EXPECT_EQ(joyGetPosEx(15, &info), JOYERR_NOERROR);
    // The caller's flags come back unchanged.
    EXPECT_EQ(info.dwFlags, JOY_RETURNALL);
    EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
    info.dwSize = 48;
    EXPECT_EQ(joyGetPosEx(15, &info), JOYERR_PARMS);
}

TEST(Joystick, PovFromSdlHat_IsHundredthsOfDegreeClockwiseFromForward) {
    const struct {
        int hat;
        DWORD pov;
    } cases[] = {{SDL_HAT_CENTERED, JOY_POVCENTERED},
                 {SDL_HAT_UP, 0},
                 {SDL_HAT_RIGHTUP, 4500},
                 {SDL_HAT_RIGHT, 9000},
                 {SDL_HAT_RIGHTDOWN, 13500},
                 {SDL_HAT_DOWN, 18000},
                 {SDL_HAT_LEFTDOWN, 22500},
                 {SDL_HAT_LEFT, 27000},
                 {SDL_HAT_LEFTUP, 31500}};
    for (const auto& c : cases) EXPECT_EQ(platform::winmm::PovFromSdlHat(c.hat), c.pov) << c.hat;
}

TEST(Joystick, AxisPosition_FoldsAxesRestingLowOntoTheUpperHalf) {
    const struct {
        int value;
        bool restsLow;
        DWORD position;
    } cases[] = {{-32768, false, 0},    {0, false, 32768}, {32767, false, 65535},
                 {-32768, true, 32767}, {0, true, 49151},  {32767, true, 65534}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::winmm::AxisPosition(c.value, c.restsLow), c.position)
            << c.value << " " << c.restsLow;
}

// A pad's triggers rest at the low end of their axes: at rest they must read centred (no direction
// held), pulled they read as the high end.
TEST(Joystick, SdlBackend_TriggersAtRestReadCentred) {
    // The offscreen driver lets the window back end install without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(platform::winui::Install());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 4, 0);
    ASSERT_GE(device, 0);
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    // Axes 0 to 3 sit centred and axes 4 and 5 sit at their minimum, as a pad's sticks and
    // triggers do.
    for (int axis = 0; axis < 6; ++axis) SDL_JoystickSetVirtualAxis(joystick, axis, axis < 4 ? 0 : -32768);
    {
        platform::winmm::ScopedJoystickBackend backend(platform::winmm::MakeSdlJoystick());
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        JOYINFOEX info = EmptyInfo();
        ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
        EXPECT_EQ(info.dwXpos, 32768u);
        // U and V are axes 4 and 5, which rest low, so their value of -32768 reads 32767.
        EXPECT_EQ(info.dwUpos, 32767u);
        EXPECT_EQ(info.dwVpos, 32767u);

        SDL_JoystickSetVirtualAxis(joystick, 5, 32767);
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
        EXPECT_EQ(info.dwUpos, 32767u);
        // Axis 5 pulled fully reads 65534, while axis 4 stays at its rest value.
        EXPECT_EQ(info.dwVpos, 65534u);
    }
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    platform::winui::Uninstall();
}

// The SDL back end against an SDL virtual joystick, read through the main thread's event pump.
TEST(Joystick, SdlBackend_ReadsVirtualDeviceAfterPump) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(platform::winui::Install());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Four axes, twelve buttons and one hat; expecting index 0 assumes no other joystick is
    // attached.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 12, 1);
    ASSERT_EQ(device, 0);
    {
        platform::winmm::ScopedJoystickBackend backend(platform::winmm::MakeSdlJoystick());

        JOYCAPSW caps{};
        // No pump has run yet; starting the back end on this first call takes a snapshot at once.
        ASSERT_EQ(joyGetDevCapsW(0, &caps, sizeof caps), JOYERR_NOERROR);
        EXPECT_EQ(caps.wNumAxes, 4u);
        EXPECT_EQ(caps.wNumButtons, 12u);
        EXPECT_EQ(caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV | JOYCAPS_POVCTS);
        EXPECT_EQ(caps.wXmax, 0xFFFFu);
        EXPECT_EQ(joyGetDevCapsW(1, &caps, sizeof caps), JOYERR_UNPLUGGED);

        // The test needs its own SDL handle to set virtual inputs: the one assigned to player 0,
        // or else a new open of the device.
        SDL_Joystick* joystick = SDL_JoystickFromPlayerIndex(0);
        if (joystick == nullptr) joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr);
        SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
        SDL_JoystickSetVirtualAxis(joystick, 1, 32767);
        SDL_JoystickSetVirtualButton(joystick, 2, SDL_PRESSED);
        SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_LEFTUP);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);  // pumps SDL, then the snapshot is taken

        JOYINFOEX info = EmptyInfo();
        ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
        // -32768 gives 0, 32767 gives 65535, button 2 is bit 0x4 and left-up is 31500.
        EXPECT_EQ(info.dwXpos, 0u);
        EXPECT_EQ(info.dwYpos, 65535u);
        EXPECT_EQ(info.dwButtons, 0x4u);
        EXPECT_EQ(info.dwPOV, 31500u);

        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(device);
        // After detaching, one pump lets the snapshot drop the device, so id 0 reads unplugged.
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
    }
    platform::winui::Uninstall();
}

// Ids stay with their devices: pulling out the first stick leaves id 0 unplugged (its bindings
// release) instead of handing id 0 to the stick that is still there, and a new stick takes the
// lowest free id.
TEST(Joystick, SdlBackend_IdsStayWithDevicesAcrossUnplug) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(platform::winui::Install());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const SDL_JoystickID secondInstance = SDL_JoystickGetDeviceInstanceID(second);
    {
        platform::winmm::ScopedJoystickBackend backend(platform::winmm::MakeSdlJoystick());
        JOYINFOEX info = EmptyInfo();
        ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
        ASSERT_EQ(joyGetPosEx(1, &info), JOYERR_NOERROR);

        // Detaching the first device shifts SDL's indices so the second becomes device 0, yet it
        // keeps id 1.
        SDL_JoystickDetachVirtual(first);
        SDL_Joystick* held = SDL_JoystickFromInstanceID(secondInstance);
        ASSERT_NE(held, nullptr);
        // Button 1 marks the remaining stick, so reading 0x2 at id 1 shows that the id did not
        // move.
        SDL_JoystickSetVirtualButton(held, 1, SDL_PRESSED);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
        ASSERT_EQ(joyGetPosEx(1, &info), JOYERR_NOERROR);
        EXPECT_EQ(info.dwButtons, 0x2u);

        // The new device fills id 0, the lowest free slot, rather than id 2.
        const int third = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        ASSERT_GE(third, 0);
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        info = EmptyInfo();
        ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
        EXPECT_EQ(info.dwButtons, 0u);  // the new stick, not the one at id 1
        EXPECT_EQ(joyGetPosEx(2, &info), JOYERR_UNPLUGGED);
    }
    // Detached from the highest index down, since indices shift on each detach.
    for (int device = SDL_NumJoysticks() - 1; device >= 0; --device) SDL_JoystickDetachVirtual(device);
    platform::winui::Uninstall();
}

}  // namespace
