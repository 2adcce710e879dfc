// What the server does after a fault caught in the dialog procedure, the window procedure or the
// server frame: report it, count a restart, stop a running server and start it again when automatic
// restart is on, at most kMaxRestarts times per process. Runs on the user-interface thread.
#pragma once

#include <functional>
#include <string>

namespace game {

class FaultRecovery {
public:
    static constexpr int kMaxRestarts = 10;

    struct Actions {
        std::function<void(const std::string&)> report;  // the error log and report
        std::function<bool()> isRunning;
        std::function<void()> toggleServer;  // WM_APP+2
        std::function<void()> showErrorStop;
        std::function<bool()> autoRestart;  // check box 1013
    };

    explicit FaultRecovery(Actions actions) : actions(std::move(actions)) {}

    // Handles one fault. A server that was stopped stays stopped, and only a server that was running
    // is started again. A fault raised while a fault is being handled (by the stop or the start) is
    // only reported.
    void Handle(const std::string& text, bool showErrorStop);
    int GetRestartCount() const { return restartCount; }

private:
    Actions actions;
    int restartCount = 0;
    bool handling = false;
};

}  // namespace game
