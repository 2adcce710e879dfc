/*
 * AppendEntry opens the named file for appending, writes the local-time header, the text and a
 * line end, and closes the file again for each entry. WriteLog uses it for Log.txt; on failure it
 * passes a fixed message to the registered handler, or to the standard error when none is set.
 * ReportError uses it for ErrorLog.txt and then sends the text on while the atomic auto-report
 * flag is set.
 */
#include "server/diag/ServerLog.h"

#include <atomic>
#include <cstdio>

#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"
#include "server/diag/HttpClient.h"

namespace {

std::atomic<bool> autoReport{false};

std::function<void(const std::string&)>& FailureHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

bool AppendEntry(const char* fileName, const std::string& text) {
    std::FILE* file = std::fopen(fileName, "a");
    if (file == nullptr) return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local tm, so callers on different threads do not share the C library's
    // static one.
    localtime_r(&now, &local);
    const std::string entry = FormatLogHeader(local) + text + "\n";
    std::fwrite(entry.data(), 1, entry.size(), file);
    std::fclose(file);
    return true;
}

}  // namespace

std::string FormatLogHeader(const std::tm& localTime) {
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
    return FormatString("\x81\xA1%d %02d/%02d %02d:%02d:%02d\n", localTime.tm_year + 1900,
                        localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                        localTime.tm_sec);
}

void WriteLog(const std::string& text) {
    if (AppendEntry("Log.txt", text)) return;
    // A message box here would hold the calling thread (often the main thread under the application
    // lock) until someone clicks it; the report goes to a handler that returns at once instead.
    const std::string message = ToSjis(L"Log.txtが出力できませんでした。");
    if (FailureHandler()) {
        FailureHandler()(message);
    } else {
        // The message is Shift-JIS; it is converted to UTF-8 for the console.
        const std::string utf8 = platform::WideToUtf8(ToWideString(message.c_str()));
        std::fprintf(stderr, "Error: %s\n", utf8.c_str());
    }
}

void ReportError(const std::string& text) {
    AppendEntry("ErrorLog.txt", text);
    if (IsAutoReportCached()) SendErrorReport(text);
}

std::string ToSjis(const wchar_t* text) {
    std::string narrow;
    // A failed conversion gives an empty string.
    return gmlib::ToNarrow(text, narrow) == 0 ? narrow : std::string();
}

void SetAutoReportCache(bool on) {
    autoReport = on;
}

bool IsAutoReportCached() {
    return autoReport;
}

void SetLogFailureHandler(std::function<void(const std::string&)> handler) {
    FailureHandler() = std::move(handler);
}
