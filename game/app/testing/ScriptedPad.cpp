#include "game/app/testing/ScriptedPad.h"

#include <algorithm>
#include <utility>

namespace game::testing {

ScriptedPad::ScriptedPad(ClientScript script, std::function<SceneMark()> currentScene,
                         std::function<bool(const EndMark&)> end, std::function<Queue()> queue)
    : script(std::move(script)),
      currentScene(std::move(currentScene)),
      end(std::move(end)),
      queue(std::move(queue)) {}

std::uint32_t ScriptedPad::Poll() {
    const Queue now = queue();
    if (now.dropped != dropped) {
        // Nothing was handed over between the drop and this poll: the dropped words are the newest.
        const auto lost =
            static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(now.dropped - dropped, handed.size()));
        again.insert(again.begin(), handed.end() - lost, handed.end());
        handed.erase(handed.end() - lost, handed.end());
        dropped = now.dropped;
    }
    const std::size_t taken = handed.size() > now.waiting ? handed.size() - now.waiting : 0;
    handed.erase(handed.begin(), handed.begin() + static_cast<std::ptrdiff_t>(taken));
    beforeEnd -= std::min(beforeEnd, taken);

    // Scenes are followed while words are given again too, so that every visit is counted.
    const SceneMark scene = currentScene();
    if (scene.id >= 0 && scene.made != lastMade) {
        ++visits[scene.id];
        lastMade = scene.made;
        frame = 0;
    }
    std::uint32_t word = 0;
    if (!again.empty()) {
        word = again.front();
        again.pop_front();
        ++givenAgain;
    } else if (!endAsked && scene.id >= 0) {
        word = ScriptWord(scene);
    }
    if (endAsked && !ended && beforeEnd == 0) ended = end(*endAsked);
    if (now.queued) handed.push_back(word);
    return word;
}

std::uint32_t ScriptedPad::ScriptWord(const SceneMark& scene) {
    const int visit = visits[scene.id];
    const int at = frame++;
    const ClientScript::Answer answer = script.At(scene.id, visit, at, scene.round);
    if (answer.end) {
        endAsked = EndMark{scene.id, visit, at};
        beforeEnd = handed.size();  // nothing is left to give again here
    }
    return answer.word;
}

}  // namespace game::testing
