/*
 * Splits each operator line into a command word and a trimmed argument, then acts through the
 * dialog model and the host interface as the dialog's controls would. Refusals go out as "error"
 * lines through Error, and a refused command changes nothing. Button commands go through
 * host.PressButton, so the host's own handlers do the work, while check-box commands only set the
 * dialog's checks. The help listing pairs fixed command syntax with the language file's help texts
 * by index.
 */
#include "server/app/ServerConsole.h"

#include <cstdlib>

#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"
#include "server/app/IpList.h"

namespace game {

namespace {

// Accepts only text that strtol reads to its end: "12" gives 12, while "12x" and "" fail. The
// value is written even when the text fails after its digits.
bool ParseNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

}  // namespace

void ServerConsole::Execute(const std::string& rawLine) {
    const std::string line = TrimString(rawLine);
    if (line.empty()) return;
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument =
        space == std::string::npos ? std::string() : TrimString(line.substr(space + 1));
    bool on = false;
    long number = 0;

    if (command == "status") {
        PrintStatus();
    } else if (command == "start" || command == "stop") {
        // Pressing the start button switches the state, so the command is refused when the state
        // already matches, as "start" while running or "stop" while stopped.
        if (host.IsServerRunning() == (command == "start"))
            return Error("server is already " + std::string(command == "start" ? "running" : "stopped"));
        host.PressButton(kButtonStart);
    } else if (command == "port") {
        // StartServer and StopServer switch the port box off and on, and the port is read from it
        // only at the start, so a change while running is refused.
        if (!dialog.IsPortEnabled()) return Error("the port cannot change while the server runs");
        dialog.SetText(kEditPort, platform::Utf8ToWide(argument));
    } else if (command == "notice") {
        if (dialog.IsNoticeReadOnly()) return Error("the notice cannot change while the notification is on");
        dialog.SetText(kEditNotice, platform::Utf8ToWide(argument));
    } else if (command == "notify") {
        // OnOff has already printed any refusal. The notify button is pressed only when its state
        // differs from the one asked for.
        if (!OnOff(argument, on)) return;
        if (host.IsNotifyOn() != on) host.PressButton(kButtonNotify);
    } else if (command == "reload") {
        host.PressButton(kButtonLoadNg);
    } else if (command == "ng") {
        std::uint32_t key = 0;
        if (!ParseIpKey(argument.c_str(), key)) return Error("bad address: " + argument);
        host.AddNgAddress(key);
    } else if (command == "ng-user") {
        std::uint32_t key = 0;
        // A text that is not a number and a number with no connected user both give the same
        // refusal.
        if (!ParseNumber(argument, number) || !host.FindUserAddress(static_cast<int>(number), key)) {
            return Error("no user " + argument);
        }
        host.AddNgAddress(key);
    } else if (command == "users" || command == "tables") {
        const bool users = command == "users";
        const int list = users ? kListUsers : kListTables;
        const int count = dialog.GetCount(list);
        for (int row = 0; row < count; ++row) {
            const std::string text = ToUtf8(dialog.GetString(list, row));
            dialog.Print(users ? "user " + text : FormatString("table %d ", row) + text);
        }
        dialog.Print(FormatString(users ? "users %d" : "tables %d", count));
    } else if (command == "table") {
        // The range is checked here because SetCurSel would turn an out-of-range row into no
        // selection, and the host would still be told of a change.
        if (!ParseNumber(argument, number) || number < 0 || number >= dialog.GetCount(kListTables)) {
            return Error("no table " + argument);
        }
        dialog.SetCurSel(kListTables, static_cast<int>(number));
        // Tells the host as the list's selection change would; SetCurSel alone only prints
        // table-select.
        host.TableSelectionChanged();
    } else if (command == "public" || command == "autorestart" || command == "autoreport") {
        if (!OnOff(argument, on)) return;
        const int control = command == "public"        ? kCheckPublic
                            : command == "autorestart" ? kCheckAutoRestart
                                                       : kCheckAutoReport;
        // Only the dialog's check is set; unlike the button commands, nothing is sent to the host.
        dialog.SetCheck(control, on);
    } else if (command == "help") {
        PrintHelp();
    } else if (command == "quit") {
        host.CloseDialog();
    } else {
        Error("unknown command " + command + " (help lists them)");
    }
}

// Only the exact lower-case words are accepted; anything else prints a refusal and leaves on
// unchanged.
bool ServerConsole::OnOff(const std::string& argument, bool& on) {
    if (argument != "on" && argument != "off") {
        Error("say on or off");
        return false;
    }
    on = argument == "on";
    return true;
}

void ServerConsole::PrintStatus() {
    dialog.Print(FormatString(
        "status %s port=%s users=%d tables=%d notify=%s public=%d autorestart=%d autoreport=%d "
        "restarts=%d acceptfailures=%d",
        host.IsServerRunning() ? "running" : "stopped", ToUtf8(dialog.GetText(kEditPort)).c_str(),
        dialog.GetCount(kListUsers), dialog.GetCount(kListTables), host.IsNotifyOn() ? "on" : "off",
        dialog.IsChecked(kCheckPublic) ? 1 : 0, dialog.IsChecked(kCheckAutoRestart) ? 1 : 0,
        dialog.IsChecked(kCheckAutoReport) ? 1 : 0, host.GetRestartCount(), host.GetAcceptFailureCount()));
}

void ServerConsole::PrintHelp() {
    // The help texts of the language file belong to the controls that these commands stand for.
    static constexpr const char* kCommands[LanguageTexts::kHelpCount] = {
        "start | stop | port N",
        "notice TEXT | notify on|off",
        "reload | ng ADDRESS | ng-user NUMBER",
        "users",
        "tables",
        "table N",
        "public on|off",
        "autorestart on|off",
        "autoreport on|off"};
    for (int i = 0; i < LanguageTexts::kHelpCount; ++i) {
        dialog.Print(std::string("help ") + kCommands[i]);
        const std::wstring& text = texts.help[i];
        std::size_t from = 0;
        // Splits each help text at its newlines into indented lines: "a\nb" prints "help   a" and
        // "help   b". An empty text prints nothing, and a trailing newline adds no empty line.
        while (from < text.size()) {
            std::size_t end = text.find(L'\n', from);
            if (end == std::wstring::npos) end = text.size();
            dialog.Print("help   " + ToUtf8(text.substr(from, end - from)));
            from = end + 1;
        }
    }
    dialog.Print("help status | help | quit");
}

}  // namespace game
