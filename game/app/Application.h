// The game's application object: on the main thread it loads the settings, writes the network
// defaults, creates the main window and its "Screen" child (which receives the Direct3D output), the
// pad and the two threads; afterwards the main thread only pumps messages into WindowProc.
//
// Shutdown: WM_CLOSE asks both threads to stop and hides the window; the game thread's end posts
// WM_APP + 1 (wParam: the exit status), which posts the quit message. Destroying the object stops the
// input thread, then the game thread, and releases the rest.
#pragma once

#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/Window.h"
#include "framework/ui/InputDevice.h"
#include "framework/ui/VirtualKey.h"

namespace game {

class GameThread;
class InputThread;

class CApplication : public gmlib::IApplication, public gmlib::IWindowProc {
public:
    // `replayFiles`: Shift-JIS paths named on the command line. `sceneFactory`: as for GameThread.
    // `padDevice`, when given, is what the input thread polls instead of the pad proxy (tests and
    // scripted clients).
    explicit CApplication(std::vector<std::string> replayFiles = {},
                          gmlib::smart_ptr<gmlib::ISceneFactory> sceneFactory = {},
                          gmlib::smart_ptr<gmlib::IInputDevice> padDevice = {});
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Always 0. The window classes can be registered once per process.
    int Initialize(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) override;
    int Update() override { return 0; }
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND GetMainWindow() { return mainWindow.IsEmpty() ? nullptr : mainWindow->GetHandle(); }
    HWND GetScreenWindow() { return screenWindow.IsEmpty() ? nullptr : screenWindow->GetHandle(); }
    GameThread* GetGameThread() { return gameThread; }
    InputThread* GetInputThread() { return inputThread; }

private:
    gmlib::smart_ptr<gmlib::IWindow> mainWindow;
    gmlib::smart_ptr<gmlib::IWindow> screenWindow;
    GameThread* gameThread = nullptr;
    InputThread* inputThread = nullptr;
    gmlib::smart_ptr<gmlib::IVirtualKey> virtualKey;
    gmlib::smart_ptr<gmlib::IInputDevice> pad;
    std::vector<std::string> replayFiles;
    gmlib::smart_ptr<gmlib::ISceneFactory> sceneFactory;
};

// Writes the four defaults of "network.ini" that the file lacks (all four when it cannot be read); a
// failed write is reported with ReportUnsavedSettings.
void WriteNetworkDefaults(const std::wstring& path);

}  // namespace game
