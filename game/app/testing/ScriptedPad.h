// The test client's pad: each poll gives the word that the script names for the current scene, its
// visit, the poll's frame in that visit and the battle's round. A rule that ends the program ends the
// script: from then on the pad gives 0 whatever the scene, and once the game thread has taken every
// word given before that rule it calls `end` on each poll until `end` answers true (once the program
// can be ended). Not an empty queue: a game thread that a loaded machine keeps behind may never have
// one, and a scene of the script may end meanwhile.
//
// The input thread drops the queued words when the game thread comes back from a reported freeze.
// The pad gives those of its own words again, first and in order, as if they had never been taken
// from the queue; they count as no new frames, so the script goes on where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "framework/ui/InputDevice.h"
#include "game/app/testing/ClientScript.h"

namespace game::testing {

class ScriptedPad : public gmlib::IInputDevice {
public:
    // The scene made last: its id (-1 before the first) and how many scenes were made so far, so that
    // a scene made again after itself is a new visit; and the round of the battle step recorded last
    // (-1 before the first).
    struct SceneMark {
        int id = -1;
        std::size_t made = 0;
        int round = -1;
    };
    // Where the script first asked for the end: the scene, its visit and the frame in that visit.
    struct EndMark {
        int scene = 0;
        int visit = 0;
        int frame = 0;
        bool operator==(const EndMark&) const = default;
    };
    // The game thread's input queue as the pad's words meet it, at a poll before its word is handed
    // over: how many of them still wait there (the newest), how many words the returns from freezes
    // have dropped so far (InputThread::GetDroppedWords) and whether this poll's word goes there. In
    // a network battle the words go to the server at once, and what the queue holds and a return
    // drops are the server's frames.
    struct Queue {
        std::size_t waiting = 0;
        std::uint64_t dropped = 0;
        bool queued = true;
    };

    ScriptedPad(ClientScript script, std::function<SceneMark()> currentScene,
                std::function<bool(const EndMark&)> end, std::function<Queue()> queue);

    // On the input thread.
    std::uint32_t Poll() override;
    // How many words were given again.
    std::uint64_t GivenAgain() const { return givenAgain; }

private:
    // The script's word for the next frame of `scene` (followed by Poll).
    std::uint32_t ScriptWord(const SceneMark& scene);

    ClientScript script;
    std::function<SceneMark()> currentScene;
    std::function<bool(const EndMark&)> end;
    std::function<Queue()> queue;
    std::map<int, int> visits;
    std::size_t lastMade = 0;
    int frame = 0;
    std::optional<EndMark> endAsked;
    bool ended = false;
    std::deque<std::uint32_t> handed;  // the words given that may still wait in the queue, oldest first
    std::deque<std::uint32_t> again;   // dropped words to give again, first
    // Of the words in `handed`, then `again` (one run of words, in the order first given), how many
    // at their front were given before the script's end.
    std::size_t beforeEnd = 0;
    std::uint64_t dropped = 0;
    std::uint64_t givenAgain = 0;
};

}  // namespace game::testing
