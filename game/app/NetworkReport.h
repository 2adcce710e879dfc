// The network report: "network_report.txt" lines about bursts of server frames and silences of the
// server, appended when the "NetworkReport" setting is on. Texts are Shift-JIS.
#pragma once

#include <string>

namespace game {

// "◆hh:mm:ss" then the burst text with the count of frames whose drawing was skipped.
std::string FormatBurstReport(int hour, int minute, int second, int skippedFrames);
// "◆hh:mm:ss" then the silence text: how long no data came, how long the game stood, and by how many
// ms a larger input delay would have hidden it.
std::string FormatSilenceReport(int hour, int minute, int second, int silentMs, int stoppedMs);

// Receives the reports of the server-frame scheduling.
class INetworkReport {
public:
    virtual ~INetworkReport() = default;
    virtual void Burst(int skippedFrames) = 0;
    virtual void Silence(int silentMs, int stoppedMs) = 0;
};

// Appends each report with the local time to `path` (opened for each report, for appending).
class CNetworkReportFile : public INetworkReport {
public:
    explicit CNetworkReportFile(std::string path) : path(std::move(path)) {}
    void Burst(int skippedFrames) override;
    void Silence(int silentMs, int stoppedMs) override;

private:
    void Append(const std::string& text) const;
    std::string path;
};

}  // namespace game
