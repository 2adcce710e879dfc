/*
 * Keeps each control's caption, text, check, rows and selection in maps keyed by control id, and
 * prints every change as a line through the output function. Setters store the new state before
 * printing. Getters read it back with a default for a control never set: empty text, unchecked,
 * zero rows, selection -1. Users print adds, removes and resets, and tables print adds and
 * selections. The seat and queue lists print whole only when SetRedraw turns redrawing back on.
 */
#include "server/app/ServerDialog.h"

#include <algorithm>
#include <cwctype>

#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"

namespace game {

namespace {

// Gives the name that starts each output line; ids with no case here print as "control".
const char* ControlName(int control) {
    switch (control) {
        case kDialogItself:
            return "dialog";
        case kButtonStart:
            return "start";
        case kButtonNotify:
            return "notify";
        case kButtonLoadNg:
            return "reload";
        case kFrameUsers:
            return "userlist";
        case kFrameTables:
            return "tablelist";
        case kFrameTableInfo:
            return "tableinfo";
        case kFrameInfo:
            return "info";
        case kCheckPublic:
            return "public";
        case kCheckAutoRestart:
            return "autorestart";
        case kCheckAutoReport:
            return "autoreport";
        case kEditPort:
            return "port";
        case kEditNotice:
            return "notice";
        case kEditLog:
            return "log";
        case kStaticExplanation:
            return "explanation";
        default:
            return "control";
    }
}

// Lengths must match, and characters are compared one by one through towlower, so "Abc" equals
// "aBC" but no text equals a longer one.
bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
    return platform::WideToUtf8(text);
}

ServerDialog::ServerDialog(Output output) : output(std::move(output)) {}

void ServerDialog::SetCaption(int control, const std::wstring& text) {
    captions[control] = text;
    output(std::string("caption ") + ControlName(control) + " " + ToUtf8(text));
}

std::wstring ServerDialog::GetCaption(int control) const {
    const auto it = captions.find(control);
    return it == captions.end() ? std::wstring() : it->second;
}

void ServerDialog::SetText(int control, const std::wstring& text) {
    std::wstring& stored = texts[control];
    // Only the notice box is cut: a 70-character text keeps its first 63, and the shortened text
    // is both stored and printed.
    stored = control == kEditNotice ? text.substr(0, kNoticeLimit) : text;
    PrintLines(ControlName(control), stored);
}

std::wstring ServerDialog::GetText(int control) const {
    const auto it = texts.find(control);
    return it == texts.end() ? std::wstring() : it->second;
}

void ServerDialog::EnablePort(bool enabled) {
    portEnabled = enabled;
    output(std::string("port-enabled ") + (enabled ? "1" : "0"));
}

void ServerDialog::SetNoticeReadOnly(bool readOnly) {
    noticeReadOnly = readOnly;
    output(std::string("notice-readonly ") + (readOnly ? "1" : "0"));
}

void ServerDialog::SetCheck(int control, bool checked) {
    checks[control] = checked;
    output(std::string("check ") + ControlName(control) + (checked ? " 1" : " 0"));
}

bool ServerDialog::IsChecked(int control) const {
    const auto it = checks.find(control);
    return it != checks.end() && it->second;
}

void ServerDialog::AddString(int list, const std::wstring& text) {
    // operator[] creates the list on first use, so any id can take rows, but only users and tables
    // print them.
    std::vector<std::wstring>& rows = lists[list];
    rows.push_back(text);
    if (list == kListUsers) output("user-add " + ToUtf8(text));
    // The printed row is the new last index, so the first table added prints "table-add 0".
    if (list == kListTables)
        output(FormatString("table-add %d ", static_cast<int>(rows.size() - 1)) + ToUtf8(text));
}

int ServerDialog::FindStringExact(int list, const std::wstring& text) const {
    const auto it = lists.find(list);
    if (it == lists.end()) return -1;
    for (std::size_t row = 0; row < it->second.size(); ++row) {
        // Returns the first match, so of two rows differing only in case the earlier one wins.
        if (EqualNoCase(it->second[row], text)) return static_cast<int>(row);
    }
    return -1;
}

void ServerDialog::DeleteString(int list, int row) {
    std::vector<std::wstring>& rows = lists[list];
    // Out-of-range rows are ignored. A user row's text is printed before the erase, which shifts
    // later rows down.
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    if (list == kListUsers) output("user-remove " + ToUtf8(rows[row]));
    rows.erase(rows.begin() + row);
}

void ServerDialog::ResetContent(int list) {
    lists[list].clear();
    // Clearing also drops the selection to -1, so GetCurSel does not keep a row of the emptied
    // list.
    selections[list] = -1;
    if (list == kListUsers) output("user-reset");
}

int ServerDialog::GetCount(int list) const {
    const auto it = lists.find(list);
    return it == lists.end() ? 0 : static_cast<int>(it->second.size());
}

std::wstring ServerDialog::GetString(int list, int row) const {
    const auto it = lists.find(list);
    if (it == lists.end() || row < 0 || row >= static_cast<int>(it->second.size())) return {};
    return it->second[row];
}

int ServerDialog::GetCurSel(int list) const {
    const auto it = selections.find(list);
    return it == selections.end() ? -1 : it->second;
}

void ServerDialog::SetCurSel(int list, int row) {
    // A row outside 0 to count-1 becomes -1: with 3 tables, row 5 selects none and prints
    // "table-select -1".
    selections[list] = row >= 0 && row < GetCount(list) ? row : -1;
    if (list == kListTables) output(FormatString("table-select %d", selections[list]));
}

void ServerDialog::SetRedraw(int list, bool redraw, int table) {
    redrawOff[list] = !redraw;
    if (!redraw || (list != kListSeats && list != kListQueue)) return;
    const bool seats = list == kListSeats;
    const std::vector<std::wstring>& rows = lists[list];
    // Prints a header with the table and row count, then each row with its index: two seats at
    // table 4 give "seats 4 2", "seat 0 …" and "seat 1 …".
    output(FormatString(seats ? "seats %d %d" : "queue %d %d", table, static_cast<int>(rows.size())));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        output(FormatString(seats ? "seat %d " : "queue-user %d ", static_cast<int>(row)) +
               ToUtf8(rows[row]));
    }
}

void ServerDialog::PrintLines(const std::string& name, const std::wstring& text) const {
    std::size_t from = 0;
    // A do-while, so an empty text still prints one line, the name and a space.
    do {
        std::size_t end = text.find_first_of(L"\r\n", from);
        if (end == std::wstring::npos) end = text.size();
        output(name + " " + ToUtf8(text.substr(from, end - from)));
        // Each line end, whether \r\n, \r or \n, counts as one break: "a\r\nb" prints a and b, and
        // "a\n\nb" prints an empty line between them. A trailing break adds no empty line.
        from = end;
        if (from < text.size() && text[from] == L'\r') ++from;
        if (from < text.size() && text[from] == L'\n') ++from;
    } while (from < text.size());
}

}  // namespace game
