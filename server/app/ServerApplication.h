// The server program's application object: the hidden main window and its
// window procedure, the dialog (a model, see ServerDialog.h) and its procedure,
// the listening socket and the admission of connections, the settings and
// address lists, the fault handling, and the main thread that runs the core's
// frame (game::CApplication, which holds the game center, the lock and Update).
//
// Threads: everything here runs on the user-interface thread (the one that
// called Initialize and runs the message loop), except Update, which the main
// thread calls, and ReportUpdateFault, which Update calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/Application.h"
#include "framework/SmartPtr.h"
#include "framework/Thread.h"
#include "framework/Window.h"
#include "platform/winsock/WinSock.h"
#include "server/app/Admission.h"
#include "server/app/FaultRecovery.h"
#include "server/app/IpList.h"
#include "server/app/LanguageTexts.h"
#include "server/app/ServerConsole.h"
#include "server/app/ServerDialog.h"
#include "server/app/ServerOptions.h"
#include "server/core/Application.h"
#include "server/core/ServerLog.h"

namespace game {

// Messages to the main window; WM_APP + 3, + 5 and + 6 are the core's (CApplication::kMsgTableChanged,
// kMsgUserLinesAdded and kMsgUserLinesRemoved).
constexpr UINT kMsgSocket = WM_APP + 1;
constexpr UINT kMsgStartStop = WM_APP + 2;
constexpr UINT kMsgNotify = WM_APP + 4;
constexpr UINT kMsgAddNg = WM_APP + 7;
constexpr UINT kMsgReloadLists = WM_APP + 8;

// The listening socket's events.
constexpr LONG kListenEvents = FD_READ | FD_ACCEPT | FD_CLOSE;
// How long accepting rests after an accept failed for want of resources.
constexpr DWORD kAcceptPauseMs = 500;

class CServerApplication : public gmlib::IApplication, public gmlib::IWindowProc, public IServerLog {
public:
    // Lock ids of the program's call sites (the ids name call sites for the freeze report).
    static constexpr int kLockIdStartUp = 1;
    static constexpr int kLockIdAccept = 982;
    static constexpr int kLockIdStart = 1121;
    static constexpr int kLockIdStop = 1138;
    static constexpr int kLockIdTableSelection = 1163;
    static constexpr int kLockIdNotification = 1210;
    static constexpr int kLockIdAddLines = 1260;
    static constexpr int kLockIdRemoveLines = 1273;
    static constexpr int kLockIdNgAdded = 1292;  // also the console's look-up of a user to ban
    static constexpr int kLockIdListsReloaded = 1318;

    // `output` receives the dialog's lines.
    CServerApplication(ServerOptions options, ServerDialog::Output output);
    ~CServerApplication() override;
    CServerApplication(const CServerApplication&) = delete;
    CServerApplication& operator=(const CServerApplication&) = delete;

    // Start-up: the program folder, the main window, the dialog, "server.ini",
    // the language file, the timer, the address lists, the game center and its
    // table list, the first log text, the start when AutoStart (or --autostart)
    // asks for it, and the main thread. Returns 0, or 1 when --autostart asked
    // for a start that failed.
    int Initialize(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) override;
    // One frame of the core, then the messages it posted go to the main window.
    int Update() override;
    // The application lock (the core's, which feeds the watchdog its progress
    // texts).
    void Lock(int id);
    void Unlock();
    // The log box (1002).
    void SetLogText(const std::wstring& text);

    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The procedure of the dialog window; the application is the window's user
    // data.
    static LRESULT ServerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // IServerLog, for the core.
    void WriteLog(const std::string& text) override;
    void ReportUpdateFault(const std::string& text) override;

    // A console line from standard input (user-interface thread).
    void ExecuteConsoleLine(const std::string& line);
    // SIGINT, SIGTERM or the console's quit: closes the dialog as its close
    // button would.
    void CloseDialog();
    // Stops the main thread (WinMain, after the message loop).
    void StopMainThread();

    HWND GetMainWindow() const { return mainWindow; }
    bool IsServerRunning() const { return running; }

private:
    class ConsoleHost;
    LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void OnAccept();
    void PauseAccepting(int error);
    void ResumeAccepting();
    void OnSocketEvent(SOCKET s, WORD event);
    void StartServer();
    // A start that failed: the log box shows MESSAGE text `message`, and an error line names the
    // port and the reason.
    void StartFailed(int message, const std::string& port, const std::string& reason);
    void StopServer();
    void RefillTableInformation(int index);
    void ToggleNotification();
    void AddPendingLines();
    void RemovePendingLines();
    void AddNgAddress(std::uint32_t key);
    void ReloadAddressLists();
    void TimerStep();
    void RegisterOnServerList();
    void CloseUsersWhere(const std::function<bool(std::uint32_t)>& refused);
    void HandleFault(const std::string& text, bool showErrorStop);
    std::wstring Message(int index) const;

    ServerOptions options;
    ServerDialog dialog;
    CApplication core;
    gmlib::smart_ptr<gmlib::IWindow> window;
    gmlib::smart_ptr<gmlib::IThread> mainThread;
    SOCKET listenSocket = INVALID_SOCKET;
    // Accepting rests after a failed accept (see PauseAccepting); the failure is printed once until
    // an accept succeeds again.
    bool acceptPaused = false;
    bool acceptFailing = false;
    DWORD acceptPauseStart = 0;
    // Accepts that failed for want of descriptors or buffers since the program started.
    int acceptFailures = 0;
    HWND mainWindow = nullptr;
    HWND dialogWindow = nullptr;
    std::atomic<bool> running{false};
    bool notifyOn = false;
    DWORD lastRegistration = 0;
    std::uint32_t sameAddressLimit = 3;
    std::wstring programFolder;
    LanguageTexts texts;
    IpSet ngSet;
    // NG entries whose save failed: kept in memory across reloads until a save
    // succeeds.
    IpSet unsavedNg;
    IpSet mirrorSet;
    RecentAccepts recentAccepts;
    std::string notifyText;
    FaultRecovery faults;
    std::unique_ptr<ConsoleHost> consoleHost;
    std::unique_ptr<ServerConsole> console;
};

}  // namespace game
