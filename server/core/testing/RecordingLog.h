// A log that keeps what the server core writes, for tests to read.
#pragma once

#include <string>
#include <vector>

#include "server/core/ServerLog.h"

namespace game::testing {

class RecordingLog : public IServerLog {
public:
    void WriteLog(const std::string& text) override { entries.push_back(text); }
    void ReportUpdateFault(const std::string& text) override { faults.push_back(text); }

    std::vector<std::string> entries;
    std::vector<std::string> faults;
};

}  // namespace game::testing
