#include "game/app/testing/ScriptedPad.h"

#include <utility>

namespace game::testing {

ScriptedPad::ScriptedPad(ClientScript script, std::function<SceneMark()> currentScene,
                         std::function<bool()> end)
    : script(std::move(script)), currentScene(std::move(currentScene)), end(std::move(end)) {}

std::uint32_t ScriptedPad::Poll() {
    const SceneMark scene = currentScene();
    if (scene.id < 0) return 0;
    if (scene.made != lastMade) {
        ++visits[scene.id];
        lastMade = scene.made;
        frame = 0;
    }
    const ClientScript::Answer answer = script.At(scene.id, visits[scene.id], frame++);
    if (answer.end && !ended) ended = end();
    return answer.word;
}

}  // namespace game::testing
