/*
 * Folds a joystick read through the winmm functions into IInputDevice's 32-bit word. Open reads
 * the capabilities once and keeps the id only if a position read also succeeds. Poll then reads
 * every value and splits each axis into thirds of its capability range. It also maps the hat to
 * four direction bits and places the buttons in the upper half.
 */
#include "framework/ui/JoyStick.h"

namespace gmlib {

namespace {

// Both bounds inclusive; unsigned arithmetic that rounds down.
std::uint32_t Thirds(DWORD position, UINT minimum, UINT maximum, std::uint32_t lowBit) {
    std::uint32_t bits = 0;
    // For a range of 0 to 65535 the cut points are 21845 and 43690, so a centred axis sets neither
    // bit.
    if (position <= (2u * minimum + maximum) / 3u) bits |= lowBit;
    if (position >= (minimum + 2u * maximum) / 3u) bits |= lowBit << 1;
    return bits;
}

std::uint32_t Hat(DWORD pov) {
    std::uint32_t bits = 0;
    // The hat angle is in hundredths of a degree. Each bit covers 135 degrees around its
    // direction; left, for example, spans 20250 to 33750.
    if (pov >= 20250 && pov <= 33750) bits |= 0x1000;
    if (pov >= 2250 && pov <= 15750) bits |= 0x2000;
    if (pov <= 6750 || pov >= 29250) bits |= 0x4000;
    if (pov >= 11250 && pov <= 24750) bits |= 0x8000;
    return bits;
}

}  // namespace

int CJoyStick::Open(UINT joystickId) {
    if (joyGetDevCapsW(joystickId, &caps, sizeof(JOYCAPSW)) != JOYERR_NOERROR) return 1;
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(joystickId, &info) != JOYERR_NOERROR) return 2;
    // A failed Open returns before this point, so id keeps its earlier value. Before any success
    // that is ~0u, whose reads fail and make Poll return 0.
    id = joystickId;
    return 0;
}

std::uint32_t CJoyStick::Poll() {
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(id, &info) != JOYERR_NOERROR) return 0;
    std::uint32_t word =
        Thirds(info.dwXpos, caps.wXmin, caps.wXmax, 0x1) | Thirds(info.dwYpos, caps.wYmin, caps.wYmax, 0x4);
    if (caps.wCaps & JOYCAPS_HASZ) word |= Thirds(info.dwZpos, caps.wZmin, caps.wZmax, 0x10);
    if (caps.wCaps & JOYCAPS_HASR) word |= Thirds(info.dwRpos, caps.wRmin, caps.wRmax, 0x40);
    if (caps.wCaps & JOYCAPS_HASU) word |= Thirds(info.dwUpos, caps.wUmin, caps.wUmax, 0x100);
    if (caps.wCaps & JOYCAPS_HASV) word |= Thirds(info.dwVpos, caps.wVmin, caps.wVmax, 0x400);
    // A centred hat reports JOY_POVCENTERED, which would otherwise fall in the up range. Only the
    // low 16 bits are compared.
    if ((caps.wCaps & JOYCAPS_HASPOV) && (info.dwPOV & 0xFFFF) != JOY_POVCENTERED) word |= Hat(info.dwPOV);
    // Buttons 1 to 16 land in bits 16 to 31; any higher button bits shift out of the word.
    word |= info.dwButtons << 16;
    return word;
}

}  // namespace gmlib
