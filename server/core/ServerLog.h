// Where the server core sends its log entries and faults. The program behind it writes "Log.txt" and
// "ErrorLog.txt"; tests record the calls.
#pragma once

#include <string>

namespace game {

class IServerLog {
public:
    virtual ~IServerLog() = default;
    // One entry of the connection log: 8-bit text, Shift-JIS where it is Japanese, without the
    // entry header (the log adds it). Called under the application lock.
    virtual void WriteLog(const std::string& text) = 0;
    // A fault caught inside Update, as the text "RunningError:%x:%d,%d". Called after the application
    // lock was released; the receiver reports it and stops or restarts the server.
    virtual void ReportUpdateFault(const std::string& text) = 0;
};

}  // namespace game
