// The model of the server's dialog: every control's text, state and rows, with no window system.
// Each visible change is printed as one line "<name> <value>" (UTF-8) through the output given to
// the constructor, so an operator or a test reads the dialog from standard output:
//   caption <control> <text>      a caption from the language file (dialog, start, notify, reload,
//                                 userlist, tablelist, tableinfo, public, autorestart, autoreport, info)
//   port <text> / port-enabled 0|1
//   notice <text> / notice-readonly 0|1
//   check <public|autorestart|autoreport> 0|1
//   log <line>                    one per line of the log box
//   explanation <line>            one per line of the help text
//   user-add <line> / user-remove <line> / user-reset
//   table-add <row> <line> / table-select <row>
//   seats <table> <count>, then seat <row> <line>       when the seat list is redrawn
//   queue <table> <count>, then queue-user <row> <line>  when the queue list is redrawn
// Runs on the user-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

// Control ids of dialog 103.
enum DialogControl {
    kButtonStart = 1,
    kButtonNotify = 2,
    kButtonLoadNg = 3,
    kEditPort = 1001,
    kEditLog = 1002,
    kListUsers = 1003,
    kListTables = 1004,
    kEditNotice = 1005,
    kListSeats = 1006,
    kListQueue = 1007,
    kStaticExplanation = 1008,
    kFrameUsers = 1009,
    kFrameTables = 1010,
    kFrameTableInfo = 1011,
    kFrameInfo = 1012,
    kCheckAutoRestart = 1013,
    kCheckAutoReport = 1014,
    kCheckPublic = 1015,
    kDialogItself = 0,
};

constexpr int kNoticeLimit = 63;  // characters of box 1005

class ServerDialog {
public:
    using Output = std::function<void(const std::string& line)>;

    explicit ServerDialog(Output output);

    // Captions of the dialog (id 0), buttons, frames and check boxes.
    void SetCaption(int control, const std::wstring& text);
    std::wstring GetCaption(int control) const;

    // Edit boxes 1001, 1002, 1005 and the static text 1008. The notification box keeps at most 63
    // characters.
    void SetText(int control, const std::wstring& text);
    std::wstring GetText(int control) const;
    void EnablePort(bool enabled);
    bool IsPortEnabled() const { return portEnabled; }
    void SetNoticeReadOnly(bool readOnly);
    bool IsNoticeReadOnly() const { return noticeReadOnly; }

    void SetCheck(int control, bool checked);
    bool IsChecked(int control) const;

    // List boxes 1003, 1004, 1006 and 1007, as LB_ADDSTRING, LB_FINDSTRINGEXACT (-1 when absent,
    // compared without regard to case), LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT, LB_GETTEXT,
    // LB_GETCURSEL and LB_SETCURSEL (-1 for none).
    void AddString(int list, const std::wstring& text);
    int FindStringExact(int list, const std::wstring& text) const;
    void DeleteString(int list, int row);
    void ResetContent(int list);
    int GetCount(int list) const;
    std::wstring GetString(int list, int row) const;
    int GetCurSel(int list) const;
    void SetCurSel(int list, int row);
    // While redrawing is off a list prints nothing; turning it on prints the seat or queue list
    // whole, headed by `table`.
    void SetRedraw(int list, bool redraw, int table);

    // Prints a line of the program's own (answers to console commands).
    void Print(const std::string& line) const { output(line); }

private:
    void PrintLines(const std::string& name, const std::wstring& text) const;

    Output output;
    std::map<int, std::wstring> captions;
    std::map<int, std::wstring> texts;
    std::map<int, bool> checks;
    std::map<int, std::vector<std::wstring>> lists;
    std::map<int, int> selections;
    std::map<int, bool> redrawOff;
    bool portEnabled = true;
    bool noticeReadOnly = false;
};

// Wide text as UTF-8 for the output.
std::string ToUtf8(const std::wstring& text);

}  // namespace game
