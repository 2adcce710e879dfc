/*
 * Checks that the display back-end slots are filled before main starts, then empties each slot in
 * turn and expects the matching open to fail as it does where the window system offers none: no
 * Direct3D object, DSERR_NODRIVER for sound, no font, and message boxes printed to standard error.
 * Emptied puts each slot back when its block ends, so later tests see the filled slots again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/Driver.h"
#include "platform/dsound/Backend.h"
#include "platform/dsound/DSound.h"
#include "platform/gdi/FontFace.h"
#include "platform/gdi/Gdi.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/MessageBoxDisplay.h"

namespace {

// Empties a slot for its lifetime, as in a program linked without the display back ends.
template <typename Slot>
class Emptied {
public:
    // Copies the slot's value before nulling it, and the destructor puts it back. Copying is
    // deleted, so a slot is restored only once.
    explicit Emptied(Slot& slot) : slot(slot), kept(slot) { slot = nullptr; }
    ~Emptied() { slot = kept; }
    Emptied(const Emptied&) = delete;
    Emptied& operator=(const Emptied&) = delete;

private:
    Slot& slot;
    Slot kept;
};

TEST(DisplayBackends, FillEverySlotBeforeMain) {
    EXPECT_NE(nullptr, d3d9::displayAdapter);
    EXPECT_NE(nullptr, dsound::outputBackend);
    EXPECT_NE(nullptr, gdi::openFace);
    EXPECT_NE(nullptr, platform::winui::displayMessageBox);
}

// Without them a program opens no device, sound output or font, as where the window system offers
// none, and its message boxes print.
TEST(DisplayBackends, Without_EachOpenFailsAsWhereTheWindowSystemOffersNone) {
    unsetenv("TORNELIX_D3D9");
    unsetenv("TORNELIX_DSOUND");
    {
        const Emptied slot(d3d9::displayAdapter);
        EXPECT_EQ(nullptr, Direct3DCreate9(D3D_SDK_VERSION));
    }
    {
        const Emptied slot(dsound::outputBackend);
        IDirectSound8* device = new IDirectSound8();
        EXPECT_EQ(DSERR_NODRIVER, device->Initialize(nullptr));
        device->Release();
    }
    {
        const Emptied slot(gdi::openFace);
        LOGFONTA font{};
        font.lfHeight = 16;
        font.lfCharSet = SHIFTJIS_CHARSET;
        font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::strcpy(font.lfFaceName, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");
        EXPECT_EQ(nullptr, CreateFontIndirectA(&font));
    }
    {
        const Emptied slot(platform::winui::displayMessageBox);
        ::testing::internal::CaptureStderr();
        // With no display, a yes/no box answers IDYES and an OK box answers IDOK. Each box prints
        // "caption: text", and a null caption prints as "Error".
        EXPECT_EQ(IDYES, MessageBoxW(nullptr, L"again?", L"ask", MB_YESNO));
        EXPECT_EQ(IDOK, MessageBoxA(nullptr, "walk_rw", nullptr, MB_OK));
        EXPECT_EQ("ask: again?\nError: walk_rw\n", ::testing::internal::GetCapturedStderr());
    }
}

}  // namespace
