#include "game/characters/ParamReads.h"

#include <vector>

namespace game {

float ParamElement(const gmlib::IParam* set, std::uint32_t key, std::size_t i) {
    if (set == nullptr) return 0.0f;
    const std::vector<float>& values = set->GetFloatArray(key);
    return i < values.size() ? values[i] : 0.0f;
}

const std::string& ParamString(const gmlib::IParam* set, std::uint32_t key) {
    static const std::string empty;
    return set != nullptr ? set->GetString(key) : empty;
}

int ParamIndexOfInt(const gmlib::IParam* set, std::uint32_t key, int value) {
    return set != nullptr ? set->IndexOfInt(key, value) : -1;
}

}  // namespace game
