/*
 * Supplies a joystick back end that copies SDL joystick state into a fixed array of per-id
 * records, which the winmm joystick calls read. The first GetCaps or GetPosition call runs Start
 * once. On the main thread, Start initialises SDL's joystick subsystem, takes a first snapshot and
 * registers a pump hook, so Snapshot runs again after each event pump. Snapshot keeps open SDL
 * joysticks in slots used only on the main thread and converts each into caps and position with
 * Read. It then copies all slots into published under the mutex; that array is the only state
 * readers on other threads touch.
 */
#include "platform/winmm/SdlJoystick.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "platform/winui/SdlWindows.h"

namespace platform::winmm {

namespace {

// Start hands the pump hook a shared pointer from shared_from_this, so the object must be owned by
// a shared_ptr, as MakeSdlJoystick does; the hook then keeps it alive.
class SdlJoystick : public JoystickBackend, public std::enable_shared_from_this<SdlJoystick> {
public:
    ~SdlJoystick() override {
        for (Slot& slot : slots)
            if (slot.joystick != nullptr) SDL_JoystickClose(slot.joystick);
    }

    MMRESULT GetCaps(UINT id, JOYCAPSW* caps) override {
        Start();
        std::lock_guard lock(mutex);
        if (!published[id].plugged) return JOYERR_UNPLUGGED;
        *caps = published[id].caps;
        return JOYERR_NOERROR;
    }

    MMRESULT GetPosition(UINT id, JOYINFOEX* info) override {
        Start();
        std::lock_guard lock(mutex);
        if (!published[id].plugged) return JOYERR_UNPLUGGED;
        // The whole published record is copied over info, so the caller's dwFlags is saved and put
        // back.
        DWORD flags = info->dwFlags;
        *info = published[id].position;
        info->dwFlags = flags;
        return JOYERR_NOERROR;
    }

private:
    struct State {
        bool plugged = false;
        JOYCAPSW caps{};
        JOYINFOEX position{};
    };
    struct Slot {
        SDL_Joystick* joystick = nullptr;
        State state;
    };

    // SDL wants its joysticks opened and read on the thread that pumps events.
    void Start() {
        // call_once runs the setup for the first caller only; concurrent first callers wait until
        // it returns.
        std::call_once(started, [this] {
            std::shared_ptr<SdlJoystick> self = shared_from_this();
            winui::RunOnMainThread([&] {
                if (!winui::IsInstalled()) {
                    std::fprintf(stderr, "winmm: no SDL window back end installed; no joysticks\n");
                    return;
                }
                if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
                    std::fprintf(stderr, "winmm: SDL joysticks failed: %s\n", SDL_GetError());
                    return;
                }
                self->Snapshot();
                winui::AddPumpHook([self] { self->Snapshot(); });
            });
        });
    }

    static State Read(SDL_Joystick* joystick) {
        State state;
        state.plugged = true;
        // Clamped to the six axis fields and the 32-bit button mask filled below; a negative count
        // from SDL becomes 0.
        int axes = std::clamp(SDL_JoystickNumAxes(joystick), 0, 6);
        int buttons = std::clamp(SDL_JoystickNumButtons(joystick), 0, 32);
        bool hat = SDL_JoystickNumHats(joystick) > 0;
        state.caps = PadCaps(static_cast<UINT>(axes), hat, static_cast<UINT>(buttons));
        state.caps.wMid = SDL_JoystickGetVendor(joystick);
        state.caps.wPid = SDL_JoystickGetProduct(joystick);
        // Copies at most MAXPNAMELEN - 1 bytes of the name; any byte of 0x80 or above becomes '?'.
        if (const char* name = SDL_JoystickName(joystick))
            for (int i = 0; i < MAXPNAMELEN - 1 && name[i] != '\0'; ++i)
                state.caps.szPname[i] = static_cast<unsigned char>(name[i]) < 0x80 ? name[i] : L'?';
        JOYINFOEX& position = state.position;
        position.dwSize = sizeof position;
        DWORD* axisFields[] = {&position.dwXpos, &position.dwYpos, &position.dwZpos,
                               &position.dwRpos, &position.dwUpos, &position.dwVpos};
        for (int axis = 0; axis < 6; ++axis) {
            Sint16 initial = 0;
            // An axis counts as resting low only if SDL reports an initial value for it at or
            // below kTriggerRest.
            const bool restsLow = axis < axes && SDL_JoystickGetAxisInitialState(joystick, axis, &initial) &&
                                  initial <= kTriggerRest;
            *axisFields[axis] =
                axis < axes ? AxisPosition(SDL_JoystickGetAxis(joystick, axis), restsLow) : 32767;
        }
        for (int button = 0; button < buttons; ++button)
            if (SDL_JoystickGetButton(joystick, button)) {
                position.dwButtons |= 1u << button;
                ++position.dwButtonNumber;
            }
        position.dwPOV = hat ? PovFromSdlHat(SDL_JoystickGetHat(joystick, 0)) : JOY_POVCENTERED;
        return state;
    }

    // An id stays with its device until the device is pulled out (SDL's device indices shift
    // instead); a new device takes the lowest free id.
    void Snapshot() {
        for (Slot& slot : slots) {
            if (slot.joystick != nullptr && !SDL_JoystickGetAttached(slot.joystick)) {
                SDL_JoystickClose(slot.joystick);
                slot.joystick = nullptr;
            }
        }
        // Opens each SDL device not already held into the lowest empty slot; once every slot is
        // taken, any remaining devices get no id.
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
            const auto held = [instance](const Slot& slot) {
                return slot.joystick != nullptr && SDL_JoystickInstanceID(slot.joystick) == instance;
            };
            if (std::any_of(slots.begin(), slots.end(), held)) continue;
            const auto free = std::find_if(slots.begin(), slots.end(),
                                           [](const Slot& slot) { return slot.joystick == nullptr; });
            if (free == slots.end()) break;
            free->joystick = SDL_JoystickOpen(device);
        }
        // Each device is read without the mutex, which is held only while the finished records are
        // copied into published.
        for (Slot& slot : slots) slot.state = slot.joystick != nullptr ? Read(slot.joystick) : State{};
        std::lock_guard lock(mutex);
        for (UINT id = 0; id < kMaxJoysticks; ++id) published[id] = slots[id].state;
    }

    std::once_flag started;
    std::array<Slot, kMaxJoysticks> slots;  // main thread only
    std::mutex mutex;
    std::array<State, kMaxJoysticks> published;
};

}  // namespace

DWORD AxisPosition(int value, bool restsLow) {
    // Shifts -32768..32767 onto 0..65535. Folding halves the result and adds 32767, so -32768
    // gives 32767, 0 gives 49151 and 32767 gives 65534.
    const DWORD position = static_cast<DWORD>(std::clamp(value, -32768, 32767) + 32768);
    return restsLow ? 32767 + position / 2 : position;
}

DWORD PovFromSdlHat(int hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return JOY_POVCENTERED;
    }
}

std::shared_ptr<JoystickBackend> MakeSdlJoystick() {
    return std::make_shared<SdlJoystick>();
}

}  // namespace platform::winmm
