// The main battle's chain states over its last frames of a round, so that its mirror, which plays
// the same frames later, takes them instead of stepping chains of its own.
//
// The two battles start a round with different chains (in the first round the mirror carries them
// once more at its own start; in later rounds they stood still while the main battle played its
// round end), but the same characters move them frame by frame and the damping brings them to the
// same bits within some hundred frames. From the first frame at which the mirror's chains equal the
// main battle's after the same frame of the round, every later frame gives equal chains too: from
// there the mirror copies them from here wherever they are still held, and steps its own elsewhere.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/SmartPtr.h"

namespace game {

class ChainPhysics;
class IPlayer;

// Off: the mirror always steps its own chains, as a check of what it takes (the default is on).
void SetMirrorTakesChainsForTests(bool takes);

class MirrorChains {
public:
    // Holds the last `frames` frames: the most the mirror can fall behind, plus one.
    explicit MirrorChains(std::size_t frames);

    // A new round or a new character: nothing held, and the mirror steps its own chains until they
    // agree again.
    void StartRound();
    // The main battle's chains of both sides after its frame `frame` of the round.
    void Record(std::size_t frame, const gmlib::smart_ptr<IPlayer> (&players)[2]);
    // Before the mirror's frame `frame`: when the chains agree and the main battle's of that frame
    // are held, the mirror's become those and the answer is true (the mirror then steps none).
    bool Give(std::size_t frame, const gmlib::smart_ptr<IPlayer> (&players)[2]);
    // After the mirror stepped its own chains in its frame `frame`: whether they now agree, when the
    // main battle's of that frame are held.
    void Compare(std::size_t frame, const gmlib::smart_ptr<IPlayer> (&players)[2]);
    bool Agreed() const { return agreed; }

private:
    struct Slot {
        std::size_t frame = 0;
        bool held = false;
        std::vector<float> state;
    };
    // The chains of a side's character in the main battle or the mirror, found once per character.
    struct Seen {
        const IPlayer* player = nullptr;
        std::vector<ChainPhysics>* chains = nullptr;
    };
    static constexpr int kMain = 0;
    static constexpr int kMirror = 1;
    std::vector<ChainPhysics>* ChainsOf(int battle, int side, IPlayer* player);
    void AppendStates(int battle, const gmlib::smart_ptr<IPlayer> (&players)[2], std::vector<float>& out);
    bool Holds(std::size_t frame) const;

    std::vector<Slot> slots;
    std::vector<float> scratch;
    bool agreed = false;
    Seen seen[2][2];  // [battle][side]; forgotten with the round, as a new character comes in
};

}  // namespace game
