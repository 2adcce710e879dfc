// The key bindings of "key.ini" (section "PLAYER00"; never written by the program).
#pragma once

#include <array>
#include <string>

#include "game/app/ProxyPad.h"

namespace game {

struct KeyBindings {
    static constexpr int kBits = 13;
    int controlType = 0;  // 0 "Standard", 1 "TwinStick"
    std::array<PadBinding, kBits> bits{};
};

// The 13 names of a control type in bit order, with their default values.
struct KeyBindingName {
    const wchar_t* name;
    const wchar_t* defaultValue;
};
const std::array<KeyBindingName, KeyBindings::kBits>& KeyBindingNames(int controlType);

// One value: "keyboard%d" gives {0, code}; "joystick%d_%d" with a joystick 0 to 15 gives
// {joystick + 1, bit}; anything else (empty, other joysticks, other words) gives {0, 0}.
PadBinding ParseKeyBinding(const std::wstring& value);

// Reads the file; a missing file or key gives the defaults.
KeyBindings ReadKeyBindings(const std::wstring& path);

// Binds pad bits 0 to 12.
void ApplyKeyBindings(const KeyBindings& bindings, ProxyPad& pad);

}  // namespace game
