/*
 * Formats burst and silence reports as time-stamped wide texts, narrows them with gmlib::ToNarrow,
 * and appends the bytes to a file. CNetworkReportFile's Burst and Silence read the local time,
 * format the report and pass it to Append, which opens the file anew for each report.
 */
#include "game/app/NetworkReport.h"

#include <cstdio>
#include <ctime>

#include "framework/StringUtil.h"

namespace game {

namespace {

std::string ToShiftJis(const std::wstring& text) {
    std::string out;
    // A nonzero result from ToNarrow gives an empty string, so Append then writes no bytes.
    if (gmlib::ToNarrow(text.c_str(), out) != 0) return {};
    return out;
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    // Only the game thread writes reports, so the shared buffer of localtime is not contended.
    const std::tm* local = std::localtime(&now);
    // If localtime fails, a zeroed tm is used and the report is stamped 00:00:00.
    return local != nullptr ? *local : std::tm{};
}

}  // namespace

std::string FormatBurstReport(int hour, int minute, int second, int skippedFrames) {
    return ToShiftJis(
        FormatWString(L"◆%02d:%02d:%02d\n"
                      L"サーバーから大量のデータがまとまって届きました。フレームスキップします。\n"
                      L"%d フレーム分描画がスキップされました。\n\n",
                      hour, minute, second, skippedFrames));
}

std::string FormatSilenceReport(int hour, int minute, int second, int silentMs, int stoppedMs) {
    // stoppedMs is passed twice: once as the time the game stood, once as the extra input delay to
    // suggest.
    return ToShiftJis(FormatWString(
        L"◆%02d:%02d:%02d\n"
        L"長時間、サーバーからデータが届きませんでした。\n"
        L"%d ミリ秒の間データが届きませんでした。\n"
        L"%d ミリ秒の間ゲームがストップしました。\n"
        L"頻繁に起こる場合、現在の「入力遅延」より %d ms以上多い「入力遅延」を選択してください。\n"
        L"もしそうしていれば、この問題は発生しませんでした。\n\n",
        hour, minute, second, silentMs, stoppedMs, stoppedMs));
}

void CNetworkReportFile::Burst(int skippedFrames) {
    const std::tm now = LocalNow();
    Append(FormatBurstReport(now.tm_hour, now.tm_min, now.tm_sec, skippedFrames));
}

void CNetworkReportFile::Silence(int silentMs, int stoppedMs) {
    const std::tm now = LocalNow();
    Append(FormatSilenceReport(now.tm_hour, now.tm_min, now.tm_sec, silentMs, stoppedMs));
}

void CNetworkReportFile::Append(const std::string& text) const {
    // Binary append mode writes the "\n" line ends unchanged; if the file cannot be opened, the
    // report is dropped.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

}  // namespace game
