// "server.ini": the connection, error and notification settings and the table sections. Read at
// start-up with the Win32 profile functions through the file's full path; missing keys are written
// back with their defaults and used in the same run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/core/ServerGameTable.h"

namespace game {

struct ServerSettings {
    int port = 5015;
    std::uint32_t userLimit = 64;
    // At most this many connections from one IPv4 address; 0 counts as 1.
    std::uint32_t sameAddressUserLimit = 3;
    int autoStart = 0;
    bool publicList = false;
    bool autoRestart = true;
    bool autoReport = true;
    std::uint32_t watchingDelay = 30;  // frames, 1..60
    // The notification text in the ANSI code page, at most 63 bytes.
    std::string notifyMessage;
    // One per table section "Table0", "Table1", ... up to the first without a title; never empty.
    std::vector<TableSettings> tables;
    // False when a default could not be written back (the values above are used all the same).
    bool saved = true;
};

// The most bytes of a table title; a double-byte character that would be split is dropped.
constexpr std::size_t kTitleBytes = 48;

// Reads the settings and writes the missing ones back (see ServerSettings for the rules).
ServerSettings LoadServerSettings(const std::wstring& iniPath);

// The dialog's close: the notification text (wide, at most 64 characters) and the three check boxes.
// False when a write failed.
bool SaveDialogSettings(const std::wstring& iniPath, const std::wstring& notifyText, bool publicList,
                        bool autoRestart, bool autoReport);
// A successful start writes its port. False when the write failed.
bool SavePort(const std::wstring& iniPath, int port);

// A failed save of "server.ini" as one line on standard error and an entry of "Log.txt"; the
// server goes on with the settings it has.
void ReportUnsavedSettings();

// `text` cut to at most `limit` bytes without splitting a Shift-JIS double-byte character.
std::string CutShiftJis(const std::string& text, std::size_t limit);

// The table's line in the table list: the title then the flags [H] [M] [S] [R] [W] [E] that apply.
std::wstring FormatTableLine(const CServerGameTable& table);

}  // namespace game
