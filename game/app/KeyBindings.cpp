#include "game/app/KeyBindings.h"

#include <cwchar>

#include "framework/IniFile.h"

namespace game {

namespace {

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
    return controlType == 1 ? kTwinStick : kStandard;
}

PadBinding ParseKeyBinding(const std::wstring& value) {
    int first = 0;
    int second = 0;
    if (value.compare(0, 8, L"keyboard") == 0 && std::swscanf(value.c_str(), L"keyboard%d", &first) == 1)
        return {0, static_cast<std::uint32_t>(first)};
    // Only the 16 joysticks the pad opens; another number would index past them.
    if (value.compare(0, 8, L"joystick") == 0 &&
        std::swscanf(value.c_str(), L"joystick%d_%d", &first, &second) == 2 && first >= 0 &&
        first < ProxyPad::kJoysticks)
        return {static_cast<std::uint32_t>(first) + 1, static_cast<std::uint32_t>(second)};
    return {};
}

KeyBindings ReadKeyBindings(const std::wstring& path) {
    gmlib::CIniFile file;
    (void)file.Load(path);
    const gmlib::IIniFileSection& section = file.GetSection(L"PLAYER00");
    KeyBindings bindings;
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
