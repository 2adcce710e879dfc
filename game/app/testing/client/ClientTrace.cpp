#include "game/app/testing/client/ClientTrace.h"

#include <cinttypes>

#include "game/app/GameThread.h"

namespace game::testing {

void ClientTrace::Update(GameThread* context) {
    const std::lock_guard<std::mutex> guard(lock);
    FlushLocked();
    const int lobby = context->GetNetwork().GetNetworkState().lobbyState;
    if (lobby != lobbyState && out != nullptr) std::fprintf(out, "lobby %d\n", lobby);
    lobbyState = lobby;
    if (context->GetNetwork().GetErrorKind() != 0) errorKinds.insert(context->GetNetwork().GetErrorKind());
}

void ClientTrace::Flush() {
    const std::lock_guard<std::mutex> guard(lock);
    FlushLocked();
}

void ClientTrace::End(int scene, int visit, int frame) {
    const std::lock_guard<std::mutex> guard(lock);
    FlushLocked();
    if (out == nullptr) return;
    std::fprintf(out, "end %d %d %d\n", scene, visit, frame);
    std::fflush(out);
}

void ClientTrace::FlushLocked() {
    if (factory == nullptr || out == nullptr) return;
    const std::vector<int> ids = factory->SceneIds();
    for (; scenesWritten < ids.size(); ++scenesWritten) std::fprintf(out, "scene %d\n", ids[scenesWritten]);
    for (const BattleStepRecord& s : factory->StepsSince(stepsWritten)) {
        std::fprintf(out, "step %d %d %" PRIu32 " %" PRIx32 " %" PRIx32 " %016" PRIx64 " %d\n", s.scene,
                     s.round, s.steps, s.pad0, s.pad1, s.hash, s.finished ? 1 : 0);
        ++stepsWritten;
    }
    std::fflush(out);
}

std::string ClientTrace::EndLine() {
    const std::lock_guard<std::mutex> guard(lock);
    std::string errors;
    for (int kind : errorKinds) {
        if (!errors.empty()) errors.push_back(',');
        errors.append(std::to_string(kind));
    }
    const int scene = factory != nullptr ? factory->CurrentId() : -1;
    return "scene " + std::to_string(scene) + " lobby " + std::to_string(lobbyState) + " errors " +
           (errors.empty() ? "-" : errors);
}

}  // namespace game::testing
