#include <gtest/gtest.h>

#include "game/app/KeyBindings.h"
#include "game/app/tests/TestFiles.h"
#include "platform/winmm/Joystick.h"

namespace {

TEST(KeyBindings, ParseKeyBinding_Table) {
    struct Case {
        const wchar_t* value;
        std::uint32_t device, code;
    } const cases[] = {
        {L"keyboard65", 0, 65},     {L"keyboard32x", 0, 32},  // read like a scan: the number, then anything
        {L"joystick2_17", 3, 17},   {L"joystick0_0", 1, 0},
        {L"joystick15_31", 16, 31}, {L"joystick16_1", 0, 0},  // only the 16 joysticks the pad opens
        {L"joystick-1_1", 0, 0},    {L"joystick3", 0, 0},
        {L"Keyboard65", 0, 0},  // the word is case-sensitive
        {L"keyboard", 0, 0},        {L"", 0, 0},
        {L"mouse1", 0, 0},
    };
    for (const Case& c : cases) {
        const game::PadBinding binding = game::ParseKeyBinding(c.value);
        EXPECT_EQ(c.device, binding.device) << testing::PrintToString(std::wstring(c.value));
        EXPECT_EQ(c.code, binding.code) << testing::PrintToString(std::wstring(c.value));
    }
}

TEST(KeyBindings, Read_MissingFile_GivesTheStandardDefaults) {
    const auto folder = testfiles::FreshFolder();
    const game::KeyBindings bindings = game::ReadKeyBindings(testfiles::Win(folder / "key.ini"));
    EXPECT_EQ(0, bindings.controlType);
    const std::uint32_t expected[13] = {65, 68, 87, 83, 76, 74, 73, 75, 79, 85, 81, 69, 32};
    for (int bit = 0; bit < 13; ++bit) {
        EXPECT_EQ(0u, bindings.bits[bit].device) << bit;
        EXPECT_EQ(expected[bit], bindings.bits[bit].code) << bit;
    }
}

TEST(KeyBindings, Read_TwinStickNamesAndOverrides) {
    const auto folder = testfiles::FreshFolder();
    testfiles::WriteFile(folder / "key.ini",
                         "[PLAYER00]\nControlType=TwinStick\nLStick Left=joystick2_17\nStick Start=\n"
                         "Left Key=keyboard1\n");
    const game::KeyBindings bindings = game::ReadKeyBindings(testfiles::Win(folder / "key.ini"));
    EXPECT_EQ(1, bindings.controlType);
    EXPECT_EQ(3u, bindings.bits[0].device);  // "LStick Left"; "Left Key" is not a twin-stick name
    EXPECT_EQ(17u, bindings.bits[0].code);
    EXPECT_EQ(78u, bindings.bits[4].code);  // "Stick Right Weapon" default N
    EXPECT_EQ(0u, bindings.bits[12].code);  // an empty value binds nothing
}

TEST(KeyBindings, Read_LowerCaseTwinStick_IsStandard) {
    const auto folder = testfiles::FreshFolder();
    testfiles::WriteFile(folder / "key.ini", "[PLAYER00]\nControlType=twinstick\n");
    EXPECT_EQ(0, game::ReadKeyBindings(testfiles::Win(folder / "key.ini")).controlType);
}

TEST(ProxyPad, TwinStickRemap_Table) {
    // Left stick left (1) + right stick right (0x200 in bits 8-11): jump.
    EXPECT_EQ(0x100u, game::ProxyPad::RemapTwinStick(0x001 | 0x200));
    // Both neutral, "Stick Dash(1)" held: dash.
    EXPECT_EQ(0x80u, game::ProxyPad::RemapTwinStick(0x40));
    // Left stick up alone: keypad 8 with neutral right stick.
    EXPECT_EQ(0x004u, game::ProxyPad::RemapTwinStick(0x004));
    // Opposite bits cancel: left+right on the left stick is neutral.
    EXPECT_EQ(0x000u, game::ProxyPad::RemapTwinStick(0x003));
    // Bits outside the sticks stay (start, the weapons).
    EXPECT_EQ(0x1030u, game::ProxyPad::RemapTwinStick(0x1030));
    // Both sticks up: keypad 8/8 gives up.
    EXPECT_EQ(0x004u, game::ProxyPad::RemapTwinStick(0x004 | 0x400));
}

class ProxyPadJoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        joysticks = std::make_shared<platform::winmm::ScriptedJoystick>();
        platform::winmm::SetJoystickBackend(joysticks);
    }
    void TearDown() override { platform::winmm::SetJoystickBackend(nullptr); }
    std::shared_ptr<platform::winmm::ScriptedJoystick> joysticks;
};

TEST_F(ProxyPadJoystickTest, JoystickBit17_IsButtonOneOfThatJoystick) {
    JOYINFOEX position{};
    position.dwSize = sizeof position;
    position.dwXpos = position.dwYpos = 32767;
    position.dwPOV = JOY_POVCENTERED;
    position.dwButtons = 0x2;  // button 2: bit 17 of the state word
    joysticks->Plug(2, platform::winmm::PadCaps(2, false, 4), position);
    game::ProxyPad pad(nullptr, 0);
    pad.Bind(5, 3, 17);
    pad.Bind(6, 3, 16);
    pad.Bind(7, 1, 17);  // joystick 0 is not plugged
    EXPECT_EQ(0x20u, pad.Poll());
}

}  // namespace
