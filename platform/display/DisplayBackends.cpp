// Fills the layer's back-end slots as the program starts. Without this file a program still runs: it
// cannot open a device on the window system, a sound output or a font, exactly as when the window
// system offers none, and its message boxes print to standard error.
#include "platform/d3d9/Driver.h"
#include "platform/d3d9/gl/GlAdapter.h"
#include "platform/dsound/Backend.h"
#include "platform/dsound/sdl/SdlBackend.h"
#include "platform/gdi/FontFace.h"
#include "platform/winui/MessageBoxDisplay.h"

namespace {

const bool installed = [] {
    d3d9::displayAdapter = &d3d9gl::CreateGlAdapter;
    dsound::outputBackend = &dsoundsdl::MakeSdlBackend;
    gdi::openFace = &gdi::OpenInstalledFace;
    platform::winui::displayMessageBox = &platform::winui::ShowSdlMessageBox;
    return true;
}();

}  // namespace
