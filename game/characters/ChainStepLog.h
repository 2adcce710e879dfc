// The steps a dangling chain took, shared by the chain and its copies. The mirror battle's
// characters are copies that play the main battle's frames again 120 frames later, so their chains
// meet the same inputs the main battle's chains met: a step is a function of its inputs alone, and
// a copy that finds its inputs here, bit for bit, takes the outputs instead of computing them.
// Game thread only, as the chains are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

class ChainStepLog {
public:
    // The steps kept: the main battle runs up to 240 frames ahead of its mirror (the delay and the
    // knock-out), a record a frame.
    static constexpr std::size_t kCapacity = 512;

    // When the record numbered `sequence` is still kept and its inputs equal `inputs` bit for bit:
    // copies its outputs into `outputs` and returns true.
    bool Find(std::uint64_t sequence, const std::vector<float>& inputs, std::vector<float>& outputs) const;
    // Keeps a step (the oldest goes when the log is full) and returns the number that the next
    // record will have. Records of another size than the kept ones replace them all.
    std::uint64_t Append(const std::vector<float>& inputs, const std::vector<float>& outputs);

private:
    std::size_t inputSize = 0;
    std::size_t outputSize = 0;
    std::vector<float> records;  // kCapacity slots of inputs then outputs, record s in slot s % kCapacity
    std::uint64_t begin = 0;     // the oldest record kept
    std::uint64_t end = 0;       // the number of the next record
};

}  // namespace game
