// The operator's console: one command per line of standard input, acting on the dialog model as the
// mouse would on the dialog. Commands:
//   status | start | stop | port N | notice TEXT | notify on|off | reload | ng ADDRESS |
//   ng-user NUMBER | users | tables | table N | public on|off | autorestart on|off |
//   autoreport on|off | help | quit
// Answers and refusals are printed through the dialog's output ("error <text>" for a refusal).
#pragma once

#include <cstdint>
#include <string>

#include "server/app/LanguageTexts.h"
#include "server/app/ServerDialog.h"

namespace game {

// What the console needs from the running program; calls come on the user-interface thread.
class IServerConsoleHost {
public:
    virtual ~IServerConsoleHost() = default;
    virtual bool IsServerRunning() = 0;
    virtual bool IsNotifyOn() = 0;
    virtual int GetRestartCount() = 0;
    // Accepts that failed for want of descriptors or buffers since the start.
    virtual int GetAcceptFailureCount() = 0;
    // A button of the dialog was pressed (WM_COMMAND with the control id).
    virtual void PressButton(int control) = 0;
    // The table list's selection changed (LBN_SELCHANGE).
    virtual void TableSelectionChanged() = 0;
    // Adds the address key to the NG list (WM_APP+7).
    virtual void AddNgAddress(std::uint32_t key) = 0;
    // The address key of the connected user with this number; false when there is none.
    virtual bool FindUserAddress(int userNumber, std::uint32_t& key) = 0;
    // Closes the dialog, which ends the program.
    virtual void CloseDialog() = 0;
};

class ServerConsole {
public:
    ServerConsole(ServerDialog& dialog, IServerConsoleHost& host, const LanguageTexts& texts)
        : dialog(dialog), host(host), texts(texts) {}

    // Runs one command line (UTF-8, with or without its line end). Blank lines are ignored.
    void Execute(const std::string& line);

private:
    void Error(const std::string& text) { dialog.Print("error " + text); }
    void PrintStatus();
    void PrintHelp();
    bool OnOff(const std::string& argument, bool& on);

    ServerDialog& dialog;
    IServerConsoleHost& host;
    const LanguageTexts& texts;
};

}  // namespace game
