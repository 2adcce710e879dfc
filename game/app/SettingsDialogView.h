// The start-up settings dialog's view: the model's controls drawn with Dear ImGui in the dialog's
// layout (dialog units scaled to pixels), the pointer fed to the model for the explanation box, and
// the player's changes and button presses handed to the model.
#pragma once

#include "game/app/SettingsDialog.h"
#include "platform/imgui/ImGuiWindow.h"

namespace game {

// Pixels per dialog unit.
constexpr float kDialogUnitPixels = 2.0f;

// The window the dialog needs: its caption, size, face and the glyphs of every text it shows.
platform::imgui::WindowOptions SettingsDialogWindow(const CSettingsDialog& model);

// One frame of the dialog in the current ImGui frame; false once the dialog has ended.
bool DrawSettingsDialog(CSettingsDialog& model, const platform::imgui::FrameInput& input);

// Shows the dialog until it ends and returns its result (0 start, -1 end). A window that cannot be
// opened leaves the stored settings as they are and answers 0, so that the game still starts.
int RunSettingsDialog(CSettingsDialog& model);

// The game thread's start-up dialog on the settings object: probes anti-aliasing, lists the
// resolutions that fit the desktop, loads the TEST sound from "common/cursor03.wav" and runs the
// dialog. Its result as RunSettingsDialog's.
int ShowStartupSettingsDialog();

}  // namespace game
