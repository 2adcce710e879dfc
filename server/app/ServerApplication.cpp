/*
 * Builds and runs the server program. Initialize creates the hidden main window and the dialog
 * window, reads the settings, texts and address lists, creates the game center under the lock and
 * starts the main thread last. Dialog buttons and the console's ConsoleHost both send messages to
 * the main window, whose procedure performs the server actions on the user-interface thread. The
 * main thread only runs Update, which forwards the core's posted messages there and hands faults
 * back to that thread. Exceptions caught in either window procedure become FaultRecovery calls,
 * with a text naming the message and its parameters.
 */
#include "server/app/ServerApplication.h"

#include "framework/PathUtil.h"
#include "framework/StringUtil.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Time.h"
#include "server/app/MainThread.h"
#include "server/app/ServerAppShared.h"
#include "server/app/ServerSettings.h"
#include "server/diag/DebugThread.h"
#include "server/diag/HttpClient.h"
#include "server/diag/ServerLog.h"
#include "server/diag/TraceQueue.h"

namespace game {

// The console's view of the program: every action goes the way the dialog's own
// would.
class CServerApplication::ConsoleHost : public IServerConsoleHost {
public:
    explicit ConsoleHost(CServerApplication& app) : app(app) {}
    bool IsServerRunning() override { return app.running; }
    bool IsNotifyOn() override { return app.notifyOn; }
    int GetRestartCount() override { return app.faults.GetRestartCount(); }
    int GetAcceptFailureCount() override { return app.acceptFailures; }
    // wParam carries the control id with a zero high word, which HandleDialogMessage reads like a
    // button click.
    void PressButton(int control) override {
        SendMessageW(app.dialogWindow, WM_COMMAND, static_cast<WPARAM>(control), 0);
    }
    void TableSelectionChanged() override {
        // The list id goes in the low word and LBN_SELCHANGE in the high word, the pair that
        // HandleDialogMessage checks before it posts a table change.
        SendMessageW(app.dialogWindow, WM_COMMAND, MAKELONG(kListTables, LBN_SELCHANGE), 0);
    }
    void AddNgAddress(std::uint32_t key) override { SendMessageW(app.mainWindow, kMsgAddNg, key, 0); }
    // The address comes from the user's record, never from the text of its list
    // line, whose name part the user chose.
    bool FindUserAddress(int userNumber, std::uint32_t& key) override {
        ScopedLock lock(app, kLockIdNgAdded);
        if (CServerGameCenter* center = app.core.GetGameCenter()) {
            for (const auto& [socket, user] : center->GetUsers()) {
                // The first user with a matching id gives the key; no match, or no game center,
                // leaves key untouched and returns false.
                if (user->id != userNumber) continue;
                key = user->AddressKey();
                return true;
            }
        }
        return false;
    }
    void CloseDialog() override { app.CloseDialog(); }

private:
    CServerApplication& app;
};

namespace {

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CServerApplication::ServerDialogProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Stop and restart go through kMsgStartStop sent to the main window, the same path the Start
// button takes, and isRunning reads the atomic flag.
CServerApplication::CServerApplication(ServerOptions options, ServerDialog::Output output)
    : options(std::move(options)),
      dialog(std::move(output)),
      core(*this),
      faults(FaultRecovery::Actions{
          [](const std::string& text) { ReportError(text); },
          [this] { return running.load(); },
          [this] { SendMessageW(mainWindow, kMsgStartStop, 0, 0); },
          [this] { SetLogText(Message(kMessageErrorStop)); },
          [this] { return dialog.IsChecked(kCheckAutoRestart); },
      }) {}

// The main thread is stopped first, so no Update runs while the socket is closed and the window
// procedures are removed.
CServerApplication::~CServerApplication() {
    StopMainThread();
    if (listenSocket != INVALID_SOCKET) closesocket(listenSocket);
    if (!window.IsEmpty()) window->ClearWindowProcs();
}

std::wstring CServerApplication::Message(int index) const {
    return texts.messages[index];
}

int CServerApplication::Initialize(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Without a programDir option, the folder is the running executable's drive plus directory;
    // file names such as "server.ini" are appended to it directly.
    programFolder = options.programDir;
    if (programFolder.empty()) {
        std::wstring drive, directory;
        gmlib::SplitPath(gmlib::GetModuleFileNameString(), &drive, &directory);
        programFolder = drive + directory;
    }

    window = gmlib::smart_ptr<gmlib::IWindow>(new gmlib::CWindow);
    window->Create(instance, 0x02CB0000, 0, CW_USEDEFAULT, CW_USEDEFAULT, 256, 128, L"", L"MainWindow",
                   nullptr, 101, 102, nullptr, nullptr);
    window->AddWindowProc(gmlib::smart_ptr<gmlib::IWindowProc>(this, false));
    mainWindow = window->GetHandle();

    WNDCLASSEXW dialogClass{};
    dialogClass.cbSize = sizeof dialogClass;
    dialogClass.lpfnWndProc = DialogWindowProc;
    dialogClass.hInstance = instance;
    dialogClass.lpszClassName = L"ServerDialog";
    RegisterClassExW(&dialogClass);
    // The dialog is a plain popup of the class registered above, so all of its messages, the
    // hand-sent WM_INITDIALOG included, go through DialogWindowProc.
    dialogWindow = CreateWindowExW(0, L"ServerDialog", L"Server", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                                   362, 303, nullptr, nullptr, instance, nullptr);
    // The static dialog procedure finds the application here; messages that arrive before this
    // line get default handling.
    SetWindowLongPtrW(dialogWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // WM_INITDIALOG is not sent to a window made with CreateWindowExW, so it is sent by hand here;
    // its handler starts the debug thread.
    SendMessageW(dialogWindow, WM_INITDIALOG, 0, 0);
    dialog.SetCaption(kDialogItself, FormatWString(L"%sServer ver%d.%02d.%02d", L"", 2, 4, 4));
    const POINT origin = window->GetPosition();
    SetWindowPos(dialogWindow, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dialogWindow, SW_SHOW);

    const std::wstring iniPath = programFolder + L"server.ini";
    const ServerSettings settings = LoadServerSettings(iniPath);
    if (!settings.saved) ReportUnsavedSettings();
    // A port in the options overrides the file's port; the edit box then holds the port in use,
    // and RegisterOnServerList reads it from there.
    dialog.SetText(kEditPort, std::to_wstring(options.port.value_or(settings.port)));
    sameAddressLimit = settings.sameAddressUserLimit;
    dialog.SetCheck(kCheckPublic, settings.publicList);
    dialog.SetCheck(kCheckAutoRestart, settings.autoRestart);
    dialog.SetCheck(kCheckAutoReport, settings.autoReport);
    SetAutoReportCache(settings.autoReport);
    core.SetWatchingDelay(settings.watchingDelay);
    dialog.SetText(kEditNotice, Widen(settings.notifyMessage));
    wchar_t host[256];
    GetPrivateProfileStringW(L"CONNECT", L"ServerListHost", L"", host, 256, iniPath.c_str());
    SetServerListHost(options.serverListHost.value_or(Narrow(host)));

    texts = LoadLanguageTexts(programFolder + L"lang\\server_lang.ini");
    for (std::size_t i = 0; i < kCaptionControls.size(); ++i)
        dialog.SetCaption(kCaptionControls[i], texts.captions[i]);

    // Timer id 1 ticks every 100 ms into the dialog's WM_TIMER and so into TimerStep; WM_CLOSE
    // kills it.
    SetTimer(dialogWindow, 1, 100, nullptr);

    // These names are relative, so the lists come from the current directory, not from
    // programFolder.
    LoadIPList("NGIP.txt", ngSet);
    LoadIPList("MirrorIP.txt", mirrorSet);

    {
        ScopedLock lock(*this, kLockIdStartUp);
        core.GetRandom().SetSeed(timeGetTime());  // the key {0, time}
        core.SetMirrorIpList(mirrorSet);
        // The center gets exactly as many tables as settings.tables lists, and each table adds one
        // list row in the same order, so row i is table i.
        CServerGameCenter& center =
            core.CreateGameCenter(static_cast<std::uint32_t>(settings.tables.size()), settings.userLimit);
        for (std::uint32_t i = 0; i < center.GetTableCount(); ++i) {
            center.GetTable(i).Settings() = settings.tables[i];
            dialog.AddString(kListTables, FormatTableLine(center.GetTable(i)));
        }
    }
    // Selecting row 0 and posting a table change with wParam 0 fills the seat and queue lists for
    // the first table once the message loop runs.
    dialog.SetCurSel(kListTables, 0);
    PostMessageW(mainWindow, CApplication::kMsgTableChanged, 0, 0);
    SetLogText(Message(kMessageStop));

    consoleHost = std::make_unique<ConsoleHost>(*this);
    console = std::make_unique<ServerConsole>(dialog, *consoleHost, texts);

    // The start is sent, not posted, so running already holds its result when the check below
    // reads it.
    if (settings.autoStart > 0 || options.autoStart) SendMessageW(mainWindow, kMsgStartStop, 0, 0);
    // Asked on the command line, a start that failed ends the program, so that whoever started it
    // sees the failure; the error line said why.
    if (options.autoStart && !running) {
        // No main thread exists yet, so only the timer and the debug thread need stopping before
        // returning 1.
        KillTimer(dialogWindow, 1);
        GetDebugThread().Stop();
        return 1;
    }

    auto* thread = new MainThread;
    thread->SetApplication(this);
    mainThread = gmlib::smart_ptr<gmlib::IThread>(thread);
    mainThread->Start();
    return 0;
}

void CServerApplication::StopMainThread() {
    if (mainThread.IsEmpty()) return;
    // A fault in the last frames is handled on this thread while the main thread waits for it, so
    // calls sent here are answered until the main thread has ended.
    mainThread->RequestStop();
    MSG msg;
    while (mainThread->IsRunning()) {
        // PeekMessageW delivers messages sent to this thread's windows even with PM_NOREMOVE, and
        // that lets a CallOnWindowThread from the main thread finish.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(1);
    }
    mainThread->Stop();
}

int CServerApplication::Update() {
    const int result = core.Update();
    for (const CApplication::PostedMessage& posted : core.TakePostedMessages()) {
        PostMessageW(mainWindow, posted.message, posted.wParam, 0);
    }
    return result;
}

void CServerApplication::Lock(int id) {
    core.Lock(id);
}

void CServerApplication::Unlock() {
    core.Unlock();
}

void CServerApplication::SetLogText(const std::wstring& text) {
    // The log box lives on the user-interface thread; a fault handler on the main
    // thread waits for it.
    platform::CallOnWindowThread(dialogWindow, [&] {
        dialog.SetText(kEditLog, text);
        return LRESULT{1};
    });
}

void CServerApplication::WriteLog(const std::string& text) {
    ::WriteLog(text);
}

void CServerApplication::ReportUpdateFault(const std::string& text) {
    GetTraceQueue().Push(0, 2179);
    // A result of 0 is taken to mean the lambda did not run, because the main window is gone.
    const LRESULT handled = platform::CallOnWindowThread(mainWindow, [&] {
        HandleFault(text, true);
        return LRESULT{1};
    });
    // Once the main window has closed there is no server left to stop or restart, but the fault is
    // still recorded.
    if (handled == 0) ReportError(text);
}

void CServerApplication::HandleFault(const std::string& text, bool showErrorStop) {
    faults.Handle(text, showErrorStop);
}

void CServerApplication::ExecuteConsoleLine(const std::string& line) {
    if (console) console->Execute(line);
}

void CServerApplication::CloseDialog() {
    SendMessageW(dialogWindow, WM_CLOSE, 0, 0);
}

LRESULT CServerApplication::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_APP + 1 to WM_APP + 8, the program's own range, reaches the handler; any other
    // message returns 0 here.
    if (message < kMsgSocket || message > kMsgReloadLists) return 0;
    try {
        return HandleWindowMessage(message, wParam, lParam);
    } catch (...) {
        // For example, a fault on kMsgNotify with zero parameters gives "ApplicationProc:", then
        // the version in hex, then ":32772,0,0", since WM_APP is 0x8000.
        HandleFault(
            FormatString("ApplicationProc:%x:%d,%d,%d", MatchServerProtocol::kProtocolVersion,
                         static_cast<int>(message), static_cast<int>(wParam), static_cast<int>(lParam)),
            true);
        return 0;
    }
}

LRESULT CServerApplication::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kMsgSocket:
            OnSocketEvent(static_cast<SOCKET>(wParam), LOWORD(static_cast<DWORD>(lParam)));
            break;
        case kMsgStartStop:
            // The running flag picks the action, so one message both starts and stops the server;
            // FaultRecovery's toggle relies on this.
            running ? StopServer() : StartServer();
            break;
        case CApplication::kMsgTableChanged:
            RefillTableInformation(static_cast<int>(wParam));
            break;
        case kMsgNotify:
            ToggleNotification();
            break;
        case CApplication::kMsgUserLinesAdded:
            AddPendingLines();
            break;
        case CApplication::kMsgUserLinesRemoved:
            RemovePendingLines();
            break;
        case kMsgAddNg:
            AddNgAddress(static_cast<std::uint32_t>(wParam));
            break;
        case kMsgReloadLists:
            ReloadAddressLists();
            break;
    }
    return 0;
}

void CServerApplication::RefillTableInformation(int index) {
    ScopedLock lock(*this, kLockIdTableSelection);
    CServerGameCenter* center = core.GetGameCenter();
    // The table change is posted, so it may arrive after the selection has moved; only an index
    // that is still selected and within the table count refills the lists, and a negative index
    // fails the range test.
    if (index != dialog.GetCurSel(kListTables) || index < 0 ||
        index >= static_cast<int>(center->GetTableCount()))
        return;
    const CServerGameTable& table = center->GetTable(static_cast<std::uint32_t>(index));
    dialog.SetRedraw(kListSeats, false, index);
    dialog.ResetContent(kListSeats);
    for (int seat = 0; seat < 2; ++seat) {
        const UserPtr& user = table.GetSeat(seat);
        dialog.AddString(kListSeats, user.IsEmpty() ? L"--------" : Widen(FormatUserLine(*user)));
    }
    dialog.SetRedraw(kListSeats, true, index);
    dialog.SetRedraw(kListQueue, false, index);
    dialog.ResetContent(kListQueue);
    for (const UserPtr& user : table.GetQueue()) dialog.AddString(kListQueue, Widen(FormatUserLine(*user)));
    dialog.SetRedraw(kListQueue, true, index);
}

void CServerApplication::ToggleNotification() {
    ScopedLock lock(*this, kLockIdNotification);
    CServerGameCenter* center = core.GetGameCenter();
    // Turning off makes the notice edit editable again and clears the stored text, and while the
    // center runs, clients get a notice-off.
    if (notifyOn) {
        dialog.SetNoticeReadOnly(false);
        notifyText.clear();
        if (center->IsRunning()) center->Broadcast(MatchServerProtocol::S2C_NoticeOff{});
        dialog.SetCaption(kButtonNotify, texts.captions[1]);
    } else {
        dialog.SetNoticeReadOnly(true);
        // The text is cut to at most 63 bytes, the same limit MakeTextField is given for its
        // 64-byte field.
        notifyText = CutShiftJis(Narrow(dialog.GetText(kEditNotice)), 63);
        if (center->IsRunning()) {
            MatchServerProtocol::S2C_Notice notice;
            notice.text = MatchServerProtocol::MakeTextField<64>(notifyText, 63);
            center->Broadcast(notice);
        }
        dialog.SetCaption(kButtonNotify, texts.notifyOffCaption);
    }
    // The flag flips after either branch, and the core then holds the same text and state as the
    // dialog.
    notifyOn = !notifyOn;
    core.SetNotice(notifyText, notifyOn);
}

void CServerApplication::AddPendingLines() {
    ScopedLock lock(*this, kLockIdAddLines);
    // Rows are added and the pending list is cleared within one lock hold, so each line goes into
    // the list box once.
    for (const std::string& line : core.PendingLinesToAdd()) dialog.AddString(kListUsers, Widen(line));
    core.PendingLinesToAdd().clear();
}

void CServerApplication::RemovePendingLines() {
    ScopedLock lock(*this, kLockIdRemoveLines);
    for (const std::string& line : core.PendingLinesToRemove()) {
        // Matching is by exact text, and a negative row, meaning no match, is skipped.
        const int row = dialog.FindStringExact(kListUsers, Widen(line));
        if (row >= 0) dialog.DeleteString(kListUsers, row);
    }
    core.PendingLinesToRemove().clear();
}

void CServerApplication::TimerStep() {
    SetAutoReportCache(dialog.IsChecked(kCheckAutoReport));
    ResumeAccepting();
    RegisterOnServerList();
    // There is no mouse pointer to follow: the help texts are printed by the
    // console's help command.
}

void CServerApplication::RegisterOnServerList() {
    const DWORD now = timeGetTime();
    // Unsigned subtraction keeps the 60-second gap right across timeGetTime's wrap; for example, a
    // last value of 0xFFFFF000 and a now of 0x1000 give 0x2000 ms.
    if (!running || !dialog.IsChecked(kCheckPublic) || now - lastRegistration < 60000) return;
    lastRegistration = now;
    const int port = static_cast<int>(std::wcstol(dialog.GetText(kEditPort).c_str(), nullptr, 10));
    const std::string path = FormatString(
        "tornelix/module/"
        "serverlist_regist.php?reg=torreg&port=%d&version=%x&r=%d&usernum=%d",
        port, MatchServerProtocol::kProtocolVersion, dialog.IsChecked(kCheckAutoReport) ? 1 : 0,
        dialog.GetCount(kListUsers));
    HttpMessage(GetServerListHost(), path).Send();
}

LRESULT CServerApplication::ServerDialogProc(HWND dialogHandle, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* app = reinterpret_cast<CServerApplication*>(GetWindowLongPtrW(dialogHandle, GWLP_USERDATA));
    if (app == nullptr) return DefWindowProcW(dialogHandle, message, wParam, lParam);
    try {
        return app->HandleDialogMessage(dialogHandle, message, wParam, lParam);
    } catch (...) {
        // Dialog faults pass false, so the log box does not get the error-stop text.
        app->HandleFault(
            FormatString("DialogError:%x:%d,%d,%d", MatchServerProtocol::kProtocolVersion,
                         static_cast<int>(message), static_cast<int>(wParam), static_cast<int>(lParam)),
            false);
        return 0;
    }
}

LRESULT CServerApplication::HandleDialogMessage(HWND dialogHandle, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // The debug thread starts with the dialog and is stopped in WM_CLOSE, or in Initialize
            // when a requested start failed.
            GetDebugThread().Start();
            return 0;
        case WM_COMMAND:
            switch (LOWORD(static_cast<DWORD>(wParam))) {
                case kButtonStart:
                    // Buttons send rather than post, so the action has finished by the time the
                    // handler returns.
                    SendMessageW(mainWindow, kMsgStartStop, 0, 0);
                    return 1;
                case kButtonNotify:
                    SendMessageW(mainWindow, kMsgNotify, 0, 0);
                    return 1;
                case kButtonLoadNg:
                    SendMessageW(mainWindow, kMsgReloadLists, 0, 0);
                    return 1;
                case kListTables:
                    if (HIWORD(static_cast<DWORD>(wParam)) == LBN_SELCHANGE) {
                        PostMessageW(mainWindow, CApplication::kMsgTableChanged,
                                     static_cast<WPARAM>(dialog.GetCurSel(kListTables)), 0);
                    }
                    return 1;
            }
            return 0;
        case WM_TIMER:
            TimerStep();
            return 1;
        case WM_CLOSE:
            KillTimer(dialogHandle, 1);
            // The notice is cut to its first 64 wide characters before saving, and a failed save
            // gets the same report as at start-up.
            if (!SaveDialogSettings(programFolder + L"server.ini", dialog.GetText(kEditNotice).substr(0, 64),
                                    dialog.IsChecked(kCheckPublic), dialog.IsChecked(kCheckAutoRestart),
                                    dialog.IsChecked(kCheckAutoReport)))
                ReportUnsavedSettings();
            GetDebugThread().Stop();
            SendMessageW(mainWindow, WM_CLOSE, 0, 0);
            return 1;
    }
    return 0;
}

}  // namespace game
