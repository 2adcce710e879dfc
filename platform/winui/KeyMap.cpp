/*
 * Translates between SDL scancodes and Windows virtual keys through two tables built at compile
 * time, and keeps each scancode's pressed state for the GetAsyncKeyState defined here. Build lays
 * in the consecutive runs first, then the single pairs, where only the first pair for a virtual
 * key sets its way back, and finally points the side-less modifiers at the left keys.
 * SetScancodeDown and ReleaseAllKeys write one atomic flag per scancode. GetAsyncKeyState reads
 * those flags, checking every scancode that gives the asked virtual key, or both sides for a
 * side-less modifier.
 */
#include "platform/winui/KeyMap.h"

#include <SDL_scancode.h>

#include <array>
#include <atomic>

#include "platform/winui/Keyboard.h"

namespace platform::winui {

namespace {

struct KeyPair {
    SDL_Scancode scancode;
    BYTE virtualKey;
};

// Where two scancodes share a virtual key, the main key comes first (it is the one a virtual key maps
// back to).
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    // Japanese keyboards: ro and yen have the codes of the keys they stand in for there.
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5},
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
};

// The runs of consecutive codes: letters, digits 1-9 then 0, F1-F12, F13-F24, keypad 1-9 then 0.
struct KeyRun {
    // Scancode first + i pairs with virtual key firstVirtualKey + i, for each i below count.
    SDL_Scancode first;
    BYTE firstVirtualKey;
    int count;
};

// For example SDL_SCANCODE_F15, two past F13, gives VK_F1 + 14. Digits and keypad digits take 1-9
// as a run of 9 and 0 as a run of 1, because the two sides order them differently.
constexpr KeyRun kRuns[] = {
    {SDL_SCANCODE_A, 'A', 26},          {SDL_SCANCODE_1, '1', 9},
    {SDL_SCANCODE_0, '0', 1},           {SDL_SCANCODE_F1, VK_F1, 12},
    {SDL_SCANCODE_F13, VK_F1 + 12, 12}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 9},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 1},
};

// toVirtual is indexed by scancode and toScancode by virtual key, with 256 entries, one per BYTE;
// 0 marks no mapping in both.
struct Tables {
    std::array<BYTE, SDL_NUM_SCANCODES> toVirtual{};
    std::array<int, 256> toScancode{};
};

constexpr Tables Build() {
    Tables tables{};
    for (const KeyRun& run : kRuns)
        for (int i = 0; i < run.count; ++i) {
            tables.toVirtual[run.first + i] = static_cast<BYTE>(run.firstVirtualKey + i);
            tables.toScancode[run.firstVirtualKey + i] = run.first + i;
        }
    for (const KeyPair& pair : kKeys) {
        tables.toVirtual[pair.scancode] = pair.virtualKey;
        // Only an empty entry is filled, so the first pair listed is the one a virtual key maps
        // back to: VK_RETURN gives SDL_SCANCODE_RETURN, not KP_ENTER, and VK_OEM_102 gives
        // NONUSBACKSLASH.
        if (tables.toScancode[pair.virtualKey] == 0) tables.toScancode[pair.virtualKey] = pair.scancode;
    }
    // No scancode gives VK_SHIFT, VK_CONTROL or VK_MENU, so the pairs leave these entries 0 and
    // they are set here.
    tables.toScancode[VK_SHIFT] = SDL_SCANCODE_LSHIFT;
    tables.toScancode[VK_CONTROL] = SDL_SCANCODE_LCTRL;
    tables.toScancode[VK_MENU] = SDL_SCANCODE_LALT;
    return tables;
}

constexpr Tables kTables = Build();

// Loads and stores are relaxed: each flag is atomic on its own, with no order kept between
// different flags.
std::array<std::atomic<bool>, SDL_NUM_SCANCODES> scancodeDown{};

bool ScancodeDown(SDL_Scancode scancode) {
    return scancodeDown[scancode].load(std::memory_order_relaxed);
}

// Any key that gives this virtual key.
bool VirtualKeyDown(BYTE virtualKey) {
    // Starts at 1 because SDL_SCANCODE_UNKNOWN is never marked down. Scanning every scancode makes
    // VK_RETURN read down while either Enter key is held.
    for (int scancode = 1; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (kTables.toVirtual[scancode] == virtualKey && ScancodeDown(static_cast<SDL_Scancode>(scancode)))
            return true;
    return false;
}

}  // namespace

BYTE VirtualKeyFromScancode(int scancode) {
    // A negative or too-large scancode answers 0, as a key with no virtual key does.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return kTables.toVirtual[scancode];
}

int ScancodeFromVirtualKey(BYTE virtualKey) {
    return kTables.toScancode[virtualKey];
}

void SetScancodeDown(int scancode, bool down) {
    // Scancode 0 and out-of-range codes are ignored.
    if (scancode > 0 && scancode < SDL_NUM_SCANCODES)
        scancodeDown[scancode].store(down, std::memory_order_relaxed);
}

void ReleaseAllKeys() {
    for (auto& key : scancodeDown) key.store(false, std::memory_order_relaxed);
}

}  // namespace platform::winui

SHORT GetAsyncKeyState(int virtualKey) {
    using platform::winui::ScancodeDown;
    // 0 is turned away too: every scancode without a virtual key holds 0 in toVirtual, so
    // VirtualKeyDown(0) would answer for those keys.
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    bool down;
    switch (virtualKey) {
        // The side-less modifiers have no scancode of their own, so either side being down counts.
        case VK_SHIFT:
            down = ScancodeDown(SDL_SCANCODE_LSHIFT) || ScancodeDown(SDL_SCANCODE_RSHIFT);
            break;
        case VK_CONTROL:
            down = ScancodeDown(SDL_SCANCODE_LCTRL) || ScancodeDown(SDL_SCANCODE_RCTRL);
            break;
        case VK_MENU:
            down = ScancodeDown(SDL_SCANCODE_LALT) || ScancodeDown(SDL_SCANCODE_RALT);
            break;
        default:
            down = platform::winui::VirtualKeyDown(static_cast<BYTE>(virtualKey));
    }
    // Only the high bit, GetAsyncKeyState's down bit, is ever set; the low bit stays 0.
    return down ? static_cast<SHORT>(0x8000) : 0;
}
