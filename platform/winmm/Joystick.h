// Multimedia joysticks: joyGetDevCapsW and joyGetPosEx over a back end chosen once: SDL joysticks
// (read by the window thread after each event pump, see platform/winui), or a scripted joystick set
// for tests. TORNELIX_JOYSTICK=null in the environment gives a back end without devices.
#pragma once

#include <memory>
#include <utility>

#include "platform/win32/Time.h"
#include "platform/win32/WinTypes.h"

constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT kMaxJoysticks = 16;

constexpr UINT JOYCAPS_HASZ = 0x0001;
constexpr UINT JOYCAPS_HASR = 0x0002;
constexpr UINT JOYCAPS_HASU = 0x0004;
constexpr UINT JOYCAPS_HASV = 0x0008;
constexpr UINT JOYCAPS_HASPOV = 0x0010;
constexpr UINT JOYCAPS_POVCTS = 0x0040;

constexpr DWORD JOY_RETURNX = 0x0001;
constexpr DWORD JOY_RETURNY = 0x0002;
constexpr DWORD JOY_RETURNZ = 0x0004;
constexpr DWORD JOY_RETURNR = 0x0008;
constexpr DWORD JOY_RETURNU = 0x0010;
constexpr DWORD JOY_RETURNV = 0x0020;
constexpr DWORD JOY_RETURNPOV = 0x0040;
constexpr DWORD JOY_RETURNBUTTONS = 0x0080;
constexpr DWORD JOY_RETURNALL = 0x00FF;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

constexpr int MAXPNAMELEN = 32;
constexpr int MAX_JOYSTICKOEMVXDNAME = 260;

// Field for field the platform's record. Its size differs from the platform's 728 bytes only because
// WCHAR is 32-bit here; callers pass sizeof(JOYCAPSW).
struct JOYCAPSW {
    WORD wMid;
    WORD wPid;
    WCHAR szPname[MAXPNAMELEN];
    UINT wXmin;
    UINT wXmax;
    UINT wYmin;
    UINT wYmax;
    UINT wZmin;
    UINT wZmax;
    UINT wNumButtons;
    UINT wPeriodMin;
    UINT wPeriodMax;
    UINT wRmin;
    UINT wRmax;
    UINT wUmin;
    UINT wUmax;
    UINT wVmin;
    UINT wVmax;
    UINT wCaps;
    UINT wMaxAxes;
    UINT wNumAxes;
    UINT wMaxButtons;
    WCHAR szRegKey[MAXPNAMELEN];
    WCHAR szOEMVxD[MAX_JOYSTICKOEMVXDNAME];
};

struct JOYINFOEX {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwXpos;
    DWORD dwYpos;
    DWORD dwZpos;
    DWORD dwRpos;
    DWORD dwUpos;
    DWORD dwVpos;
    DWORD dwButtons;
    DWORD dwButtonNumber;
    DWORD dwPOV;
    DWORD dwReserved1;
    DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52);

// JOYERR_PARMS for an id from 16 up, a null record or a size other than sizeof(JOYCAPSW);
// JOYERR_UNPLUGGED when no device has that id.
MMRESULT joyGetDevCapsW(UINT_PTR id, JOYCAPSW* caps, UINT size);
// Fills the position (axes 0..65535 on SDL devices, POV in hundredths of a degree clockwise from
// forward or JOY_POVCENTERED, button bits). JOYERR_PARMS for a bad id, record or dwSize != 52;
// JOYERR_UNPLUGGED when the device is gone.
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

namespace platform::winmm {

class JoystickBackend {
public:
    virtual ~JoystickBackend() = default;
    // Called with a valid id (below 16) and record.
    virtual MMRESULT GetCaps(UINT id, JOYCAPSW* caps) = 0;
    virtual MMRESULT GetPosition(UINT id, JOYINFOEX* info) = 0;
};

// Replaces the back end (null: back to the start-up choice made on next use).
void SetJoystickBackend(std::shared_ptr<JoystickBackend> backend);

// Installs a back end for its lifetime (tests), so that a failed assertion cannot leave it to later
// tests; the start-up choice comes back afterwards.
class ScopedJoystickBackend {
public:
    explicit ScopedJoystickBackend(std::shared_ptr<JoystickBackend> backend) {
        SetJoystickBackend(std::move(backend));
    }
    ~ScopedJoystickBackend() { SetJoystickBackend(nullptr); }
    ScopedJoystickBackend(const ScopedJoystickBackend&) = delete;
    ScopedJoystickBackend& operator=(const ScopedJoystickBackend&) = delete;
};

// Devices that tests plug in, move and pull out; thread-safe.
class ScriptedJoystick : public JoystickBackend {
public:
    ScriptedJoystick();
    ~ScriptedJoystick() override;
    void Plug(UINT id, const JOYCAPSW& caps, const JOYINFOEX& position);
    void Move(UINT id, const JOYINFOEX& position);
    void Unplug(UINT id);
    // How many position reads the device got.
    int Reads(UINT id) const;

    MMRESULT GetCaps(UINT id, JOYCAPSW* caps) override;
    MMRESULT GetPosition(UINT id, JOYINFOEX* info) override;

private:
    struct Devices;
    std::unique_ptr<Devices> devices;
};

// The usual caps of a pad: every axis 0..65535, `axes` axes (X, Y, Z, R, U, V in that order), a POV
// hat when asked, `buttons` buttons.
JOYCAPSW PadCaps(UINT axes, bool pov, UINT buttons);

}  // namespace platform::winmm
