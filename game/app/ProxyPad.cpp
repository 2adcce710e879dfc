/*
 * Merges the keyboard and joysticks into ProxyPad's pad word. The constructor opens the joysticks
 * and Bind fills the 14 bindings. Poll tests each binding's key or joystick bit and sets bit i of
 * the word for binding i. For control type 1, Poll passes the word through RemapTwinStick. That
 * function turns each stick's four direction bits into a keypad direction 1 to 9 and replaces the
 * stick bits with the kTwinStickBits entry for that pair.
 */
#include "game/app/ProxyPad.h"

#include "platform/winui/Keyboard.h"

namespace game {

namespace {

// A stick nibble (left 1, right 2, up 4, down 8) as a keypad direction; opposite bits cancel.
constexpr int kKeypadOfNibble[16] = {5, 4, 6, 5, 8, 7, 9, 8, 2, 1, 3, 2, 5, 4, 6, 5};

// [left stick - 1][right stick - 1], keypad directions.
constexpr std::uint32_t kTwinStickBits[9][9] = {
    {0x009, 0x808, 0x108, 0x401, 0x009, 0x50A, 0x401, 0x405, 0x500},
    {0x408, 0x008, 0x408, 0x409, 0x008, 0x40A, 0x409, 0x400, 0x40A},
    {0x208, 0x808, 0x00A, 0x609, 0x00A, 0x402, 0x600, 0x406, 0x402},
    {0x801, 0x809, 0x909, 0x001, 0x001, 0x100, 0x401, 0x405, 0x505},
    {0x009, 0x008, 0x00A, 0x001, 0x000, 0x002, 0x005, 0x004, 0x006},
    {0xA0A, 0x80A, 0x802, 0x200, 0x002, 0x002, 0x606, 0x406, 0x402},
    {0x801, 0x809, 0x900, 0x801, 0x005, 0x906, 0x005, 0x404, 0x104},
    {0x805, 0x800, 0x806, 0x805, 0x004, 0x806, 0x804, 0x004, 0x804},
    {0xA00, 0x80A, 0x802, 0xA05, 0x006, 0x802, 0x204, 0x404, 0x006},
};

}  // namespace

ProxyPad::ProxyPad(HWND mainWindow, int controlType) : mainWindow(mainWindow), controlType(controlType) {
    for (UINT id = 0; id < kJoysticks; ++id) (void)joysticks[id].Open(id);
}

void ProxyPad::Bind(int index, std::uint32_t device, std::uint32_t code) {
    if (index < 0 || index >= kBindings) return;
    bindings[index] = {device, code};
}

std::uint32_t ProxyPad::Poll() {
    if (mainWindow != nullptr && GetForegroundWindow() != mainWindow) return 0;
    std::uint32_t word = 0;
    for (int i = 0; i < kBindings; ++i) {
        const PadBinding& binding = bindings[i];
        bool held;
        if (binding.device == 0) {
            // The high bit of GetAsyncKeyState's result is set while the key is down at the time
            // of the call.
            held = (GetAsyncKeyState(static_cast<int>(binding.code)) & 0x8000) != 0;
        } else if (binding.device <= kJoysticks) {
            // Device n reads joysticks[n - 1]. Each binding polls its joystick again, so a
            // joystick bound to several bits is polled once per binding in each Poll.
            held = ((joysticks[binding.device - 1].Poll() >> (binding.code % 32)) & 1) != 0;
        } else {
            held = false;
        }
        if (held) word |= 1u << i;
    }
    return controlType == 1 ? RemapTwinStick(word) : word;
}

std::uint32_t ProxyPad::RemapTwinStick(std::uint32_t word) {
    // Example: left and up held (bits 0 and 2, nibble 5) give keypad 7. With no right-stick bits
    // the right nibble 0 gives 5, so kTwinStickBits[6][4] is used.
    const int left = kKeypadOfNibble[word & 0xF];
    const int right = kKeypadOfNibble[(word >> 8) & 0xF];
    // Bits 0-3 and 8-11 are cleared before the table entry is ORed in, so the raw stick bits never
    // reach the result.
    word = (word & ~0xF0Fu) | kTwinStickBits[left - 1][right - 1];
    if (word & 0x40) word = (word & ~0x40u) | 0x80;
    return word;
}

}  // namespace game
