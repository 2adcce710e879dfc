// The test client's script: which pad word to give on each frame of each scene, and when to end the
// program. One rule a line, "SCENE VISIT FRAMES WORD"; '#' starts a comment.
//   SCENE   a scene id
//   VISIT   the scene's n-th appearance (from 1), or * for any
//   FRAMES  * (every frame), N, N- (N and after) or N-M, counted from 0 in the visit; or roundN,
//           every frame once the battle is in its round N (from 0) or a later one: the round of
//           the battle step recorded last, which a battle that ended keeps until the next steps
//   WORD    "end", a number (0x10), or letters joined by '+': U D L R (directions), A (confirm,
//           the right weapon), B, C (the other weapons), X (dash, back), J (jump), G (guard),
//           S (start)
// The first rule that matches gives the word; no rule, 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::testing {

class ClientScript {
public:
    struct Rule {
        int scene = 0;
        int visit = 0;  // 0: any
        int firstFrame = 0;
        int lastFrame = 0;  // -1: no end
        int round = -1;     // 0 and up: from this round of the battle on, whatever the frame
        bool end = false;
        std::uint32_t word = 0;
    };
    struct Answer {
        std::uint32_t word = 0;
        bool end = false;
    };

    // The script of `text`; nothing, with `error` saying which line is wrong, when a line is not a
    // rule.
    static std::optional<ClientScript> Parse(const std::string& text, std::string& error);

    // `round`: the battle's round (-1 before its first step).
    Answer At(int scene, int visit, int frame, int round) const;
    const std::vector<Rule>& Rules() const { return rules; }

private:
    std::vector<Rule> rules;
};

}  // namespace game::testing
