/*
 * Checks the translation between Windows virtual-key codes and SDL scancodes, and the held-key
 * state behind GetAsyncKeyState. The kKeys table must map both ways; the other tests cover the
 * mappings that go only one way (keypad Enter, the sideless Shift, the Japanese keys) and codes
 * outside either range. The held-key state is shared by the tests: each test that holds a key
 * releases all keys first and again before it ends, so no key stays down for the next test.
 */
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "platform/winui/KeyMap.h"
#include "platform/winui/Keyboard.h"

namespace {

// One key under both of its names, checked in both directions.
struct KeyCase {
    BYTE virtualKey;
    SDL_Scancode scancode;
};

// The keys of the default bindings, then the other keys a binding is likely to name.
constexpr KeyCase kKeys[] = {
    {0x41, SDL_SCANCODE_A},         {0x44, SDL_SCANCODE_D},           {0x57, SDL_SCANCODE_W},
    {0x53, SDL_SCANCODE_S},         {0x4C, SDL_SCANCODE_L},           {0x4A, SDL_SCANCODE_J},
    {0x49, SDL_SCANCODE_I},         {0x4B, SDL_SCANCODE_K},           {0x4F, SDL_SCANCODE_O},
    {0x55, SDL_SCANCODE_U},         {0x51, SDL_SCANCODE_Q},           {0x45, SDL_SCANCODE_E},
    {0x20, SDL_SCANCODE_SPACE},     {0x4E, SDL_SCANCODE_N},           {0x43, SDL_SCANCODE_C},
    {0x56, SDL_SCANCODE_V},         {0x42, SDL_SCANCODE_B},           {0x5A, SDL_SCANCODE_Z},
    {0x30, SDL_SCANCODE_0},         {0x31, SDL_SCANCODE_1},           {0x39, SDL_SCANCODE_9},
    {0x25, SDL_SCANCODE_LEFT},      {0x26, SDL_SCANCODE_UP},          {0x27, SDL_SCANCODE_RIGHT},
    {0x28, SDL_SCANCODE_DOWN},      {0x0D, SDL_SCANCODE_RETURN},      {0x1B, SDL_SCANCODE_ESCAPE},
    {0x08, SDL_SCANCODE_BACKSPACE}, {0x09, SDL_SCANCODE_TAB},         {0xA0, SDL_SCANCODE_LSHIFT},
    {0xA1, SDL_SCANCODE_RSHIFT},    {0xA2, SDL_SCANCODE_LCTRL},       {0xA3, SDL_SCANCODE_RCTRL},
    {0xA4, SDL_SCANCODE_LALT},      {0xA5, SDL_SCANCODE_RALT},        {0x70, SDL_SCANCODE_F1},
    {0x7B, SDL_SCANCODE_F12},       {0x7C, SDL_SCANCODE_F13},         {0x60, SDL_SCANCODE_KP_0},
    {0x61, SDL_SCANCODE_KP_1},      {0x69, SDL_SCANCODE_KP_9},        {0x6A, SDL_SCANCODE_KP_MULTIPLY},
    {0x6B, SDL_SCANCODE_KP_PLUS},   {0x6D, SDL_SCANCODE_KP_MINUS},    {0x6F, SDL_SCANCODE_KP_DIVIDE},
    {0x2D, SDL_SCANCODE_INSERT},    {0x2E, SDL_SCANCODE_DELETE},      {0x24, SDL_SCANCODE_HOME},
    {0x23, SDL_SCANCODE_END},       {0x21, SDL_SCANCODE_PAGEUP},      {0x22, SDL_SCANCODE_PAGEDOWN},
    {0xBA, SDL_SCANCODE_SEMICOLON}, {0xBC, SDL_SCANCODE_COMMA},       {0xBE, SDL_SCANCODE_PERIOD},
    {0xBF, SDL_SCANCODE_SLASH},     {0xDB, SDL_SCANCODE_LEFTBRACKET}, {0xDE, SDL_SCANCODE_APOSTROPHE},
};

TEST(KeyMap, VirtualKeysOfBindingsMapToScancodesAndBack) {
    for (const KeyCase& key : kKeys) {
        // A failure names the key by its virtual key, printed in hex, or by its scancode.
        EXPECT_EQ(platform::winui::ScancodeFromVirtualKey(key.virtualKey), key.scancode)
            << "VK 0x" << std::hex << int(key.virtualKey);
        EXPECT_EQ(platform::winui::VirtualKeyFromScancode(key.scancode), key.virtualKey)
            << "scancode " << int(key.scancode);
    }
}

TEST(KeyMap, SharedAndUnknownKeys) {
    // Keypad Enter has no virtual key of its own: it answers as VK_RETURN, while VK_RETURN maps
    // back to the main Return key, as the table checks.
    EXPECT_EQ(platform::winui::VirtualKeyFromScancode(SDL_SCANCODE_KP_ENTER), VK_RETURN);
    // The sideless VK_SHIFT goes to the left Shift.
    EXPECT_EQ(platform::winui::ScancodeFromVirtualKey(VK_SHIFT), SDL_SCANCODE_LSHIFT);
    // A code with no key gives SDL_SCANCODE_UNKNOWN; the unknown scancode, or one below 0 or at
    // SDL_NUM_SCANCODES, gives 0.
    EXPECT_EQ(platform::winui::ScancodeFromVirtualKey(0x07), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(platform::winui::VirtualKeyFromScancode(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(platform::winui::VirtualKeyFromScancode(-1), 0);
    EXPECT_EQ(platform::winui::VirtualKeyFromScancode(SDL_NUM_SCANCODES), 0);
}

// The keys of a Japanese keyboard that a US keyboard lacks, with the codes the platform gives them
// there. Yen and ro share their codes with the US backslash and the ISO extra key.
TEST(KeyMap, JapaneseKeysHaveTheirVirtualKeysAndAnswerAsyncKeyState) {
    const KeyCase japanese[] = {
        {0x1C, SDL_SCANCODE_INTERNATIONAL4},  // henkan, VK_CONVERT
        {0x1D, SDL_SCANCODE_INTERNATIONAL5},  // muhenkan, VK_NONCONVERT
        {0xDC, SDL_SCANCODE_INTERNATIONAL3},  // yen, VK_OEM_5
        {0xE2, SDL_SCANCODE_INTERNATIONAL1},  // ro, VK_OEM_102
    };
    for (const KeyCase& key : japanese) {
        // Only scancode to virtual key is checked in this loop: the yen and ro virtual keys map
        // back to the US keys, as the last two checks show.
        EXPECT_EQ(platform::winui::VirtualKeyFromScancode(key.scancode), key.virtualKey)
            << "scancode " << int(key.scancode);
        // Releasing first leaves only this key down, so the high bit comes from it alone.
        platform::winui::ReleaseAllKeys();
        platform::winui::SetScancodeDown(key.scancode, true);
        EXPECT_TRUE(GetAsyncKeyState(key.virtualKey) & 0x8000) << "VK 0x" << std::hex << int(key.virtualKey);
    }
    platform::winui::ReleaseAllKeys();
    EXPECT_EQ(platform::winui::ScancodeFromVirtualKey(0xDC), SDL_SCANCODE_BACKSLASH);
    EXPECT_EQ(platform::winui::ScancodeFromVirtualKey(0xE2), SDL_SCANCODE_NONUSBACKSLASH);
}

TEST(KeyMap, AsyncKeyStateHasHighBitWhileHeldAndSidelessKeysAnswerForEitherSide) {
    platform::winui::ReleaseAllKeys();
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    platform::winui::SetScancodeDown(SDL_SCANCODE_A, true);
    // With the right Shift held, VK_SHIFT and VK_RSHIFT must answer but VK_LSHIFT must not; keypad
    // Enter answers for VK_RETURN.
    platform::winui::SetScancodeDown(SDL_SCANCODE_RSHIFT, true);
    platform::winui::SetScancodeDown(SDL_SCANCODE_KP_ENTER, true);
    EXPECT_TRUE(GetAsyncKeyState('A') & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_RSHIFT) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_LSHIFT) & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_RETURN) & 0x8000);
    // A value above the byte-wide virtual keys answers 0.
    EXPECT_EQ(GetAsyncKeyState(0x1000), 0);
    platform::winui::SetScancodeDown(SDL_SCANCODE_A, false);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    // Releasing all keys also clears Shift, which was held only through the right key, and leaves
    // no key down for the next test.
    platform::winui::ReleaseAllKeys();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

}  // namespace
