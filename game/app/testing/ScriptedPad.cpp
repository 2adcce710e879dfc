#include "game/app/testing/ScriptedPad.h"

#include <utility>

namespace game::testing {

ScriptedPad::ScriptedPad(ClientScript script, std::function<SceneMark()> currentScene,
                         std::function<bool(const EndMark&)> end)
    : script(std::move(script)), currentScene(std::move(currentScene)), end(std::move(end)) {}

std::uint32_t ScriptedPad::Poll() {
    const SceneMark scene = currentScene();
    if (scene.id < 0) return 0;
    if (scene.made != lastMade) {
        ++visits[scene.id];
        lastMade = scene.made;
        frame = 0;
    }
    const int visit = visits[scene.id];
    const int at = frame++;
    const ClientScript::Answer answer = script.At(scene.id, visit, at, scene.round);
    if (answer.end && !ended) {
        if (!endAsked) endAsked = EndMark{scene.id, visit, at};
        ended = end(*endAsked);
    }
    return answer.word;
}

}  // namespace game::testing
