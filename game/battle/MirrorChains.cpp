/*
 * Keeps a ring of the main battle's chain states, keyed by frame of the round, and lets the mirror
 * battle copy them once its own chains have matched. Record flattens both sides' chains into a
 * frame's slot, side 0 then side 1, each chain in vector order. Compare checks the mirror's chains
 * bit for bit against that slot and sets the agreed flag. After that, Give writes the floats back
 * in the same order. StartRound drops every slot, the agreement and the cached chain lookups.
 */
#include "game/battle/MirrorChains.h"

#include <cstring>

#include "game/characters/PlayerBase.h"

namespace game {

namespace {

// Give reads this on every call; it starts true, so the mirror takes held states unless a test
// turns it off.
bool& Takes() {
    static bool takes = true;
    return takes;
}

}  // namespace

void SetMirrorTakesChainsForTests(bool takes) {
    Takes() = takes;
}

MirrorChains::MirrorChains(std::size_t frames) : slots(frames) {}

void MirrorChains::StartRound() {
    for (Slot& slot : slots) slot.held = false;
    agreed = false;
    for (auto& battle : seen) battle[0] = battle[1] = Seen{};
}

// Looks a side's chain list up again only when the character pointer differs from the one seen
// last. A character that is not a CPlayerBase caches null, and its side then adds and takes no
// state.
std::vector<ChainPhysics>* MirrorChains::ChainsOf(int battle, int side, IPlayer* player) {
    Seen& known = seen[battle][side];
    if (known.player != player) {
        auto* base = dynamic_cast<CPlayerBase*>(player);
        known = Seen{player, base != nullptr ? &base->chains : nullptr};
    }
    return known.chains;
}

void MirrorChains::AppendStates(int battle, const gmlib::smart_ptr<IPlayer> (&players)[2],
                                std::vector<float>& out) {
    out.clear();
    for (int side = 0; side < 2; ++side)
        if (const std::vector<ChainPhysics>* chains = ChainsOf(battle, side, players[side].get());
            chains != nullptr)
            for (const ChainPhysics& chain : *chains) chain.AppendState(out);
}

// A slot is reused every slots.size() frames, so its stored frame must match: with 4 slots, Record
// of frame 6 overwrites slot 2 and Holds(2) turns false.
bool MirrorChains::Holds(std::size_t frame) const {
    const Slot& slot = slots[frame % slots.size()];
    return slot.held && slot.frame == frame;
}

void MirrorChains::Record(std::size_t frame, const gmlib::smart_ptr<IPlayer> (&players)[2]) {
    Slot& slot = slots[frame % slots.size()];
    AppendStates(kMain, players, slot.state);
    slot.frame = frame;
    slot.held = true;
}

bool MirrorChains::Give(std::size_t frame, const gmlib::smart_ptr<IPlayer> (&players)[2]) {
    if (!agreed || !Takes() || !Holds(frame)) return false;
    const float* in = slots[frame % slots.size()].state.data();
    for (int side = 0; side < 2; ++side)
        if (std::vector<ChainPhysics>* chains = ChainsOf(kMirror, side, players[side].get());
            chains != nullptr)
            for (ChainPhysics& chain : *chains) in = chain.TakeState(in);
    return true;
}

void MirrorChains::Compare(std::size_t frame, const gmlib::smart_ptr<IPlayer> (&players)[2]) {
    if (agreed || !Holds(frame)) return;
    const std::vector<float>& main = slots[frame % slots.size()].state;
    // Bit for bit: with the same characters, the chains' next states follow from these bits alone.
    AppendStates(kMirror, players, scratch);
    // No chains on either side leaves both lists empty, and memcmp must not see their null data.
    agreed = scratch.size() == main.size() &&
             (main.empty() || std::memcmp(scratch.data(), main.data(), main.size() * sizeof(float)) == 0);
}

}  // namespace game
