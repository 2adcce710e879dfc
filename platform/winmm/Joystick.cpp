/*
 * Implements the multimedia joystick calls over a replaceable back end. joyGetDevCapsW and
 * joyGetPosEx check their arguments and then ask the back end, which is created on first use: a
 * ScriptedJoystick when TORNELIX_JOYSTICK is "null", otherwise the SDL joystick. ScriptedJoystick
 * keeps sixteen device slots behind one mutex, which tests fill, move and empty while the calls
 * read them. PadCaps builds capability records for those tests.
 */
#include "platform/winmm/Joystick.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/winmm/SdlJoystick.h"

namespace platform::winmm {

namespace {

std::mutex backendMutex;
std::shared_ptr<JoystickBackend> current;

// Answers a shared_ptr copy, so a call still in progress keeps its back end alive even if
// SetJoystickBackend replaces it meanwhile.
std::shared_ptr<JoystickBackend> Backend() {
    std::lock_guard lock(backendMutex);
    if (current == nullptr) {
        // The choice is made on first use and again after the back end was reset to null.
        const char* choice = std::getenv("TORNELIX_JOYSTICK");
        if (choice != nullptr && std::strcmp(choice, "null") == 0)
            current = std::make_shared<ScriptedJoystick>();
        else
            current = MakeSdlJoystick();
    }
    return current;
}

}  // namespace

void SetJoystickBackend(std::shared_ptr<JoystickBackend> backend) {
    std::lock_guard lock(backendMutex);
    current = std::move(backend);
}

struct ScriptedJoystick::Devices {
    struct Device {
        bool plugged = false;
        JOYCAPSW caps{};
        JOYINFOEX position{};
        int reads = 0;
    };
    // Mutable so that the const Reads can lock it.
    mutable std::mutex mutex;
    std::array<Device, kMaxJoysticks> list;
};

ScriptedJoystick::ScriptedJoystick() : devices(std::make_unique<Devices>()) {}
ScriptedJoystick::~ScriptedJoystick() = default;

void ScriptedJoystick::Plug(UINT id, const JOYCAPSW& caps, const JOYINFOEX& position) {
    std::lock_guard lock(devices->mutex);
    // at() throws std::out_of_range for ids from 16 up; plugging again resets the read count to 0.
    devices->list.at(id) = Devices::Device{true, caps, position, 0};
}

void ScriptedJoystick::Move(UINT id, const JOYINFOEX& position) {
    std::lock_guard lock(devices->mutex);
    devices->list.at(id).position = position;
}

void ScriptedJoystick::Unplug(UINT id) {
    std::lock_guard lock(devices->mutex);
    devices->list.at(id).plugged = false;
}

int ScriptedJoystick::Reads(UINT id) const {
    std::lock_guard lock(devices->mutex);
    return devices->list.at(id).reads;
}

MMRESULT ScriptedJoystick::GetCaps(UINT id, JOYCAPSW* caps) {
    std::lock_guard lock(devices->mutex);
    // Unchecked indexing: the public calls have already refused ids from kMaxJoysticks up.
    const Devices::Device& device = devices->list[id];
    if (!device.plugged) return JOYERR_UNPLUGGED;
    *caps = device.caps;
    return JOYERR_NOERROR;
}

MMRESULT ScriptedJoystick::GetPosition(UINT id, JOYINFOEX* info) {
    std::lock_guard lock(devices->mutex);
    Devices::Device& device = devices->list[id];
    if (!device.plugged) return JOYERR_UNPLUGGED;
    ++device.reads;
    // Every field is copied from the stored position whatever the caller asked for, but dwSize and
    // the caller's dwFlags are put back.
    DWORD flags = info->dwFlags;
    *info = device.position;
    info->dwSize = sizeof(JOYINFOEX);
    info->dwFlags = flags;
    return JOYERR_NOERROR;
}

JOYCAPSW PadCaps(UINT axes, bool pov, UINT buttons) {
    JOYCAPSW caps{};
    caps.wXmax = caps.wYmax = caps.wZmax = caps.wRmax = caps.wUmax = caps.wVmax = 0xFFFF;
    caps.wNumAxes = axes;
    caps.wMaxAxes = 6;
    caps.wNumButtons = buttons;
    caps.wMaxButtons = 32;
    caps.wPeriodMax = 1000;
    const UINT axisFlags[] = {JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
    // Axes beyond X and Y set one flag each: with 4 axes the loop runs for axes 2 and 3, giving
    // JOYCAPS_HASZ | JOYCAPS_HASR.
    for (UINT axis = 2; axis < axes && axis < 6; ++axis) caps.wCaps |= axisFlags[axis - 2];
    if (pov) caps.wCaps |= JOYCAPS_HASPOV | JOYCAPS_POVCTS;
    return caps;
}

}  // namespace platform::winmm

MMRESULT joyGetDevCapsW(UINT_PTR id, JOYCAPSW* caps, UINT size) {
    // Only the exact size of this record is accepted, since WCHAR makes it differ from the
    // platform's.
    if (id >= kMaxJoysticks || caps == nullptr || size != sizeof(JOYCAPSW)) return JOYERR_PARMS;
    return platform::winmm::Backend()->GetCaps(static_cast<UINT>(id), caps);
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
    if (id >= kMaxJoysticks || info == nullptr || info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
    return platform::winmm::Backend()->GetPosition(id, info);
}
