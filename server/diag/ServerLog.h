// The server's two text logs in the current directory: "Log.txt" (connections, refusals,
// disconnects) and "ErrorLog.txt" (faults). Each entry is a header line with the local time, the
// text and a line end; texts are 8-bit (Shift-JIS where Japanese). Every call opens, appends and
// closes the file by itself, so any thread may call.
#pragma once

#include <ctime>
#include <functional>
#include <string>

// The entry header for a local time: "■YYYY MM/DD hh:mm:ss\n", the mark in Shift-JIS.
std::string FormatLogHeader(const std::tm& localTime);

// Appends one entry to "Log.txt". When the file cannot be opened, the entry is lost and the failure
// goes to the log-failure handler; it never waits for anyone.
void WriteLog(const std::string& text);

// Appends one entry to "ErrorLog.txt" (an unopenable file is skipped silently), then, when the
// automatic report is on, sends the text as an error report to the server-list host.
void ReportError(const std::string& text);

// The program's fixed Japanese texts are written as wide literals and logged as Shift-JIS.
std::string ToSjis(const wchar_t* text);

// The cached state of the automatic-report check box, read by ReportError and the freeze watchdog.
void SetAutoReportCache(bool on);
bool IsAutoReportCached();

// Told the Shift-JIS text "Log.txtが出力できませんでした。" for each entry that could not be
// written. The default writes it to the standard error. Set it before other threads log.
void SetLogFailureHandler(std::function<void(const std::string&)> handler);
