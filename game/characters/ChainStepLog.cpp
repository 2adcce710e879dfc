#include "game/characters/ChainStepLog.h"

#include <algorithm>
#include <cstring>

namespace game {

bool ChainStepLog::Find(std::uint64_t sequence, const std::vector<float>& inputs,
                        std::vector<float>& outputs) const {
    if (sequence < begin || sequence >= end || inputs.size() != inputSize) return false;
    const float* record = records.data() + (sequence % kCapacity) * (inputSize + outputSize);
    // Bits, not values: -0 and +0 or two NaNs would not give the same step.
    if (std::memcmp(record, inputs.data(), inputSize * sizeof(float)) != 0) return false;
    outputs.assign(record + inputSize, record + inputSize + outputSize);
    return true;
}

std::uint64_t ChainStepLog::Append(const std::vector<float>& inputs, const std::vector<float>& outputs) {
    if (inputs.size() != inputSize || outputs.size() != outputSize || records.empty()) {
        inputSize = inputs.size();
        outputSize = outputs.size();
        records.assign(kCapacity * (inputSize + outputSize), 0.0f);
        begin = end;
    }
    float* record = records.data() + (end % kCapacity) * (inputSize + outputSize);
    std::copy(inputs.begin(), inputs.end(), record);
    std::copy(outputs.begin(), outputs.end(), record + inputSize);
    ++end;
    if (end - begin > kCapacity) begin = end - kCapacity;
    return end;
}

}  // namespace game
