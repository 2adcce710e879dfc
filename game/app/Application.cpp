/*
 * Sets up the game on the main thread and then answers its window messages. Initialize loads the
 * settings, fills in missing network defaults, creates the main window and its screen child,
 * chooses the pad, and starts the game thread before the input thread that is handed it.
 * WindowProc handles resizing, closing, Alt+Enter, the keep-awake timer and the game thread's end
 * message. The destructor stops the input thread before the game thread it was given, and only
 * then deletes and releases the rest.
 */
#include "game/app/Application.h"

#include "framework/IniFile.h"
#include "game/app/Config.h"
#include "game/app/FullWindow.h"
#include "game/app/GameThread.h"
#include "game/app/InputThread.h"
#include "game/app/KeyBindings.h"
#include "game/app/ProxyPad.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Profile.h"
#include "platform/winui/Desktop.h"
#include "platform/winui/Keyboard.h"

namespace game {

namespace {

constexpr UINT_PTR kKeepAwakeTimer = 1;
constexpr UINT kKeepAwakeMs = 30000;
constexpr DWORD kMainStyle = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kScreenStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

struct NetworkDefault {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
};
constexpr NetworkDefault kNetworkDefaults[] = {
    {L"LOCALHOST", L"port", L"5015"},
    {L"LAST_INPUT_ADDRESS", L"address", L"127.0.0.1:5015"},
    {L"INPUT_ADDRESS_LIST", L"0", L"localhost:5015"},
    {L"USER", L"name", L"NO NAME"},
};

}  // namespace

void WriteNetworkDefaults(const std::wstring& path) {
    gmlib::CIniFile file;
    (void)file.Load(path);
    bool wrote = false;
    bool saved = true;
    for (const NetworkDefault& entry : kNetworkDefaults) {
        if (file.GetSection(entry.section).HasKey(entry.key)) continue;
        // The write is called before the && so a failure does not skip the entries after it; saved
        // turns false at the first failed write.
        saved = WritePrivateProfileStringW(entry.section, entry.key, entry.value, path.c_str()) && saved;
        wrote = true;
    }
    // Three null arguments flush the profile cache to the file; this runs only when an entry was
    // written.
    if (wrote) WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    if (!saved) ReportUnsavedSettings(path);
}

CApplication::CApplication(std::vector<std::string> replayFiles,
                           gmlib::smart_ptr<gmlib::ISceneFactory> sceneFactory,
                           gmlib::smart_ptr<gmlib::IInputDevice> padDevice)
    : pad(padDevice), replayFiles(std::move(replayFiles)), sceneFactory(sceneFactory) {}

CApplication::~CApplication() {
    // The input thread was handed the game thread and the virtual key, so it stops first, and both
    // threads stop before anything they were given is deleted or released.
    if (inputThread != nullptr) inputThread->Stop();
    if (gameThread != nullptr) gameThread->Stop();
    delete inputThread;
    delete gameThread;
    pad.Release();
    virtualKey.Release();
    screenWindow.Release();
    if (!mainWindow.IsEmpty())
        mainWindow->RemoveWindowProc(gmlib::smart_ptr<gmlib::IWindowProc>(this, false));
    mainWindow.Release();
}

int CApplication::Initialize(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CConfig& config = CConfig::GetInstance();
    config.Load(config.programFolder + L"config.ini");
    WriteNetworkDefaults(config.programFolder + L"network.ini");

    const std::wstring caption = L"トルネリクス ver2.04.04";
    mainWindow = gmlib::smart_ptr<gmlib::IWindow>(new gmlib::CWindow);
    mainWindow->Create(instance, kMainStyle, 0, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, caption.c_str(),
                       L"MainWindow", nullptr, 107, 108, nullptr, nullptr);
    mainWindow->AddWindowProc(gmlib::smart_ptr<gmlib::IWindowProc>(this, false));
    SetTimer(mainWindow->GetHandle(), kKeepAwakeTimer, kKeepAwakeMs, nullptr);
    // The class background (black) has no counterpart: nothing paints the windows but the device.

    screenWindow = gmlib::smart_ptr<gmlib::IWindow>(new gmlib::CWindow);
    screenWindow->Create(instance, kScreenStyle, 0, 0, 0, 640, 480, nullptr, L"Screen", nullptr, 0, 0,
                         mainWindow->GetHandle(), nullptr);

    virtualKey = gmlib::smart_ptr<gmlib::IVirtualKey>(new gmlib::CVirtualKey);
    const KeyBindings bindings = ReadKeyBindings(config.programFolder + L"key.ini");
    // A pad given to the constructor is kept; otherwise a ProxyPad on the main window is made, and
    // only that one receives the key bindings.
    if (pad.IsEmpty()) {
        auto* proxyPad = new ProxyPad(mainWindow->GetHandle(), bindings.controlType);
        pad = gmlib::smart_ptr<gmlib::IInputDevice>(proxyPad);
        ApplyKeyBindings(bindings, *proxyPad);
    }
    // Control type 1 is read as twin stick, whichever pad ends up in use.
    config.twinStick = bindings.controlType == 1;
    virtualKey->SetDevice(pad.get());

    gameThread = new GameThread(mainWindow->GetHandle(), screenWindow->GetHandle(), sceneFactory);
    gameThread->SetCommandLineFiles(replayFiles);
    gameThread->Start();
    // The input thread takes the already started game thread, so it is created second.
    inputThread = new InputThread(gameThread, virtualKey.get(), screenWindow->GetHandle());
    inputThread->Start();
    return 0;
}

LRESULT CApplication::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam internally, so they are masked off
            // before the comparison.
            return (wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER ? 1 : 0;
        case WM_SIZE: {
            const RECT fit =
                FitScreenRect(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
            if (!screenWindow.IsEmpty())
                MoveWindow(screenWindow->GetHandle(), fit.left, fit.top, fit.right - fit.left,
                           fit.bottom - fit.top, TRUE);
            return 0;
        }
        case WM_CLOSE:
            // The window is only hidden, not destroyed; the timer is killed and both threads are
            // asked to stop.
            KillTimer(hwnd, kKeepAwakeTimer);
            if (gameThread != nullptr) gameThread->RequestStop();
            if (inputThread != nullptr) inputThread->RequestStop();
            ShowWindow(hwnd, SW_HIDE);
            return 1;
        case WM_SYSKEYDOWN:
            if (wParam != VK_RETURN) return 0;
            // Bit 30 of lParam is set on auto-repeat, so holding Alt+Enter toggles only once.
            if ((lParam & (1 << 30)) == 0) ToggleFullWindow(hwnd);
            return 1;
        case WM_TIMER:
            // Every 30 seconds, and only while the main window is in the foreground, a press and
            // release of virtual key 1 is sent.
            if (GetForegroundWindow() == hwnd) {
                keybd_event(1, 0, 0, 0);
                keybd_event(1, 0, KEYEVENTF_KEYUP, 0);
            }
            return 0;
        case GameThread::kEndedMessage:
            // The game thread's exit status becomes the quit code.
            PostQuitMessage(static_cast<int>(wParam));
            return 1;
        default:
            return 0;
    }
}

}  // namespace game
