#include "server/app/FaultRecovery.h"

namespace game {

void FaultRecovery::Handle(const std::string& text, bool showErrorStop) {
    actions.report(text);
    if (handling) return;
    handling = true;
    // A bare toggle would start a stopped server on a fault and could run the handler again from
    // inside its own stop; the state is read first and the guard above stops the recursion.
    const bool wasRunning = actions.isRunning();
    ++restartCount;
    if (wasRunning) actions.toggleServer();
    if (showErrorStop) actions.showErrorStop();
    if (wasRunning && restartCount <= kMaxRestarts && actions.autoRestart() && !actions.isRunning()) {
        actions.toggleServer();
    }
    handling = false;
}

}  // namespace game
