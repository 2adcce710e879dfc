/*
 * Loads "server.ini" into a ServerSettings with the Win32 profile calls, writes missing keys back
 * with their defaults, and writes the dialog's values and the port when asked. Every write folds
 * into one `saved` flag as `Write(...) && saved`, so every write is still tried after a failure
 * and a single failure makes the result false. The table sections are read one after another until
 * the first without a title. Each save function ends with the all-null profile write, which
 * flushes the cached file to disk.
 */
#include "server/app/ServerSettings.h"

#include <algorithm>
#include <cstdio>

#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Profile.h"
#include "server/diag/ServerLog.h"

namespace game {

namespace {

// Writes one key; false when the write failed.
bool Write(const wchar_t* section, const wchar_t* key, const wchar_t* value, const std::wstring& path) {
    return WritePrivateProfileStringW(section, key, value, path.c_str()) != FALSE;
}

// Reads a number with the default -1; a negative result writes `fallback` and answers it. `saved`
// turns false when that write fails.
int ReadOrWrite(const wchar_t* section, const wchar_t* key, int fallback, const std::wstring& path,
                bool& saved) {
    // The cast turns the unsigned -1 default back into a negative number, so both a missing key
    // and a stored negative value count as absent and get the fallback written over them.
    const int value = static_cast<int>(GetPrivateProfileIntW(section, key, -1, path.c_str()));
    if (value >= 0) return value;
    saved = Write(section, key, std::to_wstring(fallback).c_str(), path) && saved;
    return fallback;
}

std::uint32_t ReadPercent(const wchar_t* section, const wchar_t* key, const std::wstring& path) {
    // Taken as unsigned, so a negative number clamps to the top.
    const UINT value = GetPrivateProfileIntW(section, key, 100, path.c_str());
    // With the default 100, a missing key gives full percentage, provided 100 lies within the
    // protocol's range.
    return std::clamp<UINT>(value, MatchServerProtocol::TableSettings::kMinPercent,
                            MatchServerProtocol::TableSettings::kMaxPercent);
}

bool ReadFlag(const wchar_t* section, const wchar_t* key, int fallback, const std::wstring& path) {
    // Any nonzero number counts as set, so "2" reads as true, the same as "1".
    return GetPrivateProfileIntW(section, key, fallback, path.c_str()) != 0;
}

std::wstring ReadTitle(const wchar_t* section, const std::wstring& path) {
    wchar_t buffer[256];
    // A missing key gives the empty string, which ReadTables takes as the end of the table list; a
    // longer title is cut by the call to 255 characters.
    GetPrivateProfileStringW(section, L"Title", L"", buffer, 256, path.c_str());
    return buffer;
}

bool WriteDefaultTable(const std::wstring& path) {
    static constexpr const wchar_t* kDefaults[][2] = {{L"Title", L"Welcome"},
                                                      {L"EventMode", L"0"},
                                                      {L"Watch", L"1"},
                                                      {L"REC", L"1"},
                                                      {L"Slow", L"0"},
                                                      {L"Mirror", L"0"},
                                                      {L"1P_HP", L"100"},
                                                      {L"2P_HP", L"100"},
                                                      {L"1P_WeaponRecovery", L"100"},
                                                      {L"2P_WeaponRecovery", L"100"},
                                                      {L"1P_Meter", L"1"},
                                                      {L"2P_Meter", L"1"}};
    bool saved = true;
    for (const auto& entry : kDefaults) saved = Write(L"Table0", entry[0], entry[1], path) && saved;
    // The all-null call flushes the cached writes to the file.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    return saved;
}

std::vector<TableSettings> ReadTables(const std::wstring& path, bool& saved) {
    // The defaults are written only when Table0 has no title, so a file with tables keeps them
    // untouched.
    if (ReadTitle(L"Table0", path).empty()) saved = WriteDefaultTable(path) && saved;
    std::vector<TableSettings> tables;
    bool mirrorTaken = false;
    // At most 64 sections are read, Table0 to Table63.
    for (int i = 0; i < 64; ++i) {
        const std::wstring section = FormatWString(L"Table%d", i);
        const wchar_t* s = section.c_str();
        const std::wstring title = ReadTitle(s, path);
        if (title.empty()) break;
        TableSettings table;
        std::string narrow;
        // The title is set only when ToNarrow returns 0; otherwise it keeps the TableSettings
        // default. It is then cut to kTitleBytes.
        if (gmlib::ToNarrow(title.c_str(), narrow) == 0) table.title = CutShiftJis(narrow, kTitleBytes);
        table.eventMode = ReadFlag(s, L"EventMode", 0, path);
        table.watch = ReadFlag(s, L"Watch", 0, path);
        table.rec = ReadFlag(s, L"REC", 1, path);
        // Slow=1 runs the table at 50, and anything else runs it at 60; FormatTableLine shows the
        // 50 as [S].
        table.speed = ReadFlag(s, L"Slow", 0, path) ? 50 : 60;
        // Only the first table whose Mirror is set keeps it; later tables do not read the key. For
        // example, with Mirror=1 in Table1 and Table2, only Table1 mirrors.
        if (!mirrorTaken) mirrorTaken = table.mirror = ReadFlag(s, L"Mirror", 0, path);
        table.hp = {ReadPercent(s, L"1P_HP", path), ReadPercent(s, L"2P_HP", path)};
        table.weaponRecovery = {ReadPercent(s, L"1P_WeaponRecovery", path),
                                ReadPercent(s, L"2P_WeaponRecovery", path)};
        table.meter = {ReadFlag(s, L"1P_Meter", 1, path), ReadFlag(s, L"2P_Meter", 1, path)};
        tables.push_back(table);
    }
    // A file that could not take the default table (a folder, a read-only place): the same table in
    // memory, so that the server still has one.
    if (tables.empty()) {
        TableSettings table;
        table.title = "Welcome";
        table.watch = table.rec = true;
        tables.push_back(table);
    }
    return tables;
}

// The notification text as at most 63 bytes of ANSI text: characters are dropped from the end
// until the conversion fits.
std::string ReadNotifyMessage(const std::wstring& path, bool& saved) {
    wchar_t buffer[64];
    GetPrivateProfileStringW(L"NOTIFY", L"Message", L"", buffer, 64, path.c_str());
    std::wstring text = buffer;
    char narrow[64];
    // With a length of -1 the terminator is converted too, and the call answers 0 when the result
    // needs more than 64 bytes. For example, 40 double-byte characters need 81 bytes, so
    // characters are dropped until 31 are left, which take 62 bytes plus the terminator.
    while (!text.empty() &&
           WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr) == 0) {
        text.pop_back();
    }
    // The loop never ran, so `narrow` is still unset.
    if (text.empty()) narrow[0] = '\0';
    // The cut text is written back, so the file holds what the server uses, and a missing key gets
    // created.
    saved = Write(L"NOTIFY", L"Message", text.c_str(), path) && saved;
    return narrow;
}

}  // namespace

std::string CutShiftJis(const std::string& text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        // A lead byte that is the last byte of the text counts as one byte. For example, with
        // limit 48, 47 single bytes followed by a double-byte character give 47 bytes, since 47 +
        // 2 > 48.
        const std::size_t width =
            IsDBCSLeadByte(static_cast<BYTE>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    return text.substr(0, end);
}

ServerSettings LoadServerSettings(const std::wstring& iniPath) {
    ServerSettings settings;
    // All reads below share this flag, so any failed write-back leaves `saved` false.
    bool& saved = settings.saved;
    settings.port = ReadOrWrite(L"CONNECT", L"Port", 5015, iniPath, saved);
    settings.userLimit =
        static_cast<std::uint32_t>(ReadOrWrite(L"CONNECT", L"UserLimit", 64, iniPath, saved));
    settings.sameAddressUserLimit =
        static_cast<std::uint32_t>(ReadOrWrite(L"CONNECT", L"SameAddressUserLimit", 3, iniPath, saved));
    // Kept as the raw number, not reduced to a flag.
    settings.autoStart = ReadOrWrite(L"CONNECT", L"AutoStart", 0, iniPath, saved);
    settings.publicList = ReadOrWrite(L"CONNECT", L"Public", 0, iniPath, saved) != 0;
    settings.autoRestart = ReadOrWrite(L"ERROR", L"AutoRestart", 1, iniPath, saved) != 0;
    settings.autoReport = ReadOrWrite(L"ERROR", L"AutoReport", 1, iniPath, saved) != 0;
    const int delay = ReadOrWrite(L"CONNECT", L"WatchingDelay", 30, iniPath, saved);
    // A stored 0 becomes 1 and a stored 90 becomes 60; a negative value has already been replaced
    // by 30.
    settings.watchingDelay = static_cast<std::uint32_t>(std::clamp(delay, 1, 60));
    settings.notifyMessage = ReadNotifyMessage(iniPath, saved);
    settings.tables = ReadTables(iniPath, saved);
    return settings;
}

bool SaveDialogSettings(const std::wstring& iniPath, const std::wstring& notifyText, bool publicList,
                        bool autoRestart, bool autoReport) {
    // At most 64 wide characters are written, while loading keeps 63.
    bool saved = Write(L"NOTIFY", L"Message", notifyText.substr(0, 64).c_str(), iniPath);
    saved = Write(L"CONNECT", L"Public", publicList ? L"1" : L"0", iniPath) && saved;
    saved = Write(L"ERROR", L"AutoRestart", autoRestart ? L"1" : L"0", iniPath) && saved;
    saved = Write(L"ERROR", L"AutoReport", autoReport ? L"1" : L"0", iniPath) && saved;
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, iniPath.c_str());
    return saved;
}

bool SavePort(const std::wstring& iniPath, int port) {
    const bool saved = Write(L"CONNECT", L"Port", std::to_wstring(port).c_str(), iniPath);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, iniPath.c_str());
    return saved;
}

void ReportUnsavedSettings() {
    constexpr const char* kText = "server.ini: the settings could not be saved";
    // The same text goes to standard error, after a "server: " prefix, and to the log.
    std::fprintf(stderr, "server: %s\n", kText);
    ::WriteLog(kText);
}

std::wstring FormatTableLine(const CServerGameTable& table) {
    const TableSettings& s = table.Settings();
    // The flags follow the title in a fixed order. For example, a table with recording and
    // watching on reads "Welcome[R][W]".
    std::wstring line = ToWideString(s.title.c_str());
    if (table.HasHandicap()) line += L"[H]";
    if (s.mirror) line += L"[M]";
    if (s.speed != 60) line += L"[S]";
    if (s.rec) line += L"[R]";
    if (s.watch) line += L"[W]";
    if (s.eventMode) line += L"[E]";
    return line;
}

}  // namespace game
