// A param set's values by key id (the CRC-32 of the name): open addressing on the id's low bits,
// which a CRC spreads evenly, so a lookup by key, made many times a frame by the characters, costs a
// probe or two instead of a walk down a tree. Filled once while the set is built; read-only after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gmlib {

template <class V>
class ParamIdTable {
public:
    // Enters `value` (not null) for `id` unless the id is already entered: the first one wins.
    void Add(std::uint32_t id, const V* value) {
        if ((count + 1) * 2 > slots.size()) Grow();
        Slot& slot = Probe(id);
        if (slot.value != nullptr) return;
        slot = Slot{id, value};
        ++count;
    }

    // The value entered for `id`, or null.
    const V* Find(std::uint32_t id) const {
        if (slots.empty()) return nullptr;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = id & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.value == nullptr || slot.id == id) return slot.value;
        }
    }

private:
    struct Slot {
        std::uint32_t id = 0;
        const V* value = nullptr;  // null: empty
    };

    // The slot of `id`, or the empty slot where it would go. The table is never full.
    Slot& Probe(std::uint32_t id) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = id & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.value == nullptr || slot.id == id) return slot;
        }
    }

    // Twice the size (a power of two, at least 8), every entry placed again.
    void Grow() {
        std::vector<Slot> old(slots.size() < 4 ? 8 : slots.size() * 2);
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.value != nullptr) Probe(slot.id) = slot;
    }

    std::vector<Slot> slots;
    std::size_t count = 0;
};

}  // namespace gmlib
