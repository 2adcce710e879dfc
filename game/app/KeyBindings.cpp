/*
 * Turns the "PLAYER00" section of a key-binding ini file into one pad binding per bit and applies
 * them to a ProxyPad. The control type chooses one of two tables of key names and default values.
 * Each value is parsed as "keyboardN" or "joystickN_M" into a device and a code.
 */
#include "game/app/KeyBindings.h"

#include <algorithm>
#include <cwchar>
#include <limits>

#include "framework/IniFile.h"

namespace game {

namespace {

// The standard layout: for each pad bit, its ini key name and its default value.
constexpr std::array<KeyBindingName, KeyBindings::kBits> kStandard = {{
    {L"Left Key", L"keyboard65"},
    {L"Right Key", L"keyboard68"},
    {L"Up Key", L"keyboard87"},
    {L"Down Key", L"keyboard83"},
    {L"Right Weapon", L"keyboard76"},
    {L"Left Weapon", L"keyboard74"},
    {L"Center Weapon", L"keyboard73"},
    {L"Dash", L"keyboard75"},
    {L"Jump", L"keyboard79"},
    {L"Guard", L"keyboard85"},
    {L"Rotate(Left)", L"keyboard81"},
    {L"Rotate(Right)", L"keyboard69"},
    {L"Start", L"keyboard32"},
}};

constexpr std::array<KeyBindingName, KeyBindings::kBits> kTwinStick = {{
    {L"LStick Left", L"keyboard65"},
    {L"LStick Right", L"keyboard68"},
    {L"LStick Up", L"keyboard87"},
    {L"LStick Down", L"keyboard83"},
    {L"Stick Right Weapon", L"keyboard78"},
    {L"Stick Left Weapon", L"keyboard67"},
    {L"Stick Dash(1)", L"keyboard86"},
    {L"Stick Dash(2)", L"keyboard66"},
    {L"RStick Left", L"keyboard74"},
    {L"RStick Right", L"keyboard76"},
    {L"RStick Up", L"keyboard73"},
    {L"RStick Down", L"keyboard75"},
    {L"Stick Start", L"keyboard32"},
}};

}  // namespace

const std::array<KeyBindingName, KeyBindings::kBits>& KeyBindingNames(int controlType) {
    // Any control type other than 1 falls back to the standard layout.
    return controlType == 1 ? kTwinStick : kStandard;
}

namespace {

// A "%d" conversion at `text`: blanks, a sign and digits; a number beyond int saturates (a scan's
// overflow is undefined). Null when there are no digits; else just past them.
const wchar_t* ScanInt(const wchar_t* text, int& out) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text, &end, 10);
    // wcstol skips leading blanks and takes a sign; end stays at text when no digit follows.
    if (end == text) return nullptr;
    // Long is 32 bits on Windows, so wcstol's own saturation to LONG_MAX or LONG_MIN already
    // matches int there.
    out = static_cast<int>(
        std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return end;
}

}  // namespace

PadBinding ParseKeyBinding(const std::wstring& value) {
    int first = 0;
    int second = 0;
    // For example, "keyboard65" gives device 0 and code 65.
    if (value.compare(0, 8, L"keyboard") == 0 && ScanInt(value.c_str() + 8, first) != nullptr)
        return {0, static_cast<std::uint32_t>(first)};
    // For example, "joystick2_7" gives device 3 and code 7: the joystick number is shifted by one
    // so that device 0 stays the keyboard.
    if (value.compare(0, 8, L"joystick") == 0) {
        const wchar_t* rest = ScanInt(value.c_str() + 8, first);
        // Only the 16 joysticks the pad opens; another number would index past them.
        if (rest != nullptr && *rest == L'_' && ScanInt(rest + 1, second) != nullptr && first >= 0 &&
            first < ProxyPad::kJoysticks)
            return {static_cast<std::uint32_t>(first) + 1, static_cast<std::uint32_t>(second)};
    }
    // Any other text, or a joystick number out of range, gives a default-constructed binding.
    return {};
}

KeyBindings ReadKeyBindings(const std::wstring& path) {
    gmlib::CIniFile file;
    (void)file.Load(path);
    const gmlib::IIniFileSection& section = file.GetSection(L"PLAYER00");
    KeyBindings bindings;
    // Only the exact text "TwinStick" selects layout 1, and a missing key reads as "Standard".
    bindings.controlType = section.GetString(L"ControlType", L"Standard") == L"TwinStick" ? 1 : 0;
    const auto& names = KeyBindingNames(bindings.controlType);
    for (int bit = 0; bit < KeyBindings::kBits; ++bit)
        bindings.bits[bit] = ParseKeyBinding(section.GetString(names[bit].name, names[bit].defaultValue));
    return bindings;
}

void ApplyKeyBindings(const KeyBindings& bindings, ProxyPad& pad) {
    for (int bit = 0; bit < KeyBindings::kBits; ++bit)
        pad.Bind(bit, bindings.bits[bit].device, bindings.bits[bit].code);
}

}  // namespace game
