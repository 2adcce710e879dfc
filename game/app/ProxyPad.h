// The player's pad: the keyboard and up to 16 joysticks merged into one 32-bit pad word by the
// bindings of "key.ini". Polled on the input thread only.
#pragma once

#include <array>
#include <cstdint>

#include "framework/ui/InputDevice.h"
#include "framework/ui/JoyStick.h"
#include "platform/win32/Window.h"

namespace game {

// What a pad bit is bound to: device 0 the keyboard (code: virtual key), n + 1 joystick n (code: a
// bit of that joystick's state word, taken modulo 32).
struct PadBinding {
    std::uint32_t device = 0;
    std::uint32_t code = 0;
};

class ProxyPad : public gmlib::IInputDevice {
public:
    static constexpr int kBindings = 14;
    static constexpr int kJoysticks = 16;

    // Opens joysticks 0 to 15 (a missing one stays silent); `controlType` 0 standard, 1 twin-stick.
    // With a null window the pad is read whatever window is in front.
    ProxyPad(HWND mainWindow, int controlType);

    // 0 while the main window is not the foreground window. Bit i is set while binding i is held;
    // the twin-stick type then remaps the two sticks' bits (see RemapTwinStick).
    std::uint32_t Poll() override;
    // Sets binding `index` (0 to 13; others are ignored).
    virtual void Bind(int index, std::uint32_t device, std::uint32_t code);

    // The twin-stick word: the left stick (bits 0-3) and the right stick (bits 8-11) become
    // movement, turning and jump bits, and "Stick Dash(1)" (bit 6) becomes dash (bit 7).
    static std::uint32_t RemapTwinStick(std::uint32_t word);

private:
    HWND mainWindow;
    int controlType;
    std::array<gmlib::CJoyStick, kJoysticks> joysticks;
    std::array<PadBinding, kBindings> bindings{};
};

}  // namespace game
